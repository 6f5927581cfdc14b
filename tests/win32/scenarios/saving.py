"""What config.txt keeps: the close's save, a read-only file, and one clock
per settings file."""

import os
import time

from e2e_common.checks import wait_until
import wine_clock
from wine_clock import (SCENARIOS, App, SMALL, WIDE, check_saved, config, drag, expect, expect_eq, face_point,
                        focus_clock, give_up, open_menu, pause, probe_state, read_digits, rect, screenshot,
                        wait_for, wine, xdo)


def scenario_exit_saves():
    before = config(60, 80)
    # Through the menu's exit item.
    app = App("exit-menu", before)
    state = app.start()
    open_menu(state, WIDE)
    xdo("key", "c")
    app.wait_exit()
    check_saved(app, before, 60, 80, 0)
    # Through Alt+F4 after a skin change and a drag.
    app = App("exit-alt-f4", before)
    state = app.start()
    open_menu(state, WIDE)
    xdo("key", "s")
    pause(0.3)
    xdo("key", "Down", "Return")
    state = wait_for(lambda s: rect(s["clock"])[2] == 60 + SMALL.width, what="the second skin")
    gx, gy = face_point(state, SMALL, 100, 50)
    xdo("mousemove", str(gx), str(gy))
    pause(0.2)
    xdo("mousedown", "1")
    pause(0.2)
    xdo("mousemove", str(gx + 20), str(gy + 20))
    pause(0.2)
    xdo("mouseup", "1")
    pause(0.3)
    xdo("key", "alt+F4")
    app.wait_exit()
    check_saved(app, before, 80, 100, 1)
    # A session end saves without a close.
    app = App("session-end", before)
    state = app.start()
    expect_eq("session end answered", wine(wine_clock.PROBE, "endsession").returncode, 0)
    check_saved(app, before, 60, 80, 0)
    app.kill()


def scenario_read_only_settings():
    before = config(50, 60)
    app = App("read-only", before)
    os.chmod(app.config_path, 0o444)
    state = app.start()
    try:
        focus_clock(state, WIDE)
        xdo("key", "alt+F4")
        state = wait_for(lambda s: s.get("box") == "1", what="the save's error box")
        expect_eq("caption", state["box_caption"], "Horolune Lite")
        expect("the box names config.txt", "config.txt" in state["box_text"], state["box_text"])
        wine(wine_clock.PROBE, "close-box")
        state = wait_for(lambda s: s.get("box") == "0", what="the box to close")
        expect_eq("clock still shown", state["visible"], "1")
        expect_eq("read-only config.txt", app.config_bytes(), before)
    finally:
        os.chmod(app.config_path, 0o644)
        app.kill()


def clock_windows():
    """Every clock window, top of the stacking first, as dicts; and the
    foreground window."""
    rows, foreground = [], None
    for line in wine(wine_clock.PROBE, "clocks").stdout.decode().splitlines():
        key, _, value = line.strip().partition("=")
        if key == "clock":
            f = value.split()
            rows.append(dict(hwnd=f[0], pid=f[1], visible=f[2], iconic=f[3],
                             rect=tuple(int(v) for v in f[4:8])))
        elif key == "foreground":
            foreground = value
    return rows, foreground


def wait_clocks(predicate, what, timeout=8.0):
    """The clock windows and the foreground once predicate holds for them,
    asked as wait_for asks the probe: a number of times, not until a time."""
    seen = []

    def holds():
        seen[:] = [clock_windows()]
        return predicate(*seen[0]) and seen[0]

    found = wait_until(holds, timeout, interval=0.2)
    if not found:
        give_up(f"waited for {what}", f"clocks {seen[0][0]}, foreground {seen[0][1]}")
    return found


def second_start(app):
    """Starts app's program once more; its exit status and how long it ran."""
    t0 = time.time()
    done = wine("horolune-lite.exe", cwd=app.folder)
    return done.returncode, time.time() - t0


def scenario_single_clock():
    # One clock per settings file: a second start with the same config.txt
    # brings the running clock to the front (restored when minimized) and
    # ends; a copy with a config.txt of its own is another clock.
    before = config(60, 80, current=1)
    first = App("single", before)
    copy = App("single-copy", config(60, 80))
    state = first.start()
    try:
        # The player moves the clock: the place a second clock would save over.
        gx, gy = face_point(state, SMALL, 100, 80)
        drag(gx, gy, 5, 5, (80, 100))
        copy.start(expect_window=False)
        rows, _ = wait_clocks(lambda r, f: len(r) == 2 and all(c["visible"] == "1" for c in r),
                              "the copy's clock as a second clock")
        mine = next(c["hwnd"] for c in rows if c["rect"][:2] == (80, 100))
        other = next(c["hwnd"] for c in rows if c["hwnd"] != mine)
        rows, foreground = wait_clocks(lambda r, f: r[0]["hwnd"] == other,
                                       "the copy in front before the second start")

        status, took = second_start(first)
        expect_eq("second start's exit status", status, 0)
        expect("the second start within 20 s", took < 20, f"{took:.1f} s")
        rows, foreground = wait_clocks(lambda r, f: r[0]["hwnd"] == mine and f == mine,
                                       "the running clock in front and active", timeout=3)
        expect_eq("clocks after the second start (the first and the copy)", len(rows), 2)
        # On the screen too: its digits show where the copy covered them.
        read_digits(80, 100, SMALL.cells, 1)
        screenshot("single-front.png")

        # Minimized, it is restored as from the taskbar: shown, titled.
        wine(wine_clock.PROBE, "minimize")  # the clock on top: the first
        wait_clocks(lambda r, f: any(c["hwnd"] == mine and c["iconic"] == "1" for c in r),
                    "the first clock minimized")
        state = wait_for(lambda s: s.get("title") not in (None, "Horolune Lite"),
                         what="the minimized title", timeout=4)
        status, _ = second_start(first)
        expect_eq("second start's exit status, minimized", status, 0)
        rows, foreground = wait_clocks(
            lambda r, f: r[0]["hwnd"] == mine and r[0]["iconic"] == "0" and r[0]["visible"] == "1"
            and f == mine, "the minimized clock restored, in front and active")
        expect_eq("clocks after the restore", len(rows), 2)
        expect_eq("the restored clock's position", rows[0]["rect"][:2], (80, 100))
        state = probe_state()  # the top clock's state: the first's
        expect_eq("title after the restore", state["title"], "Horolune Lite")
        pause(0.3)
        read_digits(80, 100, SMALL.cells, 1)
        screenshot("single-restored.png")

        # The first clock's place and skin are what its close saves, and
        # nothing else writes config.txt.
        open_menu(state, SMALL)
        xdo("key", "c")
        first.process.wait(timeout=10)
        wait_clocks(lambda r, f: len(r) == 1 and r[0]["hwnd"] == other, "the first clock to go")
        check_saved(first, before, 80, 100, 1)
        # The next start runs as the clock of these settings again.
        first.start(expect_window=False)
        wait_clocks(lambda r, f: len(r) == 2, "a new start after the close")
    finally:
        first.kill()


SCENARIOS.extend([
    ("exit", scenario_exit_saves),
    ("read-only", scenario_read_only_settings),
    ("single-clock", scenario_single_clock),
])
