#!/usr/bin/env python3
"""The Debian package: made by CPack from the build tree, clean for lintian, and
whole when unpacked.

    test_package.py BUILD_DIR

Builds the package under a tight umask (what a build leaves behind must not decide
the modes in the package), runs lintian on it, unpacks it with dpkg-deb -x into a
temporary root and checks what it holds: where every file lies, that the desktop
entries, icons and the profile type resolve inside the tree, that the programs run
from it, and that the program folder stays the template of every user's data.
"""

import glob
import gzip
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.abspath("build")
SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROGRAM_FOLDER = "usr/lib/corvane"
LAUNCHERS = {
    "corvane": "Corvane",
    "corvane-profile-editor": "ProfileListEditor",
    "corvane-engine-editor": "EngineListEditor",
    "corvane-updater": "CorvaneUpdater",
}
# Everything the package installs lies below one of these.
ALLOWED = (
    PROGRAM_FOLDER + "/",
    "usr/bin/",
    "usr/share/applications/",
    "usr/share/icons/hicolor/",
    "usr/share/mime/packages/",
    "usr/share/man/man1/",
    "usr/share/doc/corvane/",
    "usr/share/lintian/overrides/",
)


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, text=True, **kwargs)


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def build_id(path):
    notes = run("readelf", "-n", path).stdout
    found = re.search(r"Build ID: ([0-9a-f]+)", notes)
    return found.group(1) if found else None


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="corvane-package-")
        os.chmod(cls.tmp, 0o755)
        out = os.path.join(cls.tmp, "out")
        done = subprocess.run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out],
                              capture_output=True, text=True, preexec_fn=lambda: os.umask(0o077))
        assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
        debs = glob.glob(os.path.join(out, "corvane_*.deb"))
        assert len(debs) == 1, os.listdir(out)
        cls.deb = debs[0]
        cls.root = os.path.join(cls.tmp, "root")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        # The debugging symbols' package (each test that needs it checks it is there).
        ddebs = glob.glob(os.path.join(out, "corvane-dbgsym_*.ddeb"))
        cls.ddeb = ddebs[0] if len(ddebs) == 1 else None
        cls.debug_root = os.path.join(cls.tmp, "debug")
        if cls.ddeb:
            run("dpkg-deb", "-x", cls.ddeb, cls.debug_root)
        cls.fields = {}
        for line in run("dpkg-deb", "-f", cls.deb).stdout.splitlines():
            if not line.startswith(" ") and ":" in line:
                key, value = line.split(":", 1)
                cls.fields[key] = value.strip()
        # The archive's own record of each member: mode, owner, path (and a link's target).
        cls.members = []
        for line in run("dpkg-deb", "-c", cls.deb).stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            target = None
            if " -> " in path:
                path, target = path.split(" -> ", 1)
            cls.members.append((mode, owner, path[2:].rstrip("/"), target))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def test_lintian_reports_no_errors_or_warnings(self):
        self.assertIsNotNone(self.ddeb)
        done = subprocess.run(["lintian", "--tag-display-limit", "0", self.deb, self.ddeb],
                              capture_output=True, text=True)
        tags = [line for line in done.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(tags, [], done.stdout + done.stderr)
        self.assertIn(done.returncode, (0, 1), done.stderr)  # 2 and above: lintian itself failed

    def test_md5sums_name_every_file_by_its_installed_path(self):
        # What dpkg --verify and debsums check an installed package against.
        self.assertIsNotNone(self.ddeb)
        for package, tree in ((self.deb, self.root), (self.ddeb, self.debug_root)):
            with self.subTest(package=os.path.basename(package)):
                control = os.path.join(self.tmp, "control-" + os.path.basename(package))
                run("dpkg-deb", "-e", package, control)
                with open(os.path.join(control, "md5sums")) as f:
                    listed = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in f)
                files = {os.path.relpath(os.path.join(here, name), tree)
                         for here, _dirs, names in os.walk(tree)
                         for name in names if not os.path.islink(os.path.join(here, name))}
                self.assertEqual(set(listed), files)
                for rel, digest in listed.items():
                    with open(os.path.join(tree, rel), "rb") as f:
                        self.assertEqual(hashlib.md5(f.read()).hexdigest(), digest, rel)

    def test_every_file_lies_where_it_belongs_with_debian_modes(self):
        programs = set(LAUNCHERS.values()) | {"corvane-regsvr"}
        for mode, owner, path, target in self.members:
            with self.subTest(path=path):
                self.assertEqual(owner, "root/root")
                self.assertTrue(path == "" or any(path.startswith(a) or a.startswith(path + "/") for a in ALLOWED),
                                path)
                full = self.path(path)
                if mode.startswith("d"):
                    self.assertEqual(mode, "drwxr-xr-x")
                elif mode.startswith("l"):
                    self.assertTrue(path.startswith("usr/bin/"), path)
                    self.assertFalse(os.path.isabs(target), target)
                else:
                    executable = (os.path.dirname(path) == PROGRAM_FOLDER and os.path.basename(path) in programs
                                  or path.startswith(PROGRAM_FOLDER + "/bin/"))
                    self.assertEqual(mode, "-rwxr-xr-x" if executable else "-rw-r--r--")
                    if is_elf(full):
                        self.assertTrue(path.startswith(PROGRAM_FOLDER + "/"), path)
        # The program folder is the template: the mark says so, for root as well.
        for part in (".installed", "AppData/Start.html", "AppData/Languages/English.ini",
                     # Beside the browser, where the engine looks for its spelling dictionaries.
                     "qtwebengine_dictionaries/en-US.bdic", "qtwebengine_dictionaries/de-DE.bdic"):
            self.assertTrue(os.path.isfile(self.path(PROGRAM_FOLDER, part)), part)
        self.assertTrue(os.path.isdir(self.path(PROGRAM_FOLDER, "Profiles")))
        self.assertFalse(os.path.exists(self.path(PROGRAM_FOLDER, "share")))
        # Each launcher on the path is a link into the program folder.
        for launcher in LAUNCHERS:
            link = self.path("usr", "bin", launcher)
            self.assertTrue(os.path.islink(link), launcher)
            self.assertEqual(os.path.realpath(link), self.path(PROGRAM_FOLDER, "bin", launcher))

    def test_desktop_entries_icons_and_profile_type_resolve_in_the_tree(self):
        share = self.path("usr", "share")
        entries = sorted(glob.glob(os.path.join(share, "applications", "*.desktop")))
        self.assertEqual([os.path.basename(e) for e in entries],
                         ["corvane-engine-editor.desktop", "corvane-profile-editor.desktop", "corvane.desktop"])
        for entry in entries:
            with self.subTest(entry=os.path.basename(entry)):
                done = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                with open(entry, encoding="utf-8") as f:
                    keys = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
                program = keys["Exec"].split()[0]
                self.assertTrue(program.startswith("/usr/bin/"), program)
                self.assertTrue(os.access(self.root + program, os.X_OK), program)
                self.assertEqual(keys["Icon"], "corvane")
        for size in (16, 24, 32, 48, 64, 128, 256):
            icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", "corvane.png")
            with open(icon, "rb") as f:
                head = f.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n", icon)
            self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")), (size, size))

        # The shared MIME database built from the package's own type knows a profile,
        # and the browser's entry offers to open it.
        mime = os.path.join(self.tmp, "mime")
        shutil.copytree(os.path.join(share, "mime"), mime)
        run("update-mime-database", mime)
        profile = os.path.join(self.tmp, "work.cvp")
        with open(profile, "w") as f:
            f.write("[Profile]\r\n")
        env = {k: v for k, v in os.environ.items() if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION")}
        env["XDG_DATA_DIRS"] = os.path.dirname(mime) + ":/usr/share"
        env["XDG_DATA_HOME"] = os.path.join(self.tmp, "no-user-data")
        self.assertEqual(run("xdg-mime", "query", "filetype", profile, env=env).stdout.strip(),
                         "application/x-corvane-profile")
        with open(os.path.join(share, "applications", "corvane.desktop"), encoding="utf-8") as f:
            self.assertIn("application/x-corvane-profile;", f.read())

    def test_programs_run_from_the_unpacked_tree_and_name_their_version(self):
        upstream = self.fields["Version"].rsplit("-", 1)[0]
        for launcher, program in LAUNCHERS.items():
            with self.subTest(launcher=launcher):
                done = run(self.path("usr", "bin", launcher), "--version", env={"PATH": os.environ["PATH"]})
                lines = done.stdout.splitlines()
                self.assertEqual(lines[0], f"{program} {upstream}")
                self.assertIn("All rights reserved", lines[1])

    def test_control_fields_copyright_and_change_log(self):
        description = run("dpkg-deb", "-f", self.deb, "Description").stdout.splitlines()
        self.assertGreater(len(description), 3, description)
        self.assertEqual(self.fields["Section"], "web")
        depends = [d.strip().split()[0] for d in self.fields["Depends"].split(",")]
        # What the programs load at run time, by the package that holds it here.
        for pattern in ("/usr/lib/qt6/libexec/QtWebEngineProcess", "/usr/lib/*/qt6/plugins/sqldrivers/libqsqlite.so"):
            loaded = glob.glob(pattern)
            self.assertTrue(loaded, pattern)
            owner = run("dpkg-query", "-S", loaded[0]).stdout.split(":")[0]
            self.assertIn(owner, depends, loaded[0])
        self.assertIn("libqt6webenginewidgets6", depends)  # dpkg-shlibdeps ran

        doc = self.path("usr", "share", "doc", "corvane")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        changelog = os.path.join(doc, "changelog.Debian.gz")
        with open(changelog, "rb") as f:
            header = f.read(10)
        # gzip -9n: no file name (flag bit 3), no time stamp, the best compression.
        self.assertEqual((header[3] & 0x08, header[4:8], header[8]), (0, b"\0\0\0\0", 2))
        with gzip.open(changelog, "rb") as f, open(os.path.join(SOURCE, "packaging", "changelog"), "rb") as g:
            self.assertEqual(f.read(), g.read())
        self.assertEqual(run("dpkg-parsechangelog", "-l", os.path.join(SOURCE, "packaging", "changelog"),
                             "-S", "Version").stdout.strip(), self.fields["Version"])

    def test_debugging_symbols_go_to_the_dbgsym_package(self):
        self.assertIsNotNone(self.ddeb)
        debug = self.debug_root
        elves = [p for p in glob.glob(self.path(PROGRAM_FOLDER, "*")) if os.path.isfile(p) and is_elf(p)]
        self.assertGreaterEqual(len(elves), 5)
        for elf in elves:
            with self.subTest(elf=os.path.basename(elf)):
                sections = run("readelf", "-S", "-W", elf).stdout
                self.assertNotIn(".debug_info", sections)
                self.assertNotIn(".symtab", sections)
                ident = build_id(elf)
                self.assertIsNotNone(ident)
                symbols = os.path.join(debug, "usr", "lib", "debug", ".build-id", ident[:2], ident[2:] + ".debug")
                self.assertIn(".debug_info", run("readelf", "-S", "-W", symbols).stdout)

    def test_the_program_folder_is_the_template_even_for_its_owner(self):
        # Whoever runs the unpacked browser (root in the test machine, who may write
        # the folder) gets a data folder of their own, filled from the program folder.
        home = os.path.join(self.tmp, "home")
        os.makedirs(home)
        data = os.path.join(home, "data", "Corvane", "AppData")
        template = self.path(PROGRAM_FOLDER, "AppData")
        before = sorted(os.listdir(template))
        env = {
            "HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_RUNTIME_DIR": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "QT_QPA_PLATFORM": "offscreen", "QTWEBENGINE_DISABLE_SANDBOX": "1",
            "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        }
        # Output to a file: the engine's helper processes may hold a pipe open after
        # the program has ended.
        log_path = os.path.join(self.tmp, "corvane.log")

        def log_tail():
            with open(log_path, errors="replace") as f:
                return f.read()[-3000:]

        with open(log_path, "wb") as log:
            process = subprocess.Popen([self.path("usr", "bin", "corvane"), "about:blank"],
                                       env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            deadline = time.time() + 90
            while time.time() < deadline and not os.path.isfile(os.path.join(data, "Start.html")):
                self.assertIsNone(process.poll(), log_tail())
                time.sleep(0.2)
            self.assertTrue(os.path.isfile(os.path.join(data, "Start.html")), "the user folder was never filled")
            # A termination signal during start-up ends the program cleanly as well.
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(timeout=60), 0, log_tail())
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(sorted(os.listdir(template)), before)
        self.assertEqual(os.listdir(self.path(PROGRAM_FOLDER, "Profiles")), [])


if __name__ == "__main__":
    unittest.main()
