"""The capture library run from where it is built, not installed: with no
skin folder beside it, it reads its skins from the build tree's assets folder
and opens its start window.
"""

import argparse
import os
import shutil
import sys
import tempfile
import types
import unittest

import capture_session as cs

DLL = None


class BuildTree(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tavbuilt-")
        shutil.copy(cs.ARGS.driver, os.path.join(self.work, "capture_driver.exe"))
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.stop()
        cs.stop_prefix()
        shutil.rmtree(self.work, ignore_errors=True)

    def test_the_built_library_opens_its_start_window(self):
        self.driver = cs.Driver(types.SimpleNamespace(dir=self.work, dll=DLL))
        cs.press_start_cancel()
        report = self.driver.read()
        self.assertEqual((report["result"], report["windows"], report["bitmap"]), ("0", "0", None))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--dll", required=True, help="the library in its build folder")
    args, sys.argv[1:] = parser.parse_known_args()
    DLL = args.dll
    cs.parse_args()
    unittest.main(verbosity=2)
