#!/usr/bin/env python3
"""Many windows, side by side: Corvane against a bare Qt WebEngine program.

Started by run.sh inside an X server of its own (DISPLAY set). For every case
each program runs in turn on the same loopback pages:

  start     the program with one address: start -> that page loaded
            (median over --start-runs), the memory 5 s later
  profile N Corvane with a profile of N addresses, the bare program with the
            same N addresses on its command line: start -> all loaded, when the
            window first answers a ping, the longest and the median time a
            ping waited for its answer while loading, the memory 5 s after
            the last load

A run that does not load everything in its time says how many pages were asked
for, ran their script and loaded, and what the tree held then. Between runs
the program gets SIGTERM (its exit status goes in the table), and whatever of
its process tree is left is killed.

A page counts as loaded when its onload beacon (/loaded?run=R&id=I) reaches
the server. Memory is the process tree's distinct physical pages (the union of
the page frame numbers in /proc/PID/pagemap over every process of the tree),
or, where the frame numbers are hidden (not root), the summed PSS.
"""

import argparse
import array
import http.server
import json
import os
import shutil
import signal
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

PAGE = 4096
PFN_MASK = (1 << 55) - 1
MIB = 1024 * 1024


# ---------------------------------------------------------------- the pages

class Pages:
    """What the server saw: per run, the time each page's beacon came in."""

    def __init__(self):
        self.lock = threading.Lock()
        self.cond = threading.Condition(self.lock)
        self.loaded = {}  # run -> {id: monotonic time}
        self.requested = {}  # run -> set of ids asked for
        self.ran = {}  # run -> set of ids whose script ran
        self.sizes = {}  # run -> [(width, height)] of the pages as they loaded

    def request(self, run, page):
        with self.lock:
            self.requested.setdefault(run, set()).add(page)

    def script_ran(self, run, page):
        with self.lock:
            self.ran.setdefault(run, set()).add(page)

    def scripts(self, run):
        with self.lock:
            return len(self.ran.get(run, ()))

    def asked(self, run):
        with self.lock:
            return len(self.requested.get(run, ()))

    def beacon(self, run, page, size=None):
        with self.cond:
            self.loaded.setdefault(run, {}).setdefault(page, time.monotonic())
            if size:
                self.sizes.setdefault(run, []).append(size)
            self.cond.notify_all()

    def page_size(self, run):
        """The median page area of the run's pages, (width, height), or None."""
        with self.lock:
            sizes = self.sizes.get(run, [])
            if not sizes:
                return None
            return (int(statistics.median(w for w, _ in sizes)), int(statistics.median(h for _, h in sizes)))

    def count(self, run):
        with self.lock:
            return len(self.loaded.get(run, {}))

    def times(self, run):
        with self.lock:
            return dict(self.loaded.get(run, {}))


