#!/usr/bin/env python3
"""Installing Corvane: the program folder is the template, each user works in their
own data folder, and nothing an install does replaces what a user has.

    test_install.py BUILD_DIR

Installs the build into a temporary prefix, starts the installed Corvane as a user
who cannot write the program folder (uid 65534 through setpriv), checks where its
files went, and installs again over the first install.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.abspath("build")
USER = 65534


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, text=True, **kwargs)


def install(prefix):
    run("cmake", "--install", BUILD, "--prefix", prefix)


def owned_by_user(path):
    os.makedirs(path, exist_ok=True)
    os.chown(path, USER, USER)


class InstalledCorvane(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="corvane-install-")
        os.chmod(cls.root, 0o755)
        cls.prefix = os.path.join(cls.root, "opt", "corvane")
        install(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_layout_launchers_and_desktop_files(self):
        for program in ("Corvane", "CorvaneUpdater", "EngineListEditor", "ProfileListEditor"):
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)
        for launcher in ("corvane", "corvane-profile-editor", "corvane-engine-editor", "corvane-updater"):
            self.assertTrue(os.access(os.path.join(self.prefix, "bin", launcher), os.X_OK), launcher)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "AppData", "Start.html")))
        for dictionary in ("en-US.bdic", "de-DE.bdic"):
            self.assertGreater(os.path.getsize(os.path.join(self.prefix, "qtwebengine_dictionaries", dictionary)), 0)
        self.assertTrue(os.path.isdir(os.path.join(self.prefix, "Profiles")))
        for size in (16, 32, 48, 128, 256):
            self.assertTrue(os.path.isfile(os.path.join(
                self.prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "corvane.png")))

        entries = os.path.join(self.prefix, "share", "applications")
        desktop = sorted(os.listdir(entries))
        self.assertEqual(desktop, ["corvane-engine-editor.desktop", "corvane-profile-editor.desktop",
                                   "corvane.desktop"])
        for name in desktop:
            done = subprocess.run(["desktop-file-validate", os.path.join(entries, name)],
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(os.path.join(entries, "corvane.desktop")) as f:
            text = f.read()
        self.assertIn("Exec=" + os.path.join(self.prefix, "bin", "corvane") + " %u", text)
        self.assertIn("x-scheme-handler/https", text)

    def test_profile_files_have_their_type(self):
        share = os.path.join(self.prefix, "share")
        run("update-mime-database", os.path.join(share, "mime"))
        profile = os.path.join(self.root, "work.cvp")
        with open(profile, "w") as f:
            f.write("[Profile]\r\n")
        env = {k: v for k, v in os.environ.items() if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION")}
        env["XDG_DATA_DIRS"] = share + ":/usr/share"
        env["XDG_DATA_HOME"] = os.path.join(self.root, "no-user-data")
        done = run("xdg-mime", "query", "filetype", profile, env=env)
        self.assertEqual(done.stdout.strip(), "application/x-corvane-profile")

    def start_as_user(self, home, user=USER):
        env = {
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": home,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "QT_QPA_PLATFORM": "offscreen",
            # Another user's engine would want a sandbox this container cannot give.
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        }
        # Output to a file: the engine's helper processes may hold a pipe open
        # after the program itself has ended.
        log = open(os.path.join(self.root, "corvane.log"), "ab")
        as_user = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] if user is not None else []
        process = subprocess.Popen(
            as_user + [os.path.join(self.prefix, "bin", "corvane"), "about:blank"],
            env=env, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        return process

    def log(self):
        with open(os.path.join(self.root, "corvane.log"), errors="replace") as f:
            return f.read()[-3000:]

    def run_once(self, home, settings, user=USER):
        """Starts the installed Corvane, waits until it has settled in its user
        folder, and ends it the way the session does (SIGTERM), which saves the
        tool bar layout into Settings.ini."""
        data = os.path.dirname(settings)
        session = os.path.join(data, "Session.dat")

        def recorded():
            try:
                st = os.stat(session)
                return st.st_ino, st.st_mtime_ns
            except FileNotFoundError:
                return None

        earlier = recorded()  # the session file of a run before this one
        process = self.start_as_user(home, user)
        deadline = time.time() + 90

        def wait_for(done, what):
            while time.time() < deadline and not done():
                self.assertIsNone(process.poll(), self.log())
                time.sleep(0.2)
            self.assertTrue(done(), what + "\n" + self.log())

        # The program fills the user folder from the template before anything else.
        wait_for(lambda: os.path.isfile(os.path.join(data, "Start.html")), "the user folder was never filled")
        # Start-up is through once the program records this run's windows in the
        # session file (it replaces the file as a whole).
        wait_for(lambda: recorded() not in (None, earlier), "the program never recorded its windows")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=60), 0, self.log())

    def test_user_data_lives_in_the_user_folder_and_survives_installs(self):
        home = os.path.join(self.root, "home")
        owned_by_user(home)
        data = os.path.join(home, ".local", "share", "Corvane", "AppData")
        settings = os.path.join(data, "Settings.ini")
        template_before = sorted(os.listdir(os.path.join(self.prefix, "AppData")))

        self.run_once(home, settings)
        with open(settings, encoding="utf-8") as f:
            self.assertIn("Width1=", f.read())  # the band layout, saved by the program at its close
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "AppData", "Settings.ini")))
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "AppData"))), template_before)

        # The user changes a setting and the blocked popup list.
        with open(settings, "a", encoding="utf-8", newline="") as f:
            f.write("[Settings]\r\nKill-Popups=True\r\n")
        popups = os.path.join(data, "PopupURLs.txt")
        with open(popups, "w", encoding="utf-8", newline="") as f:
            f.write("http://ads.example/*\r\n")
        os.chown(popups, USER, USER)

        self.run_once(home, settings)
        with open(settings, encoding="utf-8") as f:
            self.assertIn("Kill-Popups=True", f.read())
        with open(popups, encoding="utf-8") as f:
            self.assertIn("http://ads.example/*", f.read())

        # A second install over the first leaves the user's files as they are.
        kept = {}
        for p in (settings, popups):
            with open(p, "rb") as f:
                kept[p] = f.read()
        install(self.prefix)
        for path, content in kept.items():
            with open(path, "rb") as f:
                self.assertEqual(f.read(), content, path)

    @unittest.skipUnless(os.geteuid() == 0, "needs root")
    def test_root_too_works_in_its_own_folder_and_leaves_the_template_alone(self):
        # Root may write the installed folder like any other, yet the folder is the
        # template every user's data folder comes from.
        home = os.path.join(self.root, "root-home")
        os.makedirs(home, exist_ok=True)
        settings = os.path.join(home, ".local", "share", "Corvane", "AppData", "Settings.ini")
        template_before = sorted(os.listdir(os.path.join(self.prefix, "AppData")))
        self.run_once(home, settings, user=None)
        with open(settings, encoding="utf-8") as f:
            self.assertIn("Width1=", f.read())
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "AppData"))), template_before)
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "AppData", "Settings.ini")))

    def test_a_file_changed_in_the_program_folder_survives_a_reinstall(self):
        engines = os.path.join(self.prefix, "AppData", "SearchEngines.ini")
        with open(engines, "ab") as f:
            f.write(b"[Engine URLs]\r\nmine=https://mine.example/?q=<SearchString>\r\n")
        with open(engines, "rb") as f:
            changed = f.read()
        os.remove(os.path.join(self.prefix, "AppData", "Logo.jpg"))
        install(self.prefix)
        with open(engines, "rb") as f:
            self.assertEqual(f.read(), changed)
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "AppData", "Logo.jpg")))


class StagedInstalls(unittest.TestCase):
    """Installing into a staging folder (DESTDIR), as a package build does, lays out
    the same files below it. A program folder installed as <tree>/lib/corvane is
    part of that system tree: launchers linked into <tree>/bin, the desktop's files
    in <tree>/share; any other folder keeps them inside itself."""

    def test_layouts_below_a_staging_folder(self):
        cases = [
            # prefix, the folders every file lies in, the launcher the desktop entries name
            ("/opt/corvane", ["opt/corvane"], "/opt/corvane/bin/corvane"),
            ("/usr/local/lib/corvane",
             ["usr/local/lib/corvane", "usr/local/bin", "usr/local/share"], "/usr/local/bin/corvane"),
        ]
        for prefix, folders, launcher in cases:
            with self.subTest(prefix=prefix):
                stage = tempfile.mkdtemp(prefix="corvane-stage-")
                self.addCleanup(shutil.rmtree, stage, True)
                run("cmake", "--install", BUILD, "--prefix", prefix, env=dict(os.environ, DESTDIR=stage))
                for here, _dirs, files in os.walk(stage):
                    for name in files:
                        rel = os.path.relpath(os.path.join(here, name), stage)
                        self.assertTrue(any(rel.startswith(f + "/") for f in folders), rel)
                share = os.path.join(stage, folders[-1] if len(folders) > 1 else folders[0] + "/share")
                self.assertTrue(os.path.isfile(os.path.join(share, "icons", "hicolor", "48x48", "apps", "corvane.png")))
                self.assertTrue(os.path.isfile(os.path.join(share, "mime", "packages", "corvane-profile.xml")))
                with open(os.path.join(share, "applications", "corvane.desktop")) as f:
                    self.assertIn("Exec=" + launcher + " %u", f.read())
                # The launcher the entry names runs the program folder's browser.
                done = run(stage + launcher, "--version")
                self.assertTrue(done.stdout.startswith("Corvane "), done.stdout)


if __name__ == "__main__":
    unittest.main()
