"""The running clock under the pointer and the keys: the hint, a drag, the
hot keys, the menu, the About window and the start-at-login choice."""

import os
import time

import wine_clock
from wine_clock import (SCENARIOS, App, GLYPH_H, GLYPH_W, SMALL, WIDE, config, drag, expect, expect_eq,
                        expect_eq_any, face_point, focus_clock, give_up, hint_text, open_menu, pause, pixels,
                        probe_state, rect, screenshot, title_text, wait_for, wine, world_now, xdo)


def scenario_hover_drag_menu_minimize_hotkey():
    app = App("interact", config(60, 80))
    state = app.start()
    try:
        focus_clock(state, WIDE)
        # Hover: the hint shows the world date beside the pointer, and the
        # clock keeps the focus.
        x, y = face_point(state, WIDE, 200, 30)
        xdo("mousemove", str(x), str(y))
        state = wait_for(lambda s: s.get("hint_visible") == "1", what="the hint")
        w = world_now()
        expect_eq_any("hint text", state["hint_text"], (hint_text(w), hint_text(world_now())))
        hint = rect(state["hint"])
        expect_eq("hint position", hint[:2], (x + 6, y - 1))
        expect_eq("hint height", hint[3] - hint[1], 15)
        expect_eq("active window after the hint showed", state["foreground"], "HoroluneClock")
        # Pointing off the face hides it at the next tick.
        xdo("mousemove", "5", "700")
        wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")

        # Drag: the window moves by the pointer's distance.
        gx, gy = face_point(state, WIDE, 200, 30)
        state = drag(gx, gy, 15, 10, (120, 120))

        # The hot key beeps and disturbs nothing (under Wine it fires while the
        # program has the focus).
        focus_clock(state, WIDE)
        xdo("key", "ctrl+alt+s")
        pause(0.5)
        after = probe_state()
        for key in ("clock", "iconic", "box", "shape_bounds", "title"):
            expect_eq(f"{key} after the hot key", after[key], state[key])

        # The keyboard's menu request opens the menu at the window's corner.
        focus_clock(state, WIDE)
        xdo("key", "shift+F10")
        menu = wait_for(lambda s: s.get("menu_visible") == "1", timeout=3, what="the menu")
        expect_eq("menu position", rect(menu["menu"])[:2], rect(state["clock"])[:2])
        xdo("key", "Escape")
        wait_for(lambda s: s.get("menu_visible") == "0", timeout=3, what="the menu to close")

        # The menu: the second skin, whose size and shape differ.
        open_menu(state, WIDE)
        screenshot("menu.png")
        xdo("key", "s")
        pause(0.3)
        screenshot("skin-menu.png")
        xdo("key", "Down", "Return")
        state = wait_for(lambda s: rect(s["clock"]) == (120, 120, 120 + SMALL.width, 120 + SMALL.height),
                         timeout=4, what="the second skin's size")
        expect_eq("second skin's shape", rect(state["shape_bounds"]), (0, 0, 180, 100))
        expect_eq("error box after the switch", state["box"], "0")

        # Minimize with Ctrl+Alt+N: the world date becomes the title when the
        # world minute next changes (2.4 s at most); the taskbar's restore
        # brings the clock back.
        focus_clock(state, SMALL)
        xdo("key", "ctrl+alt+n")
        t0 = time.time()
        state = wait_for(lambda s: s.get("iconic") == "1" and s.get("title") != "Horolune Lite",
                         timeout=5, what="the minimized title")
        took = time.time() - t0
        expect("the minimized title within 3.9 s", took < 3.9, f"{took:.1f} s")
        # Set by a wake just after the minute changed; the probe's own run
        # takes some of the second allowed.
        expected = {title_text(world_now(ago / 10)) for ago in range(0, 11)}
        expect_eq_any("the minimized title", state["title"], expected)
        wine(wine_clock.PROBE, "restore")
        state = wait_for(lambda s: s.get("iconic") == "0", timeout=3, what="the restore")
        expect_eq("title after the restore", state["title"], "Horolune Lite")
        expect_eq("position after the restore", rect(state["clock"])[:2], (120, 120))
    finally:
        app.kill()


def ok_centre(state):
    ok = rect(state["about_ok"])
    return (ok[0] + ok[2]) // 2, (ok[1] + ok[3]) // 2


