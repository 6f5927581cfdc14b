"""The checks of one end-to-end scenario, and waiting on what a program does.

A scenario makes all of its checks and reports each one ("ok" or "FAIL" with
what was seen), so that one run shows every fault, not only the first; its
process then ends with status 1 when any check failed.
"""

import time


class Checks:
    def __init__(self):
        self.failures = 0

    def ok(self, name):
        print(f"ok    {name}", flush=True)

    def fail(self, name, detail):
        if callable(detail):
            detail = detail()
        print(f"FAIL  {name}: {detail}", flush=True)
        self.failures += 1

    def expect(self, name, condition, detail):
        """ok when condition holds; detail (a text, or a callable giving one,
        read only on a failure) says what was seen instead."""
        if condition:
            self.ok(name)
        else:
            self.fail(name, detail)
        return bool(condition)

    def expect_eq(self, name, actual, expected):
        return self.expect(name, actual == expected, lambda: f"got [{actual}], expected [{expected}]")


def pause(seconds):
    time.sleep(seconds)


def wait_until(predicate, timeout, interval=0.05):
    """Calls predicate until it gives a true value, at most timeout / interval
    times with a pause of interval seconds after each call (so the wait is
    longer than timeout by the calls' own time); returns that value, or the
    last false one."""
    value = None
    for _ in range(max(1, round(timeout / interval))):
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return value