def make_server(pages):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            parts = url.path.strip("/").split("/")
            if url.path == "/loaded":
                q = urllib.parse.parse_qs(url.query)
                try:
                    size = None
                    if "w" in q and "h" in q:
                        size = (int(q["w"][0]), int(q["h"][0]))
                    pages.beacon(q["run"][0], int(q["id"][0]), size)
                except (KeyError, ValueError):
                    pass
                self.answer(204, b"", "text/plain")
            elif url.path == "/ran":
                q = urllib.parse.parse_qs(url.query)
                try:
                    pages.script_ran(q["run"][0], int(q["id"][0]))
                except (KeyError, ValueError):
                    pass
                self.answer(204, b"", "text/plain")
            elif len(parts) == 2 and parts[1].startswith("p"):
                run, page = parts[0], parts[1][1:]
                pages.request(run, page)
                # Small, distinct, and it says when it has loaded.
                body = (
                    "<!doctype html><html><head><meta charset='utf-8'><title>Page %s of %s</title></head>"
                    "<body><h1>Page %s</h1><p>Run %s. Some text so that there is something to lay out"
                    " and paint.</p><ul><li>one</li><li>two</li><li>three</li></ul>"
                    # Two beacons: the script ran (the page is being parsed), and
                    # the page has loaded.
                    "<script>fetch('/ran?run=%s&id=%s', {cache: 'no-store'});"
                    " window.addEventListener('load', function () {"
                    # (The page area goes with it: the bare program is given Corvane's.)
                    " fetch('/loaded?run=%s&id=%s&w=' + innerWidth + '&h=' + innerHeight, {cache: 'no-store'}); });</script>"
                    "</body></html>" % (page, run, page, run, run, page, run, page)
                ).encode()
                self.answer(200, body, "text/html; charset=utf-8")
            else:
                self.answer(404, b"", "text/plain")

        def answer(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if body:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        request_queue_size = 1024

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# ---------------------------------------------------------------- processes

def stat_fields(pid):
    """The fields of /proc/PID/stat after the command name, or None when gone."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    # The name in parentheses may hold blanks: the fields after it count.
    return stat[stat.rfind(")") + 2:].split()


def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        fields = stat_fields(name)
        if fields:
            kids.setdefault(int(fields[1]), []).append(int(name))
    return kids


def start_time(pid):
    fields = stat_fields(pid)
    return fields[19] if fields else None


def process_tree(root):
    kids = children_map()
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(kids.get(pid, []))
    return tree


def tree_cpu(root):
    """Processor seconds the tree has used so far, its ended children included."""
    ticks = 0
    for pid in process_tree(root):
        fields = stat_fields(pid)
        if fields:
            # utime, stime, cutime, cstime
            ticks += sum(int(v) for v in fields[11:15])
    return ticks / os.sysconf("SC_CLK_TCK")


def tree_memory(root):
    """Distinct physical pages of the tree, with the method used."""
    pids = process_tree(root)
    pfns = set()
    hidden = True  # frame numbers read as 0 without CAP_SYS_ADMIN
    pss = rss = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1]) * 1024
                    elif line.startswith("Rss:"):
                        rss += int(line.split()[1]) * 1024
            ranges, start = [], None
            with open("/proc/%d/smaps" % pid) as f:
                for line in f:
                    head = line.split(None, 1)[0]
                    if "-" in head and not head.endswith(":"):
                        a, b = head.split("-")
                        start = (int(a, 16), int(b, 16))
                    elif head == "Rss:" and start and int(line.split()[1]) > 0:
                        ranges.append(start)
            with open("/proc/%d/pagemap" % pid, "rb") as f:
                for a, b in ranges:
                    f.seek(a // PAGE * 8)
                    entries = array.array("Q")
                    entries.frombytes(f.read((b - a) // PAGE * 8))
                    for e in entries:
                        if e >> 63:  # present in memory
                            pfn = e & PFN_MASK
                            if pfn:
                                hidden = False
                                pfns.add(pfn)
        except (OSError, ValueError):
            continue  # the process ended while we looked
    if hidden:
        return {"bytes": pss, "method": "pss", "processes": len(pids), "pss": pss, "rss": rss}
    return {"bytes": len(pfns) * PAGE, "method": "pagemap", "processes": len(pids), "pss": pss, "rss": rss}


def end_tree(proc, grace):
    """SIGTERM to the program, then whatever of its tree is left is killed.
    Returns the program's exit status as text."""
    before = [(p, start_time(p)) for p in process_tree(proc.pid)]
    status = None
    if proc.poll() is not None:
        status = describe(proc.returncode) + " (ended before SIGTERM)"
    else:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(grace)
            status = describe(proc.returncode)
        except subprocess.TimeoutExpired:
            status = "hung after SIGTERM (killed after %d s)" % grace
    try:
        os.killpg(proc.pid, signal.SIGKILL)  # the program's own session
    except OSError:
        pass
    for pid, started in before:  # helpers that left the session
        if started is not None and start_time(pid) == started:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        pass
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(start_time(p) == s for p, s in before if s is not None):
        time.sleep(0.1)
    return status


def describe(code):
    if code is None:
        return "running"
    if code < 0:
        return "signal %d (%s)" % (-code, signal.Signals(-code).name)
    return "exit status %d" % code


# ---------------------------------------------------------------- the ping

def ping_figures(path, t0, until):
    """When the window first answered (s after start), and the longest and the
    median time a ping waited for its answer among the pings sent before `until`."""
    answers, lost, pending, window = [], [], None, None
    try:
        with open(path) as f:
            for line in f:
                w = line.split()
                if not w:
                    continue
                if w[0] == "ping":
                    answers.append((float(w[2]), float(w[3])))
                elif w[0] == "lost":
                    lost.append(float(w[2]))
                elif w[0] == "pending":
                    pending = float(w[2])
                elif w[0] == "window" and window is None:
                    window = float(w[1])
    except OSError:
        pass
    first = answers[0][1] - t0 if answers else None
    longest = 0.0
    for sent, answered in answers:
        if sent < until:
            longest = max(longest, answered - sent)
    for sent in lost:  # its window went; the wait ends with the next answer
        if sent < until:
            later = [a for s, a in answers if a > sent]
            longest = max(longest, (later[0] if later else until) - sent)
    if pending is not None and pending < until:
        longest = max(longest, until - pending)
    waits = [answered - sent for sent, answered in answers if sent < until]
    if not answers:
        longest = None
    return {
        "median_wait": statistics.median(waits) if waits else None,
        "window": None if window is None else window - t0,
        "first_answer": first,
        "longest_unanswered": longest,
        "pings": len(answers),
    }


# ---------------------------------------------------------------- one run

class Bench:
    def __init__(self, args, pages, base):
        self.args = args
        self.pages = pages
        self.base = base
        self.serial = 0
        # The page area Corvane's last run gave its pages: the bare program's views
        # get the same, since a larger page costs more memory and time to draw.
        self.page_size = None
        self.work = tempfile.mkdtemp(prefix="many-windows-")

    def addresses(self, run, n):
        return ["%s/%s/p%d" % (self.base, run, i) for i in range(1, n + 1)]

    def environment(self, home):
        env = dict(os.environ)
        for key, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                         ("XDG_CONFIG_HOME", "config"), ("XDG_RUNTIME_DIR", "runtime")):
            os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
            env[key] = os.path.join(home, sub)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = self.args.chromium_flags
        # Both programs alike: the renderer sandbox cannot run for root.
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        return env

    def command(self, program, run, n, kind, home):
        urls = self.addresses(run, n)
        if program == "bare":
            size = ["--size", "%dx%d" % self.page_size] if self.page_size else []
            return [self.args.bare] + size + urls
        # A fresh copy of the program folder: settings of its own, nothing kept
        # from an earlier run, no splash and no question on SIGTERM.
        folder = os.path.join(home, "Corvane")
        shutil.copytree(self.args.corvane_folder, folder)
        with open(os.path.join(folder, "AppData", "Settings.ini"), "w", newline="") as f:
            f.write("[Options]\r\nShow-Splash=0\r\n[Settings]\r\nAskOnExit=0\r\n")
        if kind == "start":
            return [os.path.join(folder, "Corvane"), urls[0]]
        profile = os.path.join(folder, "Profiles", "many.cvp")
        with open(profile, "w", newline="") as f:
            f.write("[Profile_URLS]\r\n")
            for i, u in enumerate(urls, 1):
                f.write("URL%d=%s\r\n" % (i, u))
            f.write("[URL_Count]\r\nCount=%d\r\n" % n)
        return [os.path.join(folder, "Corvane"), profile]

    def run(self, program, kind, n, timeout):
        self.serial += 1
        run = "r%d%s" % (self.serial, program[0])
        home = os.path.join(self.work, run)
        os.makedirs(home)
        cmd = self.command(program, run, n, kind, home)
        log = open(os.path.join(home, "output.txt"), "w")
        ping_out = os.path.join(home, "ping.txt")
        t0 = time.monotonic()
        proc = subprocess.Popen(cmd, env=self.environment(home), stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        with open(ping_out, "w") as pf:
            pinger = subprocess.Popen([self.args.ping, str(proc.pid)], stdout=pf, stderr=subprocess.STDOUT)
        deadline = t0 + timeout
        with self.pages.cond:
            while len(self.pages.loaded.get(run, {})) < n and time.monotonic() < deadline and proc.poll() is None:
                self.pages.cond.wait(0.2)
        times = self.pages.times(run)
        done = len(times) >= n
        # The work it took, which the machine's other load disturbs less than
        # the time does.
        cpu = tree_cpu(proc.pid) if proc.poll() is None else None
        end = max(times.values()) if done else time.monotonic()
        result = {
            "program": program, "kind": kind, "n": n, "run": run,
            "finished": done, "loaded": len(times), "requested": self.pages.asked(run),
            "scripts_ran": self.pages.scripts(run),
            "first_page": (min(times.values()) - t0) if times else None,
            "all_loaded": (end - t0) if done else None,
            "page_size": self.pages.page_size(run),
            "cpu": cpu,
            # Each page's beacon after the start, in order: how the pace changes
            # while a large profile loads.
            "loaded_at": sorted(round(t - t0, 3) for t in times.values()),
        }
        if program == "corvane" and result["page_size"]:
            self.page_size = result["page_size"]
        if proc.poll() is not None:
            result["died"] = describe(proc.returncode)
        elif not done:
            # For the record: what the tree held when the time was up.
            result["memory_at_timeout"] = tree_memory(proc.pid)
        else:
            # Settle, then count what the tree holds.
            time.sleep(self.args.settle)
            if proc.poll() is None:
                result["memory"] = tree_memory(proc.pid)
        pinger.send_signal(signal.SIGTERM)
        try:
            pinger.wait(10)
        except subprocess.TimeoutExpired:
            pinger.kill()
            pinger.wait()
        result.update(ping_figures(ping_out, t0, end))
        result["exit"] = end_tree(proc, self.args.grace)
        log.close()
        result["tail"] = tail(os.path.join(home, "output.txt"))
        if not self.args.keep:
            shutil.rmtree(home, ignore_errors=True)
        note(result)
        return result


def tail(path, lines=3):
    try:
        with open(path, errors="replace") as f:
            return [l.rstrip("\n") for l in f.readlines()[-lines:]]
    except OSError:
        return []


def note(r):
    parts = ["%-7s %-7s n=%-4d" % (r["program"], r["kind"], r["n"])]
    if r["finished"]:
        parts.append("all loaded %.2f s" % r["all_loaded"])
    else:
        parts.append("did not finish (%d of %d loaded, %d asked for, %d ran their script)"
                     % (r["loaded"], r["n"], r["requested"], r["scripts_ran"]))
    if r.get("first_answer") is not None:
        parts.append("first answer %.2f s, longest unanswered %.2f s" % (r["first_answer"], r["longest_unanswered"]))
    if r.get("cpu") is not None:
        parts.append("processor %.1f s" % r["cpu"])
    if "memory_at_timeout" in r:
        parts.append("memory at timeout %.0f MiB (%d processes)" % (r["memory_at_timeout"]["bytes"] / MIB,
                                                                    r["memory_at_timeout"]["processes"]))
    if "memory" in r:
        parts.append("memory %.0f MiB (%s, %d processes)" % (r["memory"]["bytes"] / MIB, r["memory"]["method"],
                                                             r["memory"]["processes"]))
    if "died" in r:
        parts.append("DIED: " + r["died"])
    parts.append("end: " + r["exit"])
    print("  " + "; ".join(parts), flush=True)


# ---------------------------------------------------------------- the table

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, unit=""):
    if v is None:
        return "-"
    if isinstance(v, str):
        return v
    if isinstance(v, int) or float(v).is_integer() and abs(v) >= 1:
        return "%d" % v + unit
    return ("%.2f" % v) + unit if abs(v) < 100 else ("%.0f" % v) + unit


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return "%.2f" % (a / b)