def scenario_about():
    app = App("about", config(200, 300))
    state = app.start()
    try:
        clock = rect(state["clock"])
        open_menu(state, WIDE)
        xdo("key", "a")
        state = wait_for(lambda s: s.get("about_visible") == "1", what="the About window")
        screenshot("about.png")
        expect_eq("version text", state["about_version"], "Version 1.02")
        expect_eq("clock disabled behind the About window", state["enabled"], "0")
        about = rect(state["about"])
        aw, ah = about[2] - about[0], about[3] - about[1]
        cw, ch = clock[2] - clock[0], clock[3] - clock[1]
        expected = (max(0, clock[0] + int((cw - aw) / 2)), max(0, clock[1] + int((ch - ah) / 2)))
        expect_eq("centred placement", about[:2], expected)
        # The clock ticks behind it: the seconds' last digit keeps changing.
        sl = (clock[0] + WIDE.cells[5][0] + GLYPH_W // 2, clock[1] + WIDE.cells[5][1] + GLYPH_H // 2)
        seen = set()
        for _ in range(6):
            seen.add(pixels([sl])[0])
            pause(0.15)
        expect("the seconds change behind the About window", len(seen) >= 2, seen)
        # The link label: blue and underlined, red under the pointer; its
        # right-button menu copies the address as Unicode text.
        link = rect(state["about_link"])
        row = [(x, link[3] - 2) for x in range(link[0], link[2])]
        expect("the blue underline", "0000FF" in pixels(row), "no blue pixel")
        xdo("mousemove", str(link[0] + 3), str((link[1] + link[3]) // 2))
        pause(0.4)
        expect("the red hover underline", "FF0000" in pixels(row), "no red pixel")
        xdo("click", "3")
        pause(0.5)
        screenshot("link-menu.png")
        xdo("key", "c")
        pause(0.3)
        expect_eq("copied address",
                  wine(wine_clock.PROBE, "clipboard").stdout.decode().strip(),
                  "https://horolune.example.org/")
        expect_eq("About window after the copy", probe_state()["about_visible"], "1")
        xdo("mousemove", str(ok_centre(state)[0]), str(ok_centre(state)[1]))
        pause(0.2)
        # Esc does nothing; Enter on OK closes.
        xdo("key", "Escape")
        pause(0.5)
        expect_eq("About window after Esc", probe_state()["about_visible"], "1")
        xdo("key", "Return")
        state = wait_for(lambda s: s.get("about_visible") == "0", what="Enter to close")
        expect_eq("clock enabled again", state["enabled"], "1")
        # Again: it opens where it was, and the OK button closes it.
        open_menu(state, WIDE)
        xdo("key", "a")
        state = wait_for(lambda s: s.get("about_visible") == "1", what="the second showing")
        expect_eq("second showing's position", rect(state["about"])[:2], expected)
        ok = rect(state["about_ok"])
        xdo("mousemove", str((ok[0] + ok[2]) // 2), str((ok[1] + ok[3]) // 2))
        pause(0.2)
        xdo("click", "1")
        wait_for(lambda s: s.get("about_visible") == "0", what="OK to close")
    finally:
        app.kill()


RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def run_value():
    """The clock's Run value as `reg query` shows it, or None."""
    done = wine("reg", "query", RUN_KEY, "/v", "Horolune Lite")
    if done.returncode != 0:
        return None
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        name, _, rest = line.strip().partition("    ")
        if name == "Horolune Lite":
            kind, _, data = rest.strip().partition("    ")
            return kind.strip(), data.strip()
    give_up("reg query prints the value", repr(done.stdout))


def scenario_start_at_login():
    wine("reg", "delete", RUN_KEY, "/v", "Horolune Lite", "/f")
    app = App("start at login", config(60, 80))
    program = wine("winepath", "-w", os.path.join(app.folder, "horolune-lite.exe"))
    program = program.stdout.decode().strip()
    ours = ("REG_SZ", f'"{program}"')
    state = app.start()
    try:
        # Chosen by its access key: the value starts this program.
        open_menu(state, WIDE)
        screenshot("login-menu.png")
        xdo("key", "l")
        pause(0.5)
        value = run_value()
        expect("a Run value after the choice", value is not None, "none")
        expect_eq("the Run value", (value[0], value[1].lower()), (ours[0], ours[1].lower()))
        # Chosen again while checked: the value goes.
        open_menu(state, WIDE)
        xdo("key", "l")
        pause(0.5)
        expect_eq("the Run value after the second choice", run_value(), None)
        # A value of another copy shows unchecked; the choice points it here.
        wine("reg", "add", RUN_KEY, "/v", "Horolune Lite", "/t", "REG_SZ", "/d",
             '"C:\\Old\\horolune-lite.exe"', "/f")
        expect_eq("the old copy's value", run_value(), ("REG_SZ", '"C:\\Old\\horolune-lite.exe"'))
        open_menu(state, WIDE)
        xdo("key", "l")
        pause(0.5)
        value = run_value()
        expect("a Run value after pointing it here", value is not None, "none")
        expect_eq("the value pointed here", (value[0], value[1].lower()), (ours[0], ours[1].lower()))
        focus_clock(state, WIDE)
        xdo("key", "alt+F4")
        app.wait_exit()
    finally:
        app.kill()
        wine("reg", "delete", RUN_KEY, "/v", "Horolune Lite", "/f")


SCENARIOS.extend([
    ("interact", scenario_hover_drag_menu_minimize_hotkey),
    ("about", scenario_about),
    ("start-at-login", scenario_start_at_login),
])
