#!/usr/bin/env python3
"""The layering check itself, on small trees that each break one rule."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layering")

# A tree that keeps every rule: engine over core over platform, a leaf header; the
# shell layer under the band, which speaks it with the names in view in a source
# file and qualified in its header.
GOOD = {
    "platform/Sound.h": "",
    "platform/Sound.cpp": '#include "platform/Sound.h"\n',
    "core/modINI.h": "",
    "core/modINI.cpp": '#include "core/modINI.h"\n#include "platform/Sound.h"\n',
    "engine/WebBrowser.h": '#include "engine/EngineCommands.h"\n#include "core/modINI.h"\n',
    "engine/WebBrowser.cpp": '#include "engine/WebBrowser.h"\n',
    "engine/EngineCommands.h": "",
    "shell/win/Win.h": "#pragma once\n// A window: HWND, as the messages name it.\n"
                       "namespace win {\nusing HWND = long;\nstruct MSG { HWND hwnd = 0; };\n"
                       "constexpr unsigned WM_CHAR = 258;\nlong SendMessage(HWND, unsigned, long, long);\n"
                       "namespace detail { int serial(); }\n} // namespace win\n",
    "shell/win/Win.cpp": '#include "shell/win/Win.h"\n#include "platform/Sound.h"\n'
                         "namespace win {\nlong SendMessage(HWND, unsigned, long, long) { return 0; }\n}\n",
    "band/Box.h": '#include "shell/win/Win.h"\nstruct Box {\n    win::HWND hwnd = 0; // not a bare HWND\n'
                  '    const char* name = "MSG";\n    int serial = 0;\n};\n',
    "band/Box.cpp": '#include "band/Box.h"\nusing namespace win;\n'
                    "void send(Box& b) { MSG m; m.hwnd = b.hwnd; SendMessage(b.hwnd, WM_CHAR, 0, 0); }\n",
}
GOOD_LINKS = ("platform: \ncore: corvane_platform\nengine: corvane_core\nshell: corvane_platform\n"
              "band: corvane_shell\n")


def folders_of(tree):
    return sorted({rel.split("/")[0] for rel in tree})


# The order of the real folder list, for the folders the fixtures use.
ORDER = ["platform", "shell", "core", "dialogs", "controls", "engine", "bandhost", "band", "frame"]


def folders_txt(tree):
    ordered = sorted(folders_of(tree), key=lambda name: (ORDER.index(name) if name in ORDER else len(ORDER), name))
    return "# one folder a line\n" + "".join(f"{name}  fuzz\n" for name in ordered)


def readme(tree):
    rows = "".join(f"src/{name}/{' ' * (14 - len(name))}what {name} holds\n"
                   "                      and more of it\n" for name in folders_of(tree))
    return f"# Corvane\n\n## Layout of the source\n\n```\nCMakeLists.txt  the project\n{rows}```\n\n## Next\n"


def run(tree, links=GOOD_LINKS, folders=None, readme_text=None):
    """Runs the check over tree. folders.txt and the README name the tree's folders
    unless a case gives its own text, or False for no file at all."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        files = dict(tree)
        folders = folders_txt(tree) if folders is None else folders
        readme_text = readme(tree) if readme_text is None else readme_text
        if folders is not False:
            files["folders.txt"] = folders
        for rel, text in files.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        if readme_text is not False:
            with open(os.path.join(root, "README.md"), "w") as f:
                f.write(readme_text)
        links_file = os.path.join(root, "links.txt")
        with open(links_file, "w") as f:
            f.write(links)
        done = subprocess.run([sys.executable, CHECKER, src, links_file], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayeringCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = run(GOOD)
        self.assertEqual(code, 0, out)
        self.assertIn("layering: ok", out)

    def test_each_broken_rule_fails_and_names_the_place(self):
        cases = [
            ("upward include",
             {**GOOD, "core/modINI.cpp": '#include "core/modINI.h"\n#include "engine/WebBrowser.h"\n'},
             GOOD_LINKS, "core/modINI.cpp: 'core' may not include 'engine/WebBrowser.h'"),
            ("classes including each other within a folder",
             {**GOOD, "engine/Page.h": "", "engine/Page.cpp": '#include "engine/WebBrowser.h"\n',
              "engine/WebBrowser.cpp": '#include "engine/WebBrowser.h"\n#include "engine/Page.h"\n'},
             GOOD_LINKS, "include cycle between: engine/Page, engine/WebBrowser"),
            ("a linked library the code never includes",
             GOOD, "platform: \ncore: corvane_platform\nengine: corvane_core corvane_platform\n",
             "engine: links corvane_platform but includes nothing of it"),
            ("an included folder whose library is not linked",
             GOOD, "platform: \ncore: \nengine: corvane_core\n",
             "core: includes platform but does not link corvane_platform"),
            ("a folder with no place in the table",
             {**GOOD, "gadgets/Gadget.cpp": '#include "core/modINI.h"\n'},
             GOOD_LINKS, "folder 'gadgets' has no place in the layering table"),
            ("an include of a file that is not there",
             {**GOOD, "engine/WebBrowser.cpp": '#include "core/Gone.h"\n'},
             GOOD_LINKS, "includes 'core/Gone.h', which is not in the tree"),
        ]
        for name, tree, links, expected in cases:
            with self.subTest(name):
                code, out = run(tree, links)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_only_the_band_and_its_host_reach_the_shell(self):
        code, out = run({**GOOD, "bandhost/Host.cpp": '#include "shell/win/Win.h"\nwin::HWND h = 0;\n'},
                        GOOD_LINKS + "bandhost: corvane_shell\n")
        self.assertEqual(code, 0, out)
        for folder in ("core", "engine", "frame"):
            with self.subTest(folder):
                code, out = run({**GOOD, f"{folder}/Uses.cpp": '#include "shell/win/Win.h"\n'})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{folder}/Uses.cpp: '{folder}' may not include 'shell/win/Win.h'", out)

    def test_the_map_must_name_every_folder_and_no_other(self):
        layout_without_engine = readme({k: v for k, v in GOOD.items() if not k.startswith("engine/")})
        cases = [
            ("no folder list", {"folders": False}, "folders.txt: missing"),
            ("a folder the list leaves out", {"folders": "platform\ncore\nshell\nband\n"},
             "folders.txt: does not name the folder 'engine'"),
            ("a folder listed before one it stands on", {"folders": "core\nplatform\nengine\nshell\nband\n"},
             "folders.txt: 'core' comes before 'platform', which it stands on"),
            ("a listed folder that is gone", {"folders": folders_txt(GOOD) + "gadgets\n"},
             "folders.txt: names 'gadgets', which is not a folder of the tree"),
            ("no README", {"readme_text": False}, "README.md: no section '## Layout of the source'"),
            ("a folder the README leaves out", {"readme_text": layout_without_engine},
             "README.md: the layout does not name src/engine/"),
            ("a README row of a folder that is gone",
             {"readme_text": readme({**GOOD, "gadgets/G.h": ""})},
             "README.md: the layout names src/gadgets/, which is not a folder of the tree"),
            ("a README row that says nothing",
             {"readme_text": readme(GOOD).replace("what core holds\n                      and more of it", "")},
             "README.md: the layout names src/core/ without saying what it holds"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, out = run(GOOD, **files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_shell_names_outside_the_shell_need_their_namespace(self):
        cases = [
            ("a bare type in a header", {"band/Box.h": '#include "shell/win/Win.h"\nstruct Box { HWND h; };\n'},
             "band/Box.h:2: 'HWND' is a name of the shell layer; write win::HWND"),
            ("a header that brings the names into view",
             {"band/Box.h": '#include "shell/win/Win.h"\nusing namespace win;\nstruct Box { HWND h; };\n'},
             "band/Box.h:2: a header brings the shell layer's names into view ('using namespace win;')"),
            ("a header that brings one name into view",
             {"band/Box.h": '#include "shell/win/Win.h"\nusing win::HWND;\nstruct Box { HWND h; };\n'},
             "band/Box.h:2: a header brings the shell layer's names into view ('using win::HWND;')"),
            ("a bare call in a source file without the namespace in view",
             {"band/Box.cpp": '#include "band/Box.h"\nvoid f(Box& b) {\n  SendMessage(b.hwnd, 258, 0, 0);\n}\n'},
             "band/Box.cpp:3: 'SendMessage' is a name of the shell layer; write win::SendMessage"),
            ("a source file that adds to the shell's namespace",
             {"band/Box.cpp": '#include "band/Box.h"\nnamespace win {\nint extra();\n}\n'},
             "band/Box.cpp:2: adds to the shell layer's namespace 'win'"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                code, out = run({**GOOD, **files})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
