#!/usr/bin/env python3
"""Many windows, side by side: Corvane against a bare Qt WebEngine program and
against Falkon, another Qt WebEngine browser, run as it comes.

Started by run.sh inside an X server of its own (DISPLAY set). For every case
each program runs in turn on the same loopback pages:

  start     the program with one address: start -> that page loaded
            (median over --start-runs), the memory 5 s later
  profile N Corvane with a profile of N addresses, the bare program and
            Falkon with the same N addresses on their command lines (Falkon
            opens them as tabs of one window): start -> all loaded, when the
            window first answers a ping, the longest and the median time a
            ping waited for its answer while loading, the memory 5 s after
            the last load

A run that does not load everything in its time says how many pages were asked
for, ran their script and loaded, and what the tree held then. A run whose
process tree grows past --ceiling-gib (summed PSS, sampled every second), or
that leaves less than --reserve-gib of the machine's memory available, is
stopped there, so that no program can make the machine swap or run out of
memory: the table says where it stood. Between runs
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
GIB = 1024 * MIB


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
                    # the page has loaded. Both are keepalive requests, which
                    # leave even when the page is frozen or discarded right
                    # after: a browser may freeze a covered page the moment
                    # its load ends, and an ordinary fetch from its load
                    # handler then waits in the frozen page for good.
                    "<script>fetch('/ran?run=%s&id=%s', {cache: 'no-store', keepalive: true});"
                    " window.addEventListener('load', function () {"
                    # (The page area goes with it: the bare program is given Corvane's.)
                    " fetch('/loaded?run=%s&id=%s&w=' + innerWidth + '&h=' + innerHeight, {cache: 'no-store', keepalive: true}); });</script>"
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


def tree_pss(root):
    """The summed PSS of the tree: cheap enough to sample every second."""
    pss = 0
    for pid in process_tree(root):
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1]) * 1024
                        break
        except (OSError, ValueError):
            continue
    return pss


def mem_available():
    try:
        with open("/proc/meminfo") as f:
            for line in f:
                if line.startswith("MemAvailable:"):
                    return int(line.split()[1]) * 1024
    except (OSError, ValueError):
        pass
    return None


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


def cpu_times():
    with open("/proc/stat") as f:
        values = [int(v) for v in f.readline().split()[1:]]
    return values[3] + values[4], sum(values)  # idle and waiting for the disk, all


def wait_until_idle(percent, longest):
    """Waits until the processors were at least `percent` idle over one second, at
    most `longest` seconds; returns how long it waited (None when it gave up)."""
    start = time.monotonic()
    while True:
        idle0, all0 = cpu_times()
        time.sleep(1)
        idle1, all1 = cpu_times()
        if all1 > all0 and 100.0 * (idle1 - idle0) / (all1 - all0) >= percent:
            return time.monotonic() - start
        if time.monotonic() - start >= longest:
            return None


def end_tree(proc, grace, stopped=False):
    """SIGTERM to the program, then whatever of its tree is left is killed.
    Returns the program's exit status as text. A tree stopped at the memory
    ceiling is killed at once."""
    before = [(p, start_time(p)) for p in process_tree(proc.pid)]
    status = None
    if stopped:
        status = "killed at the memory ceiling"
    elif proc.poll() is not None:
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

    def over_ceiling(self, pid, t0):
        """Where the run stood when its tree passed the memory ceiling or the
        machine ran short, else None."""
        pss = tree_pss(pid)
        available = mem_available()
        if pss > self.args.ceiling_gib * GIB or (available is not None and available < self.args.reserve_gib * GIB):
            return {"pss": pss, "after": time.monotonic() - t0, "available": available}
        return None

    def hand_over(self, run, urls, env, log, deadline, handed):
        """Gives the running Falkon the further addresses, one `falkon URL` each,
        as a user's desktop would, once it has loaded its first page (before, the
        launcher would find no instance and start one of its own)."""
        with self.pages.cond:
            while not self.pages.loaded.get(run) and time.monotonic() < deadline:
                self.pages.cond.wait(0.2)
        started = time.monotonic()
        count = 0
        for url in urls:
            if time.monotonic() >= deadline:
                break
            launcher = subprocess.Popen([self.args.falkon, url], env=env, stdout=log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                launcher.wait(30)
                count += 1
            except subprocess.TimeoutExpired:
                # It did not hand over: an instance of its own, not measured.
                os.killpg(launcher.pid, signal.SIGKILL)
                launcher.wait()
                break
        handed.update({"count": count, "seconds": time.monotonic() - started})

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
        if program == "falkon":
            # Its profile in this run's own HOME and XDG folders, so nothing is
            # kept between runs and there is no session to restore. Falkon opens
            # one address from its command line; the others are handed to it
            # (hand_over) as further tabs.
            return [self.args.falkon, urls[0]]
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
        # Each run starts on a machine the run before has let go of: a bare run of
        # hundreds of pages leaves gigabytes and a hundred processes to be taken
        # down, which went on into the next program's run.
        waited = wait_until_idle(self.args.idle_percent, self.args.idle_wait)
        self.serial += 1
        run = "r%d%s" % (self.serial, program[0])
        home = os.path.join(self.work, run)
        os.makedirs(home)
        cmd = self.command(program, run, n, kind, home)
        log = open(os.path.join(home, "output.txt"), "w")
        ping_out = os.path.join(home, "ping.txt")
        env = self.environment(home)
        bus = None
        if program == "falkon":
            # Falkon finds its running instance on the session bus: one of its own
            # per run.
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        t0 = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        with open(ping_out, "w") as pf:
            pinger = subprocess.Popen([self.args.ping, str(proc.pid)], stdout=pf, stderr=subprocess.STDOUT)
        handed = {}
        if program == "falkon" and n > 1:
            threading.Thread(target=self.hand_over, args=(run, self.addresses(run, n)[1:], env, log, t0 + timeout,
                                                          handed), daemon=True).start()
        deadline = t0 + timeout
        stopped, next_sample = None, t0 + 1
        with self.pages.cond:
            while len(self.pages.loaded.get(run, {})) < n and time.monotonic() < deadline and proc.poll() is None:
                self.pages.cond.wait(0.2)
                if time.monotonic() >= next_sample:
                    next_sample = time.monotonic() + 1
                    stopped = self.over_ceiling(proc.pid, t0)
                    if stopped:
                        # Stop it now, not after its grace: every second costs memory.
                        try:
                            os.killpg(proc.pid, signal.SIGSTOP)
                        except OSError:
                            pass
                        break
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
            "idle_wait": waited,
        }
        if program == "corvane" and result["page_size"]:
            self.page_size = result["page_size"]
        if stopped:
            stopped["loaded"] = len(times)
            result["stopped"] = stopped
        elif proc.poll() is not None:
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
        if handed:
            result["handed_over"] = handed
        if stopped:
            result["exit"] = end_tree(proc, 0, stopped=True)
        else:
            result["exit"] = end_tree(proc, self.args.grace)
        if bus:
            bus.terminate()
            bus.wait()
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


def stopped_text(r):
    st = r["stopped"]
    return "stopped at %.1f GiB after %.0f s, %d of %d loaded" % (st["pss"] / GIB, st["after"], st["loaded"], r["n"])


def note(r):
    parts = ["%-7s %-7s n=%-4d" % (r["program"], r["kind"], r["n"])]
    if r["finished"]:
        parts.append("all loaded %.2f s" % r["all_loaded"])
    elif "stopped" in r:
        st = r["stopped"]
        parts.append("STOPPED at the memory ceiling: %s (tree PSS; machine had %.1f GiB available)"
                     % (stopped_text(r), (st["available"] or 0) / GIB))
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
    if "handed_over" in r:
        parts.append("%d addresses handed over in %.1f s" % (r["handed_over"]["count"], r["handed_over"]["seconds"]))
    if "died" in r:
        parts.append("DIED: " + r["died"])
    parts.append("end: " + r["exit"])
    if r.get("idle_wait", 0) is None:
        parts.append("started on a busy machine (not idle within --idle-wait)")
    elif r.get("idle_wait", 0) > 2:
        parts.append("waited %.0f s for an idle machine" % r["idle_wait"])
    print("  " + "; ".join(parts), flush=True)


# ---------------------------------------------------------------- the table

NAMES = {"corvane": "Corvane", "bare": "bare", "falkon": "Falkon"}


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
    if isinstance(a, str) or isinstance(b, str):
        return ""
    if a is None or b is None or b == 0:
        return "-"
    return "%.2f" % (a / b)


def summarise(results, sizes, programs):
    """Rows of (case, measure, {program: value}), and the figures the goals use."""
    rows = []
    by = {}
    for r in results:
        by.setdefault((r["kind"], r["n"], r["program"]), []).append(r)

    def pick(kind, n, program, key, sub=None):
        vals = []
        for r in by.get((kind, n, program), []):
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
        stopped = [r for r in bad if "stopped" in r]
        if stopped:
            return "; ".join(stopped_text(r) for r in stopped)
        return "did not finish (%s of %d loaded, %s asked for, %s ran script)" % (
            ",".join(str(r["loaded"]) for r in bad), n, ",".join(str(r["requested"]) for r in bad),
            ",".join(str(r["scripts_ran"]) for r in bad))

    def mem(kind, n, program):
        v = pick(kind, n, program, "memory", "bytes")
        if v is None:
            at = pick(kind, n, program, "memory_at_timeout", "bytes")
            if at is not None:
                return "%.0f at timeout" % (at / MIB)
            st = pick(kind, n, program, "stopped", "pss")
            return None if st is None else "%.0f when stopped (PSS)" % (st / MIB)
        return v / MIB

    def area(kind, n, program):
        sizes = sorted({r["page_size"] for r in by.get((kind, n, program), []) if r.get("page_size")})
        return ", ".join("%dx%d" % tuple(s) for s in sizes) or None

    def exits(kind, n, program):
        return "; ".join(sorted({r["exit"] + (" [died: %s]" % r["died"] if "died" in r else "")
                                 for r in by.get((kind, n, program), [])})) or None

    def row(case, measure, f):
        rows.append((case, measure, {p: f(p) for p in programs}))
        return rows[-1][2]

    figures = {}
    if any(by.get(("start", 1, p)) for p in programs):
        runs = max(len(by.get(("start", 1, p), [])) for p in programs)
        case = "start, 1 address (median of %d)" % runs
        figures["start"] = row(case, "start -> page loaded [s]", lambda p: pick("start", 1, p, "first_page"))
        row(case, "first ping answer [s]", lambda p: pick("start", 1, p, "first_answer"))
        figures["mem1"] = row(case, "memory [MiB]", lambda p: mem("start", 1, p))
        row(case, "page area [px]", lambda p: area("start", 1, p))
        row(case, "end after SIGTERM", lambda p: exits("start", 1, p))
    for n in sizes:
        if not any(by.get(("profile", n, p)) for p in programs):
            continue
        case = "profile of %d" % n
        figures["all%d" % n] = row(case, "start -> all loaded [s]",
                                   lambda p: unfinished("profile", n, p) or pick("profile", n, p, "all_loaded"))
        row(case, "start -> first page [s]", lambda p: pick("profile", n, p, "first_page"))
        row(case, "processor until loaded [s]", lambda p: pick("profile", n, p, "cpu"))
        row(case, "first ping answer [s]", lambda p: pick("profile", n, p, "first_answer"))
        figures["ping%d" % n] = row(case, "longest unanswered [s]",
                                    lambda p: pick("profile", n, p, "longest_unanswered"))
        row(case, "median ping wait [s]", lambda p: pick("profile", n, p, "median_wait"))
        figures["mem%d" % n] = row(case, "memory [MiB]", lambda p: mem("profile", n, p))
        row(case, "processes in tree", lambda p: pick("profile", n, p, "memory", "processes")
            or pick("profile", n, p, "memory_at_timeout", "processes"))
        row(case, "page area [px]", lambda p: area("profile", n, p))
        row(case, "end after SIGTERM", lambda p: exits("profile", n, p))
    return rows, figures


def print_table(rows, programs):
    peers = [p for p in programs if p != "corvane"] if "corvane" in programs else []
    head = ["case", "measure"] + [NAMES.get(p, p) for p in programs] + ["Corvane / %s" % NAMES.get(p, p) for p in peers]
    body = []
    last = None
    for case, measure, values in rows:
        cells = [case if case != last else "", measure] + [fmt(values[p]) for p in programs]
        # A measure given as text (a page area, an exit, a run that did not
        # finish) has no ratio.
        cells += [ratio(values["corvane"], values[p]) for p in peers]
        body.append(cells)
        last = case
    widths = [max(len(r[i]) for r in [head] + body) for i in range(len(head))]
    print("| " + " | ".join("%-*s" % (w, h) if i < 2 else "%*s" % (w, h)
                            for i, (w, h) in enumerate(zip(widths, head))) + " |")
    print("|" + "|".join("-" * (w + 2) if i < 2 else "-" * (w + 1) + ":" for i, w in enumerate(widths)) + "|")
    for cells in body:
        print("| " + " | ".join("%-*s" % (w, c) if i < 2 else "%*s" % (w, c)
                                for i, (w, c) in enumerate(zip(widths, cells))) + " |")


def goals(figures, sizes):
    out = []

    def verdict(ok):
        return "met" if ok else "NOT met"

    def get(key, program):
        return figures.get(key, {}).get(program)

    def number(v):
        return v if isinstance(v, (int, float)) else None

    c, b = get("start", "corvane"), get("start", "bare")
    out.append(("start -> first page <= 1.1 x bare",
                "not measured" if c is None or b is None else "%s (%.2f x)" % (verdict(c <= 1.1 * b), c / b)))
    c, b = get("all10", "corvane"), get("all10", "bare")
    if isinstance(c, str):
        out.append(("profile of 10 -> all loaded <= 1.2 x bare", "NOT met (%s)" % c))
    else:
        out.append(("profile of 10 -> all loaded <= 1.2 x bare",
                    "not measured" if c is None or number(b) is None
                    else "%s (%.2f x)" % (verdict(c <= 1.2 * b), c / b)))
    # At most linear: the time each further address costs (the start taken off)
    # does not grow with the size of the profile.
    base = get("start", "corvane") or 0.0
    per = [(n, get("all%d" % n, "corvane")) for n in sizes if "all%d" % n in figures]
    measured = [(n, (t - base) / n) for n, t in per if isinstance(t, (int, float)) and n > 1]
    missing = [n for n, t in per if not isinstance(t, (int, float))]
    text = ", ".join("%d: %.0f ms" % (n, s * 1000) for n, s in measured)
    if missing:
        out.append(("all loaded at most linear up to %d" % max(sizes),
                    "NOT met (did not finish: %s; per address: %s)" % (", ".join(map(str, missing)), text or "-")))
    elif len(measured) >= 2:
        ok = measured[-1][1] <= 1.25 * min(s for _, s in measured)
        out.append(("all loaded at most linear up to %d (largest per address <= 1.25 x cheapest)" % max(sizes),
                    "%s (per address after start: %s)" % (verdict(ok), text)))
    else:
        out.append(("all loaded at most linear", "not measured"))
    c, b = number(get("mem1", "corvane")), number(get("mem1", "bare"))
    out.append(("memory, 1 window <= bare + 5 MiB",
                "not measured" if c is None or b is None else "%s (%+.1f MiB)" % (verdict(c <= b + 5), c - b)))
    for n, limit, text in ((10, 440, "440 MiB"), (500, 2048, "2 GiB"), (1000, 1024, "1 GiB")):
        if "mem%d" % n not in figures:
            continue
        c = number(get("mem%d" % n, "corvane"))
        out.append(("memory, %d windows < %s" % (n, text) if n == 1000 else
                    "memory, %d windows <= %s" % (n, text),
                    "not measured" if c is None else "%s (%.0f MiB)" % (verdict(c < limit if n == 1000
                                                                               else c <= limit), c)))
    # The interface answers while a large profile loads.
    largest = max((n for n in sizes if "ping%d" % n in figures), default=None)
    if largest is not None and largest >= 1000:
        c = number(get("ping%d" % largest, "corvane"))
        others = ", ".join("%d: %.0f ms" % (n, get("ping%d" % n, "corvane") * 1000) for n in sizes
                           if number(get("ping%d" % n, "corvane")) is not None)
        out.append(("longest unanswered ping while %d load < 100 ms" % largest,
                    "not measured" if c is None else "%s (%s)" % (verdict(c < 0.1), others)))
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
    p.add_argument("--falkon", default=shutil.which("falkon"), help="Falkon (default: the one on PATH)")
    p.add_argument("--sizes", default="10,50,200,500,1000",
                   help="profile sizes, each N or N:TIMEOUT; empty for none (default %(default)s)")
    p.add_argument("--repeat", type=int, default=1, help="runs per profile size (median)")
    p.add_argument("--timeout", type=float, default=300, help="seconds a run may take to load (default %(default)s)")
    p.add_argument("--settle", type=float, default=5, help="seconds after the last load before memory is counted")
    p.add_argument("--grace", type=int, default=60, help="seconds a program may take to end after SIGTERM")
    p.add_argument("--idle-percent", type=float, default=85,
                   help="a run starts once the processors were this idle over a second (default %(default)s)")
    p.add_argument("--idle-wait", type=float, default=60,
                   help="seconds a run waits at most for that (default %(default)s); then it starts anyway")
    p.add_argument("--programs", default=None,
                   help="of corvane,bare,falkon (default: all three, Falkon where it is installed)")
    p.add_argument("--falkon-up-to", type=int, default=10,
                   help="the largest profile Falkon gets: it takes each further address from a launcher"
                        " of its own, about 0.6 s each here (default %(default)s)")
    p.add_argument("--ceiling-gib", type=float, default=16,
                   help="a run whose tree passes this (summed PSS) is stopped there (default %(default)s)")
    p.add_argument("--reserve-gib", type=float, default=3,
                   help="a run is stopped when the machine has less available (default %(default)s)")
    p.add_argument("--chromium-flags", default="--disable-gpu --disable-background-networking --no-first-run")
    p.add_argument("--json", help="write every run's figures here")
    p.add_argument("--keep", action="store_true", help="keep each run's folder (output, ping log)")
    args = p.parse_args()

    if args.programs is None:
        args.programs = "corvane,bare" + (",falkon" if args.falkon else "")
    programs = [x for x in args.programs.split(",") if x]
    if "falkon" in programs and not args.falkon:
        p.error("no falkon on PATH (Debian package falkon); give --falkon or leave it out of --programs")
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
                    if program == "falkon" and n > args.falkon_up_to:
                        continue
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
    rows, figures = summarise(results, [n for n, _ in sizes], programs)
    print()
    print_table(rows, programs)
    goals(figures, [n for n, _ in sizes])


if __name__ == "__main__":
    main()
