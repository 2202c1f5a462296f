#!/usr/bin/env python3
"""The layering check itself, on small trees that each break one rule."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layering")

# A tree that keeps every rule: engine over core over platform, a leaf header.
GOOD = {
    "platform/Sound.h": "",
    "platform/Sound.cpp": '#include "platform/Sound.h"\n',
    "core/modINI.h": "",
    "core/modINI.cpp": '#include "core/modINI.h"\n#include "platform/Sound.h"\n',
    "engine/WebBrowser.h": '#include "engine/EngineCommands.h"\n#include "core/modINI.h"\n',
    "engine/WebBrowser.cpp": '#include "engine/WebBrowser.h"\n',
    "engine/EngineCommands.h": "",
}
GOOD_LINKS = "platform: \ncore: corvane_platform\nengine: corvane_core\n"


def run(tree, links=GOOD_LINKS):
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for rel, text in tree.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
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


if __name__ == "__main__":
    unittest.main()