def summarise(results, sizes):
    rows = []  # (case, metric, corvane, bare)
    by = {}
    for r in results:
        by.setdefault((r["kind"], r["n"], r["program"]), []).append(r)

    def pick(kind, n, program, key, sub=None):
        rs = by.get((kind, n, program), [])
        vals = []
        for r in rs:
            v = r.get(key)
            if sub and isinstance(v, dict):
                v = v.get(sub)
            vals.append(v)
        return median(vals)

    def unfinished(kind, n, program):
        rs = by.get((kind, n, program), [])
        bad = [r for r in rs if not r["finished"]]
        if not bad:
            return None
        return "did not finish (%s of %d loaded, %s asked for, %s ran script)" % (
            ",".join(str(r["loaded"]) for r in bad), n, ",".join(str(r["requested"]) for r in bad),
            ",".join(str(r["scripts_ran"]) for r in bad))

    def mem(kind, n, program):
        v = pick(kind, n, program, "memory", "bytes")
        if v is None:
            at = pick(kind, n, program, "memory_at_timeout", "bytes")
            return None if at is None else "%.0f at timeout" % (at / MIB)
        return v / MIB

    def area(kind, n, program):
        sizes = sorted({r["page_size"] for r in by.get((kind, n, program), []) if r.get("page_size")})
        return ", ".join("%dx%d" % tuple(s) for s in sizes) or None

    def exits(kind, n, program):
        return "; ".join(sorted({r["exit"] + (" [died: %s]" % r["died"] if "died" in r else "")
                                 for r in by.get((kind, n, program), [])}))

    figures = {}
    if by.get(("start", 1, "corvane")) or by.get(("start", 1, "bare")):
        runs = len(by.get(("start", 1, "corvane"), []))
        case = "start, 1 address (median of %d)" % runs
        c, b = pick("start", 1, "corvane", "first_page"), pick("start", 1, "bare", "first_page")
        figures["start"] = (c, b)
        rows.append((case, "start -> page loaded [s]", c, b))
        c2, b2 = pick("start", 1, "corvane", "first_answer"), pick("start", 1, "bare", "first_answer")
        rows.append((case, "first ping answer [s]", c2, b2))
        cm, bm = mem("start", 1, "corvane"), mem("start", 1, "bare")
        figures["mem1"] = (cm, bm)
        rows.append((case, "memory [MiB]", cm, bm))
        rows.append((case, "page area [px]", area("start", 1, "corvane"), area("start", 1, "bare")))
        rows.append((case, "end after SIGTERM", exits("start", 1, "corvane"), exits("start", 1, "bare")))
    for n in sizes:
        if not (by.get(("profile", n, "corvane")) or by.get(("profile", n, "bare"))):
            continue
        case = "profile of %d" % n
        c = unfinished("profile", n, "corvane") or pick("profile", n, "corvane", "all_loaded")
        b = unfinished("profile", n, "bare") or pick("profile", n, "bare", "all_loaded")
        figures["all%d" % n] = (c, b)
        rows.append((case, "start -> all loaded [s]", c, b))
        rows.append((case, "start -> first page [s]", pick("profile", n, "corvane", "first_page"),
                     pick("profile", n, "bare", "first_page")))
        rows.append((case, "processor until loaded [s]", pick("profile", n, "corvane", "cpu"),
                     pick("profile", n, "bare", "cpu")))
        rows.append((case, "first ping answer [s]", pick("profile", n, "corvane", "first_answer"),
                     pick("profile", n, "bare", "first_answer")))
        rows.append((case, "longest unanswered [s]", pick("profile", n, "corvane", "longest_unanswered"),
                     pick("profile", n, "bare", "longest_unanswered")))
        rows.append((case, "median ping wait [s]", pick("profile", n, "corvane", "median_wait"),
                     pick("profile", n, "bare", "median_wait")))
        cm, bm = mem("profile", n, "corvane"), mem("profile", n, "bare")
        figures["mem%d" % n] = (cm, bm)
        rows.append((case, "memory [MiB]", cm, bm))
        def processes(program):
            return pick("profile", n, program, "memory", "processes") or pick(
                "profile", n, program, "memory_at_timeout", "processes")

        rows.append((case, "processes in tree", processes("corvane"), processes("bare")))
        rows.append((case, "page area [px]", area("profile", n, "corvane"), area("profile", n, "bare")))
        rows.append((case, "end after SIGTERM", exits("profile", n, "corvane"), exits("profile", n, "bare")))
    return rows, figures


