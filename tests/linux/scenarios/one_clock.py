"""One clock per settings file: a second start brings the running clock to the
front, with a window manager and without one; and the clock without a window
manager, which minimizes by withdrawing its window."""

import glob
import os
import signal

from clock import (HINT_NAME, click_face, clock_windows_of, drag, expected_settings, pids_of, scenario,
                   second_start)
from e2e_common import commands, x11
from e2e_common.checks import pause, wait_until


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


@scenario("one-clock", timeout=120)
def one_clock(t):
    single = t.app("single", 100, 100, 1)
    other = t.app("single-other", 100, 100, 0)
    first = single.start()
    if not first:
        t.fail("one clock: start", f"no window; {single.log_head()}")
        return
    first_hex = x11.hex_id(first)
    # The player moves the clock: the place a second clock would have saved over.
    drag(130, 130, [(150, 140), (170, 150)])
    pause(0.3)
    moved = x11.position(first)
    # A copy in another folder, with its own config.txt, is another clock: it
    # opens over the first.
    other_window = other.start()
    t.expect("one clock: a copy with its own settings runs as a second clock",
             other_window and other_window != first, lambda: f"no window; {other.log_head()}")
    other_hex = x11.hex_id(other_window) if other_window else ""
    x11.xdotool("windowactivate", "--sync", other_window or "")
    wait_until(lambda: x11.top_client() == other_hex, 2)
    t.expect_eq("one clock: the copy is in front before", x11.top_client(), other_hex)

    status, log = second_start(single)
    t.expect_eq("one clock: a second start ends with status 0", status, 0)
    t.expect_eq("one clock: it says nothing", read(log), "")
    t.expect_eq("one clock: still one clock of those settings", clock_windows_of(single.folder), [first])
    wait_until(lambda: x11.top_client() == first_hex, 2)
    t.expect_eq("one clock: the running clock comes to the front", x11.top_client(), first_hex)
    t.expect_eq("one clock: and is the active window", x11.active_window(), first_hex)
    t.shot("single-front")

    # Minimized, it is restored as from the taskbar: shown, titled, ticking.
    click_face(*moved, 1)
    x11.xdotool("key", "ctrl+alt+n")
    if wait_until(lambda: x11.iconic(first), 3):
        wait_until(lambda: x11.title(first) != "Horolune Lite", 3)
        t.expect_eq("one clock, minimized: a second start ends with status 0", second_start(single)[0], 0)
        t.expect("one clock, minimized: the running clock is restored", wait_until(lambda: x11.viewable(first), 3),
                 lambda: x11.xprop(first, "WM_STATE"))
        t.expect_eq("one clock, minimized: the title is the application's again", x11.title(first), "Horolune Lite")
        wait_until(lambda: x11.active_window() == first_hex, 2)
        t.expect_eq("one clock, minimized: the restored clock is active", x11.active_window(), first_hex)
        t.expect_eq("one clock, minimized: and in front", x11.top_client(), first_hex)
        pause(0.2)
        t.expect_shows_now("one clock, minimized: the face ticks again", *moved)
        t.shot("single-restored")
    else:
        t.fail("one clock, minimized: Ctrl+Alt+N iconifies the clock", x11.xprop(first, "WM_STATE"))
    t.expect_eq("one clock: still one clock after the restore", clock_windows_of(single.folder), [first])

    # The first clock's place and skin are what is saved, also once every
    # clock of these settings has closed (the last one closed writes last).
    single.terminate()
    for pid in pids_of(single.folder):
        os.kill(pid, signal.SIGTERM)
    wait_until(lambda: not pids_of(single.folder), 10)
    t.expect("one clock: the moved position and the skin are saved",
             single.config_bytes() == expected_settings(*moved, 1), lambda: single.config_text()[:300])

    # Killed with -9, the clock leaves its socket behind; the next start runs.
    if single.start():
        single.process.kill()
        single.process.wait()
        runtime = os.environ["XDG_RUNTIME_DIR"]
        t.expect("kill -9: the socket file is left behind", glob.glob(os.path.join(runtime, "horolune-lite-*.sock")),
                 f"none in {runtime}")
        window = single.start()
        t.expect("kill -9: a new start runs", window, lambda: f"no window; {single.log_head()}")
        t.expect_eq("kill -9: where it was saved", x11.position(window) if window else None, moved)
        t.expect_eq("kill -9: and it is the one clock", clock_windows_of(single.folder), [window])
        single.terminate()
    else:
        t.fail("kill -9: start", "no window")

    # Two starts at the same moment: one clock, the other start ends with 0.
    program = os.path.join(single.folder, "horolune-lite")
    both = [commands.start([program], os.path.join(single.folder, f"log.{name}")) for name in "ab"]
    wait_until(lambda: clock_windows_of(single.folder), 20)
    pause(1)
    t.expect_eq("two starts at once: one clock", len(clock_windows_of(single.folder)), 1)
    t.expect_eq("two starts at once: the other ended with status 0",
                [p.returncode for p in both if p.poll() is not None], [0])
    for p in both:
        commands.end(p)
    other.terminate()


