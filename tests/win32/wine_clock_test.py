#!/usr/bin/env python3
"""The Windows scenarios' wait on the probe, without Wine: a probe whose every
run is slow (a loaded machine) must not end a wait before the window has had
its time to catch up."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import wine_clock  # noqa: E402


class SlowProbe:
    """A probe whose runs take seconds each; the window is at `at` from the
    call numbered `arrives` (1 is the first)."""

    def __init__(self, seconds, arrives, at="100 90 612 250"):
        self.seconds, self.arrives, self.at, self.calls = seconds, arrives, at, 0

    def __call__(self):
        self.calls += 1
        time.sleep(self.seconds)
        return {"clock": self.at if self.calls >= self.arrives else "90 82 602 242"}


class WaitingOnTheProbe(unittest.TestCase):
    def wait(self, probe, timeout):
        real = wine_clock.probe_state
        wine_clock.probe_state = probe
        try:
            return wine_clock.wait_for(lambda s: wine_clock.rect(s["clock"])[:2] == (100, 90),
                                       timeout=timeout, what="the dragged position")
        finally:
            wine_clock.probe_state = real

    def test_slow_answers_do_not_cut_the_wait_short(self):
        # Runs of 0.3 s against a limit of 0.6 s: the window is there at the
        # third answer, which a wait ended by the clock never asks for.
        probe = SlowProbe(0.3, arrives=3)
        self.assertEqual(self.wait(probe, 0.6)["clock"], "100 90 612 250")
        self.assertEqual(probe.calls, 3)

    def test_a_window_that_never_arrives_fails_with_its_last_state(self):
        probe = SlowProbe(0.01, arrives=99)
        with self.assertRaises(Exception) as raised:
            self.wait(probe, 0.2)
        self.assertIn("90 82 602 242", str(raised.exception))
        self.assertEqual(probe.calls, 1)


if __name__ == "__main__":
    unittest.main()