def print_table(rows):
    w0 = max([len("case")] + [len(r[0]) for r in rows])
    w1 = max([len("measure")] + [len(r[1]) for r in rows])
    text_rows = [(r[0], r[1], fmt(r[2]), fmt(r[3]),
                  ratio(r[2], r[3]) if not isinstance(r[2], str) and not isinstance(r[3], str) else "")
                 for r in rows]
    wc = max([len("Corvane")] + [len(r[2]) for r in text_rows])
    wb = max([len("bare")] + [len(r[3]) for r in text_rows])
    print("| %-*s | %-*s | %*s | %*s | %s |" % (w0, "case", w1, "measure", wc, "Corvane", wb, "bare", "Corvane / bare"))
    print("|%s|%s|%s|%s|%s|" % ("-" * (w0 + 2), "-" * (w1 + 2), "-" * (wc + 1) + ":", "-" * (wb + 1) + ":",
                                "-" * 15 + ":"))
    last = None
    for case, measure, c, b, q in text_rows:
        print("| %-*s | %-*s | %*s | %*s | %14s |" % (w0, case if case != last else "", w1, measure, wc, c, wb, b, q))
        last = case


def goals(figures, sizes):
    out = []

    def verdict(ok):
        return "met" if ok else "NOT met"

    c, b = figures.get("start", (None, None))
    out.append(("start -> first page <= 1.1 x bare",
                "not measured" if c is None or b is None else "%s (%.2f x)" % (verdict(c <= 1.1 * b), c / b)))
    c, b = figures.get("all10", (None, None))
    if isinstance(c, str):
        out.append(("profile of 10 -> all loaded <= 1.2 x bare", "NOT met (%s)" % c))
    else:
        out.append(("profile of 10 -> all loaded <= 1.2 x bare",
                    "not measured" if c is None or b is None or isinstance(b, str)
                    else "%s (%.2f x)" % (verdict(c <= 1.2 * b), c / b)))
    # At most linear: the time each further address costs (the start taken off)
    # does not grow with the size of the profile.
    base = figures.get("start", (None, None))[0] or 0.0
    per = []
    for n in sizes:
        t = figures.get("all%d" % n, (None, None))[0]
        per.append((n, t))
    measured = [(n, (t - base) / n) for n, t in per if isinstance(t, (int, float)) and n > 1]
    missing = [n for n, t in per if not isinstance(t, (int, float))]
    text = ", ".join("%d: %.0f ms" % (n, s * 1000) for n, s in measured)
    if missing:
        out.append(("all loaded at most linear up to %d" % max(sizes),
                    "NOT met (did not finish: %s; per address: %s)" % (", ".join(map(str, missing)), text or "-")))
    elif len(measured) >= 2:
        ok = measured[-1][1] <= 1.25 * min(s for _, s in measured)
        out.append(("all loaded at most linear up to %d" % max(sizes),
                    "%s (per address after start: %s)" % (verdict(ok), text)))
    else:
        out.append(("all loaded at most linear", "not measured"))
    def number(v):
        return v if isinstance(v, (int, float)) else None

    c, b = (number(v) for v in figures.get("mem1", (None, None)))
    out.append(("memory, 1 window <= bare + 5 MiB",
                "not measured" if c is None or b is None else "%s (%+.1f MiB)" % (verdict(c <= b + 5), c - b)))
    c = number(figures.get("mem10", (None, None))[0])
    out.append(("memory, 10 windows <= 440 MiB",
                "not measured" if c is None else "%s (%.0f MiB)" % (verdict(c <= 440), c)))
    c = number(figures.get("mem500", (None, None))[0])
    out.append(("memory, 500 windows <= 2 GiB",
                "not measured" if c is None else "%s (%.0f MiB)" % (verdict(c <= 2048), c)))
    print()
    print("| goal | result |")
    print("|---|---|")
    for g, r in out:
        print("| %s | %s |" % (g, r))


