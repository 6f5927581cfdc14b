#!/usr/bin/env python3
"""The scenarios' helpers that decide a result on their own: the search for
sanitizer reports (a miss would pass a scenario whose program failed), the
settings read back, and the wait."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from e2e_common import settings  # noqa: E402
from e2e_common.artifacts import sanitizer_reports  # noqa: E402
from e2e_common.checks import Checks, wait_until  # noqa: E402

ASAN = b"""=================================================================
==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010
READ of size 4 at 0x602000000010 thread T0
    #0 0x55d0 in main t.cpp:3
"""
UBSAN = b"t.cpp:3:66: runtime error: signed integer overflow\n    #0 0x55d0 in main t.cpp:3\n"


class SanitizerReports(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, data):
        path = os.path.join(self.folder.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_reports_found_in_any_log_at_any_depth(self):
        cases = [("log", ASAN, "AddressSanitizer: heap-use-after-free"),
                 ("app/second.1.log", UBSAN, "runtime error: signed integer overflow"),
                 ("prefix/bin/log.2", b"start\n==1==ERROR: LeakSanitizer: detected memory leaks\n", "LeakSanitizer"),
                 ("commands.log", b"SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior t.cpp:3\n",
                  "UndefinedBehaviorSanitizer")]
        for name, data, _ in cases:
            self.write(name, data)
        found = dict(sanitizer_reports(self.folder.name))
        self.assertEqual(sorted(found), sorted(os.path.join(self.folder.name, n) for n, _, _ in cases))
        for name, _, excerpt in cases:
            self.assertIn(excerpt, found[os.path.join(self.folder.name, name)])

    def test_clean_logs_pictures_and_programs_are_not_reports(self):
        self.write("app/log", b"qt.qpa.xcb: could not connect\n")
        # A picture or a program may hold the word among its bytes.
        self.write("app/shot.png", b"\x89PNG\r\n\x1a\n\0\0Sanitizer")
        self.write("app/horolune-lite", b"\x7fELF\0\0runtime error: %s")
        self.assertEqual(sanitizer_reports(self.folder.name), [])

    def test_excerpt_holds_the_lines_after_the_report(self):
        self.write("log", ASAN)
        [(_, excerpt)] = sanitizer_reports(self.folder.name)
        self.assertIn("#0 0x55d0 in main t.cpp:3", excerpt)


class SettingsReadBack(unittest.TestCase):
    DATA = settings.encode(["[Position]", "X=142", "Y=112", "", "[SkinList]", "Skin0=昼(&D)", "HHPosX=30",
                            "", "[Display]", "Zoom=100", "AlwaysOnTop=1", "Opacity=60"])

    def test_keys_in_the_files_order(self):
        self.assertEqual(settings.keys_of(self.DATA, ("X", "Y", "Zoom")), "X=142 Y=112 Zoom=100 ")
        self.assertEqual(settings.keys_of(self.DATA, ("X", "Y")), "X=142 Y=112 ")

    def test_display_choices_sorted_and_only_from_the_display_section(self):
        self.assertEqual(settings.display_choices(self.DATA), "AlwaysOnTop=1 Opacity=60 Zoom=100 ")
        without = settings.encode(["[Position]", "X=1", "Zoom=5"])
        self.assertEqual(settings.display_choices(without), "")


class Waiting(unittest.TestCase):
    def test_gives_the_first_true_value_and_stops_asking(self):
        calls = []

        def third_time():
            calls.append(1)
            return len(calls) >= 3 and "found"

        self.assertEqual(wait_until(third_time, 1, interval=0.01), "found")
        self.assertEqual(len(calls), 3)

    def test_gives_up_with_the_last_false_value(self):
        self.assertEqual(wait_until(lambda: [], 0.05, interval=0.01), [])


class Counting(unittest.TestCase):
    def test_failures_counted_and_details_read_only_on_failure(self):
        checks, read, shown = Checks(), [], io.StringIO()
        with contextlib.redirect_stdout(shown):
            checks.expect_eq("same", (1, 2), (1, 2))
            checks.expect("true", True, lambda: read.append("ok") or "never")
            checks.expect_eq("differs", "a", "b")
            checks.expect("false", [], lambda: read.append("fail") or "seen")
        self.assertEqual(checks.failures, 2)
        self.assertEqual(read, ["fail"])
        self.assertEqual(shown.getvalue().splitlines(),
                         ["ok    same", "ok    true", "FAIL  differs: got [a], expected [b]", "FAIL  false: seen"])


if __name__ == "__main__":
    unittest.main()