@scenario("no-wm", window_manager=False)
def no_window_manager(t):
    """No window manager: minimizing withdraws the clock and titles it."""
    app = t.app("nowm", 50, 50, 0)
    x11.xdotool("mousemove", 110, 80)  # where the clock will appear
    w = app.start()
    if not w:
        t.fail("no window manager: start", "no window")
        return
    hint = x11.first(wait_until(lambda: x11.search(name=HINT_NAME), 3))
    t.expect_eq("start under a pointer at rest: the hint beside the pointer",
                x11.position(hint) if hint else None, (116, 79))
    click_face(50, 50, 3)
    x11.xdotool("key", "n")
    if wait_until(lambda: not x11.viewable(w), 2):
        t.ok("no window manager: minimize withdraws the clock")
        wait_until(lambda: x11.title(w) != "Horolune Lite", 3)
        got = x11.title(w)
        t.expect("no window manager: the title is the world date and time", t.is_recent_title(got),
                 lambda: f"got [{got}], now [{t.world('title')}]")
    else:
        t.fail("no window manager: minimize withdraws the clock", "still shown")
    t.expect_eq("no window manager: ends on SIGTERM", app.terminate(), 0)


@scenario("no-wm-one-clock", window_manager=False)
def no_window_manager_one_clock(t):
    """No window manager: a second start raises the running clock itself."""
    single = t.app("nowm-single", 300, 300, 1)
    other = t.app("nowm-single-other", 300, 300, 0)
    first = single.start()
    other_window = other.start()
    if not first or not other_window:
        t.fail("no window manager, one clock: start", "no window")
        return
    first_hex, other_hex = x11.hex_id(first), x11.hex_id(other_window)

    def upper():
        """The higher of the two in the root's stacking."""
        return next((w for w in x11.root_children() if w in (first_hex, other_hex)), None)

    t.expect_eq("no window manager, one clock: the copy on top before", upper(), other_hex)
    t.expect_eq("no window manager, one clock: a second start ends with status 0", second_start(single)[0], 0)
    wait_until(lambda: upper() == first_hex, 2)
    t.expect_eq("no window manager, one clock: the running clock is raised", upper(), first_hex)
    # Minimized without a window manager, the clock withdrew its window.
    click_face(300, 300, 3)
    x11.xdotool("key", "n")
    if wait_until(lambda: not x11.viewable(first), 2):
        t.expect_eq("no window manager, one clock, minimized: a second start ends with status 0",
                    second_start(single)[0], 0)
        t.expect("no window manager, one clock, minimized: the clock is shown again",
                 wait_until(lambda: x11.viewable(first), 3), "still withdrawn")
        t.expect_eq("no window manager, one clock, minimized: on top", upper(), first_hex)
        t.expect_eq("no window manager, one clock, minimized: the title", x11.title(first), "Horolune Lite")
        t.shot("single-nowm")
    else:
        t.fail("no window manager, one clock: minimize withdraws the clock", "still shown")
    t.expect_eq("no window manager, one clock: one clock of those settings", clock_windows_of(single.folder),
                [first])
    single.terminate()
    other.terminate()