# ---------------------------------------------------------------- main

def parse_sizes(text, default_timeout):
    sizes = []
    for item in filter(None, text.split(",")):
        n, _, t = item.partition(":")
        sizes.append((int(n), float(t) if t else default_timeout))
    return sizes


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--corvane-folder", required=True, help="the built program folder (build/Corvane)")
    p.add_argument("--bare", required=True)
    p.add_argument("--ping", required=True)
    p.add_argument("--start-runs", type=int, default=5, help="runs of the one-address start (0: none)")
    p.add_argument("--sizes", default="10,50,200,500",
                   help="profile sizes, each N or N:TIMEOUT; empty for none (default %(default)s)")
    p.add_argument("--repeat", type=int, default=1, help="runs per profile size (median)")
    p.add_argument("--timeout", type=float, default=300, help="seconds a run may take to load (default %(default)s)")
    p.add_argument("--settle", type=float, default=5, help="seconds after the last load before memory is counted")
    p.add_argument("--grace", type=int, default=60, help="seconds a program may take to end after SIGTERM")
    p.add_argument("--programs", default="corvane,bare")
    p.add_argument("--chromium-flags", default="--disable-gpu --disable-background-networking --no-first-run")
    p.add_argument("--json", help="write every run's figures here")
    p.add_argument("--keep", action="store_true", help="keep each run's folder (output, ping log)")
    args = p.parse_args()

    programs = [x for x in args.programs.split(",") if x]
    sizes = sorted(parse_sizes(args.sizes, args.timeout))
    pages = Pages()
    server = make_server(pages)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    bench = Bench(args, pages, base)
    print("pages from %s, display %s, work folder %s" % (base, os.environ.get("DISPLAY"), bench.work), flush=True)
    results = []
    try:
        # The programs take turns run by run, so a busy moment of the machine
        # falls on both alike.
        for i in range(args.start_runs):
            for program in programs:
                results.append(bench.run(program, "start", 1, args.timeout))
        for n, timeout in sizes:
            for i in range(args.repeat):
                for program in programs:
                    results.append(bench.run(program, "profile", n, timeout))
    except KeyboardInterrupt:
        print("interrupted; the table shows what ran", flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(bench.work, ignore_errors=True)
        server.shutdown()
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    methods = sorted({r["memory"]["method"] for r in results if "memory" in r})
    print()
    print("memory: %s" % (", ".join("distinct physical pages of the tree (pagemap)" if m == "pagemap"
                                     else "summed PSS of the tree (page frames unreadable)" for m in methods)
                          or "not measured"))
    rows, figures = summarise(results, [n for n, _ in sizes])
    print()
    print_table(rows)
    goals(figures, [n for n, _ in sizes])


if __name__ == "__main__":
    main()
