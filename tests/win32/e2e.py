#!/usr/bin/env python3
"""End-to-end scenarios of the Windows program under Wine on a virtual X display.

Each scenario is a ctest test of the win64 build (wine.NAME), run through
wine_session.py, which provides DISPLAY and WINEPREFIX (a fresh copy of the
template prefix, with the Japanese font replacements) and, for the
high-density scenarios, HOROLUNE_HIDPI_PREFIX (there the same prefix, whose
screen has 192 dpi). HOROLUNE_CLI names the native horolune, whose faces the
windows are compared with (build/debug's by default). Real
pointer and key input comes from xdotool; horolune-probe.exe looks at the
windows from inside Wine. Each scenario writes its own skins and config.txt into a fresh
folder next to a copy of the .exe.

Usage: e2e.py BIN_DIR WORK_DIR [scenario ...]
       e2e.py --list   (one line a scenario: its name and the dpi of its prefix)
"""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from e2e_common.pictures import bmp24, png_rgba  # noqa: E402  (the tests folder, above)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Set by main from the command line: the built programs' folder, the folder the
# scenarios write into, the probe and the program.
BIN = WORK = PROBE = EXE = None
ELEMENTS = "火土水風氷雷光闇"
EPOCH = datetime.datetime(2001, 10, 21)

# --- Pictures -------------------------------------------------------------------

GLYPH_W, GLYPH_H = 10, 14
KEY = (0, 0, 255)


def digit_color(d):
    return (20 + 23 * d, 200, 60)


def digit_of(rgb_hex):
    r, g, b = int(rgb_hex[0:2], 16), int(rgb_hex[2:4], 16), int(rgb_hex[4:6], 16)
    for d in range(10):
        if digit_color(d) == (r, g, b):
            return d
    return None


class Skin:
    """A skin the test writes: a grey background, solid-colour digit glyphs
    (each with its key colour in the bottom-left pixel), a red gauge and a
    mask that is white but for the black rectangles in holes."""

    def __init__(self, folder, width, height, cells, holes, gauge_at=(4, 4)):
        self.folder, self.width, self.height = folder, width, height
        self.cells, self.holes, self.gauge_at = cells, holes, gauge_at

    def white(self, x, y):
        return not any(l <= x < r and t <= y < b for l, t, r, b in self.holes)

    def write(self, app):
        path = os.path.join(app, "skins", self.folder)
        os.makedirs(path, exist_ok=True)
        grey = lambda x, y: (128, 128, 128)
        files = {
            "back.bmp": bmp24(self.width, self.height, grey),
            "number.bmp": bmp24(
                GLYPH_W * 10, GLYPH_H,
                lambda x, y: KEY if (x % GLYPH_W == 0 and y == GLYPH_H - 1) else digit_color(x // GLYPH_W)),
            "region.bmp": bmp24(
                self.width, self.height,
                lambda x, y: (255, 255, 255) if self.white(x, y) else (0, 0, 0)),
            "gauge.bmp": bmp24(40, 4, lambda x, y: (255, 0, 0)),
        }
        for name, data in files.items():
            with open(os.path.join(path, name), "wb") as f:
                f.write(data)

    def section(self, index):
        d = "skins\\" + self.folder + "\\"
        lines = [f"[Skin{index}]", f"BackGroundImage={d}back.bmp", f"NumberImage={d}number.bmp",
                 f"RegionImage={d}region.bmp", f"GaugeImage={d}gauge.bmp"]
        for name, (x, y) in zip(["HH", "HL", "MH", "ML", "SH", "SL"], self.cells):
            lines += [f"{name}PosX={x}", f"{name}PosY={y}"]
        lines += [f"GaugePosX={self.gauge_at[0]}", f"GaugePosY={self.gauge_at[1]}"]
        return lines


class AlphaSkin(Skin):
    """A skin whose background has alpha and no mask: the columns left of
    x = 40 are bands of alpha 0, 64 and 192 (BANDS), the rest opaque orange,
    with the test's digit glyphs."""

    COLOUR = (230, 120, 30)
    BANDS = [(0, 10, 0), (10, 25, 64), (25, 40, 192)]  # left, right, alpha

    def alpha_at(self, x):
        return next((a for l, r, a in self.BANDS if l <= x < r), 255)

    def white(self, x, y):
        return self.alpha_at(x) >= 128

    def write(self, app):
        super().write(app)
        path = os.path.join(app, "skins", self.folder)
        with open(os.path.join(path, "back.png"), "wb") as f:
            f.write(png_rgba(self.width, self.height, lambda x, y: (*self.COLOUR, self.alpha_at(x))))

    def section(self, index):
        return [line.replace("back.bmp", "back.png") if line.startswith("BackGroundImage") else
                "RegionImage=" if line.startswith("RegionImage") else line
                for line in super().section(index)]


# Wide enough that the seconds stay visible beside a centred About window.
WIDE = Skin("wide", 420, 64, [(8, 8), (20, 8), (40, 8), (52, 8), (372, 8), (384, 8)],
            [(0, 0, 6, 6), (404, 48, 420, 64)], gauge_at=(100, 40))
GLASS = AlphaSkin("glass", 220, 60, [(50, 8), (62, 8), (82, 8), (94, 8), (114, 8), (126, 8)], [],
                 gauge_at=(50, 40))
SMALL = Skin("small", 200, 100, [(30, 30), (42, 30), (62, 30), (74, 30), (94, 30), (106, 30)],
             [(180, 0, 200, 100)], gauge_at=(30, 60))


def config(x, y, current=0, skins=(WIDE, SMALL), names=("テスト昼", "テスト夜&&夕")):
    lines = ["; written by the Windows end-to-end tests", "[Position]", f"X={x}", f"Y={y}", "",
             "[SkinList]", f"SkinCount={len(skins)}", f"CurrentSkin={current}"]
    lines += [f"Skin{i}={n}" for i, n in enumerate(names)]
    lines.append("Comment=このキーは保存で変わらない")
    for i, s in enumerate(skins):
        lines += [""] + s.section(i)
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


# --- Wine, the probe and input ------------------------------------------------------


def wine(*args, **kw):
    # Output through files, not pipes: the first program of a prefix whose
    # wineserver is not running starts Wine's own services, which inherit its
    # output and would hold a pipe open long after the program has ended.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(["wine", *args], stdout=out, stderr=err, timeout=60, **kw)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(done.args, done.returncode, out.read(), err.read())


def probe_state():
    out = wine(PROBE, "state").stdout.decode("utf-8", "replace")
    state = {}
    for line in out.splitlines():
        key, _, value = line.partition("=")
        state[key.strip()] = value.strip("\r")
    return state


def rect(text):
    return tuple(int(v) for v in text.split())


def pixels(points):
    args = [str(v) for p in points for v in p]
    out = wine(PROBE, "pixel", *args).stdout.decode().split()
    return out


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def pause(seconds=0.25):
    time.sleep(seconds)


def wait_for(predicate, timeout=8.0, what="condition"):
    end = time.time() + timeout
    state = None
    while time.time() < end:
        state = probe_state()
        if predicate(state):
            return state
        pause(0.2)
    raise AssertionError(f"timed out waiting for {what}; last state: {state}")


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(WORK, name)], timeout=30)


def world_now(seconds_ago=0.0):
    n = int((datetime.datetime.utcnow() - EPOCH).total_seconds() * 1000 - seconds_ago * 1000)
    t = n // 40
    second, t = t % 60, t // 60
    minute, t = t % 60, t // 60
    hour, days = t % 24, t // 24
    day, months = days % 30 + 1, days // 30
    return dict(second=second, minute=minute, hour=hour, weekday=days % 8, day=day,
                month=months % 12 + 1, year=months // 12 + 881)


def hint_text(w):
    return f"天晶{w['year']}年 {w['month']}月 {w['day']}日({ELEMENTS[w['weekday']]})"


def title_text(w):
    return f"{w['year']}年 {w['month']}月 {w['day']}日({ELEMENTS[w['weekday']]}) {w['hour']}:{w['minute']}"


class App:
    """One program run in a fresh folder."""

    def __init__(self, name, config_bytes=None, skins=(WIDE, SMALL), default=False):
        self.folder = os.path.join(WORK, name)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        shutil.copy(EXE, self.folder)
        if default:
            shutil.copy(os.path.join(BIN, "config.txt"), self.folder)
            shutil.copytree(os.path.join(BIN, "skins"), os.path.join(self.folder, "skins"))
        else:
            for s in skins:
                s.write(self.folder)
            with open(self.config_path, "wb") as f:
                f.write(config_bytes)
        self.process = None

    @property
    def config_path(self):
        return os.path.join(self.folder, "config.txt")

    def config_bytes(self):
        with open(self.config_path, "rb") as f:
            return f.read()

    def start(self, expect_window=True):
        self.process = subprocess.Popen(["wine", "horolune-lite.exe"], cwd=self.folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if expect_window:
            return wait_for(lambda s: s.get("visible") == "1", what="the clock window")
        return None

    def wait_exit(self, timeout=10):
        self.process.wait(timeout=timeout)
        wait_for(lambda s: s.get("clock") == "none", what="the clock to go")

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        # The Windows process dies with its Wine loader only when told.
        wine("taskkill", "/f", "/im", "horolune-lite.exe")
        wait_for(lambda s: s.get("clock") == "none", what="the clock to go")


def drag(x, y, dx, dy, to):
    """Presses the left button at screen point (x, y), moves by (dx, dy) four
    times and releases; gives the state once the window's top-left is at to."""
    xdo("mousemove", str(x), str(y))
    pause(0.2)
    xdo("mousedown", "1")
    pause(0.2)
    for step in range(1, 5):
        xdo("mousemove", str(x + dx * step), str(y + dy * step))
        pause(0.1)
    xdo("mouseup", "1")
    return wait_for(lambda s: rect(s["clock"])[:2] == to, timeout=3, what="the dragged position")


def face_point(state, skin, x, y, zoom=1):
    """The screen point of skin pixel (x, y) of a clock drawn at a whole zoom."""
    left, top, _, _ = rect(state["clock"])
    assert skin.white(x, y)
    return left + x * zoom, top + y * zoom


def menu_point(state, skin):
    """Where the tests click the clock: on skin's face below its digits, or,
    for skin None (the shipped skins), at the middle of the window, on the
    digits' panel at any zoom."""
    if skin is None:
        left, top, right, bottom = rect(state["clock"])
        return (left + right) // 2, (top + bottom) // 2
    return face_point(state, skin, skin.width // 2, skin.height - 8)


def focus_clock(state, skin):
    # A click on the face makes the clock the active window, as a user would.
    x, y = menu_point(state, skin)
    xdo("mousemove", str(x), str(y))
    pause(0.1)
    xdo("click", "1")
    pause(0.3)


def open_menu(state, skin):
    x, y = menu_point(state, skin)
    xdo("mousemove", str(x), str(y))
    pause(0.2)
    xdo("click", "3")
    pause(0.6)


def assert_eq(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def changed_lines(before, after):
    a, b = before.split(b"\r\n"), after.split(b"\r\n")
    assert_eq(len(a), len(b), "line count of config.txt")
    return {i: (x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y}


def check_saved(app, before, x, y, skin_index):
    after = app.config_bytes()
    changes = changed_lines(before, after)
    expected = {b"X=" + str(x).encode(), b"Y=" + str(y).encode(),
                b"CurrentSkin=" + str(skin_index).encode()}
    new_lines = {new for _, new in changes.values()}
    assert new_lines <= expected and all(k.split(b"=")[0] in (b"X", b"Y", b"CurrentSkin")
                                         for k, _ in changes.values()), changes
    for line in expected:
        assert line in after.split(b"\r\n"), (line, after)


# --- Scenarios ---------------------------------------------------------------------


def settings_of(app):
    """config.txt as {section: {key: value}}."""
    sections, current = {}, None
    for line in app.config_bytes().decode("cp932").split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, _, value = line.partition("=")
            current[key] = value
    return sections


def shape_of(state):
    return [tuple(int(v) for v in r.split(",")) for r in state["shape"].split(";")]


def read_digits(left, top, cells, scale, read=None):
    """The hour and minute digits shown, read at the glyphs' centres, checked
    against the world time just before and just after the reading."""
    # Away from the face, so that no hint covers it.
    xdo("mousemove", "5", "700")
    pause(0.2)
    centre = [(left + (x + GLYPH_W // 2) * scale, top + (y + GLYPH_H // 2) * scale)
              for x, y in cells[:4]]
    for _ in range(3):
        before = world_now()
        shown = [digit_of(c) for c in (read or pixels)(centre)]
        after = world_now()
        expect = [[w["hour"] // 10, w["hour"] % 10, w["minute"] // 10, w["minute"] % 10]
                  for w in (before, after)]
        if shown in expect:
            return
    raise AssertionError(f"digits shown {shown}, world time {expect}")


def scenario_start():
    app = App("start", config(40, 50))
    state = app.start()
    try:
        assert_eq(rect(state["clock"]), (40, 50, 40 + WIDE.width, 50 + WIDE.height), "window rectangle")
        assert_eq(state["box"], "0", "error box")
        assert_eq(state["title"], "Horolune Lite", "title")
        shape = [tuple(int(v) for v in r.split(",")) for r in state["shape"].split(";")]
        # The mask's two black corners cut out of the window; the system joins
        # equal rows into bands.
        assert_eq(shape, [(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)], "shape")
        assert_eq(rect(state["shape_bounds"]), (0, 0, WIDE.width, WIDE.height), "shape bounds")
        # The digits of the world hour and minute, read off the screen. A
        # minute lasts 2.4 s here, so the reading must match the world time
        # just before or just after it.
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 1)
        screenshot("start.png")
    finally:
        app.kill()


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
        assert state["hint_text"] in (hint_text(w), hint_text(world_now())), state["hint_text"]
        hint = rect(state["hint"])
        assert_eq(hint[:2], (x + 6, y - 1), "hint position")
        assert_eq(hint[3] - hint[1], 15, "hint height")
        assert_eq(state["foreground"], "HoroluneClock", "active window after the hint showed")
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
            assert_eq(after[key], state[key], f"{key} after the hot key")

        # The keyboard's menu request opens the menu at the window's corner.
        focus_clock(state, WIDE)
        xdo("key", "shift+F10")
        menu = wait_for(lambda s: s.get("menu_visible") == "1", timeout=3, what="the menu")
        assert_eq(rect(menu["menu"])[:2], rect(state["clock"])[:2], "menu position")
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
        assert_eq(rect(state["shape_bounds"]), (0, 0, 180, 100), "second skin's shape")
        assert_eq(state["box"], "0", "error box after the switch")

        # Minimize with Ctrl+Alt+N: the world date becomes the title when the
        # world minute next changes (2.4 s at most); the taskbar's restore
        # brings the clock back.
        focus_clock(state, SMALL)
        xdo("key", "ctrl+alt+n")
        t0 = time.time()
        state = wait_for(lambda s: s.get("iconic") == "1" and s.get("title") != "Horolune Lite",
                         timeout=5, what="the minimized title")
        took = time.time() - t0
        assert took < 3.9, took
        # Set by a wake just after the minute changed; the probe's own run
        # takes some of the second allowed.
        expected = {title_text(world_now(ago / 10)) for ago in range(0, 11)}
        assert state["title"] in expected, (state["title"], expected)
        wine(PROBE, "restore")
        state = wait_for(lambda s: s.get("iconic") == "0", timeout=3, what="the restore")
        assert_eq(state["title"], "Horolune Lite", "title after the restore")
        assert_eq(rect(state["clock"])[:2], (120, 120), "position after the restore")
    finally:
        app.kill()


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
    assert_eq(wine(PROBE, "endsession").returncode, 0, "session end answered")
    check_saved(app, before, 60, 80, 0)
    app.kill()


def scenario_missing_picture():
    broken = Skin("broken", 120, 40, WIDE.cells, [])
    app = App("missing", config(30, 30, skins=(broken,), names=("壊れ",)), skins=(broken,))
    os.remove(os.path.join(app.folder, "skins", "broken", "gauge.bmp"))
    app.start(expect_window=False)
    try:
        state = wait_for(lambda s: s.get("box") == "1", what="the error box")
        assert_eq(state["box_caption"], "エラー", "caption")
        assert state["box_text"].endswith("gauge.bmpの読込に失敗しました"), state["box_text"]
        assert "broken" in state["box_text"], state["box_text"]
        wine(PROBE, "close-box")
        state = wait_for(lambda s: s.get("visible") == "1" and s.get("box") == "0",
                         what="the clock after the box")
    finally:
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
        assert_eq(state["box_caption"], "Horolune Lite", "caption")
        assert "config.txt" in state["box_text"], state["box_text"]
        wine(PROBE, "close-box")
        state = wait_for(lambda s: s.get("box") == "0", what="the box to close")
        assert_eq(state["visible"], "1", "clock still shown")
        assert_eq(app.config_bytes(), before, "read-only config.txt")
    finally:
        os.chmod(app.config_path, 0o644)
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
        assert_eq(state["about_version"], "Version 1.02", "version text")
        assert_eq(state["enabled"], "0", "clock disabled behind the About window")
        about = rect(state["about"])
        aw, ah = about[2] - about[0], about[3] - about[1]
        cw, ch = clock[2] - clock[0], clock[3] - clock[1]
        expected = (max(0, clock[0] + int((cw - aw) / 2)), max(0, clock[1] + int((ch - ah) / 2)))
        assert_eq(about[:2], expected, "centred placement")
        # The clock ticks behind it: the seconds' last digit keeps changing.
        sl = (clock[0] + WIDE.cells[5][0] + GLYPH_W // 2, clock[1] + WIDE.cells[5][1] + GLYPH_H // 2)
        seen = set()
        for _ in range(6):
            seen.add(pixels([sl])[0])
            pause(0.15)
        assert len(seen) >= 2, seen
        # The link label: blue and underlined, red under the pointer; its
        # right-button menu copies the address as Unicode text.
        link = rect(state["about_link"])
        row = [(x, link[3] - 2) for x in range(link[0], link[2])]
        assert "0000FF" in pixels(row), "the blue underline"
        xdo("mousemove", str(link[0] + 3), str((link[1] + link[3]) // 2))
        pause(0.4)
        assert "FF0000" in pixels(row), "the red hover underline"
        xdo("click", "3")
        pause(0.5)
        screenshot("link-menu.png")
        xdo("key", "c")
        pause(0.3)
        assert_eq(wine(PROBE, "clipboard").stdout.decode().strip(), "https://horolune.example.org/",
                  "copied address")
        assert_eq(probe_state()["about_visible"], "1", "About window after the copy")
        xdo("mousemove", str(ok_centre(state)[0]), str(ok_centre(state)[1]))
        pause(0.2)
        # Esc does nothing; Enter on OK closes.
        xdo("key", "Escape")
        pause(0.5)
        assert_eq(probe_state()["about_visible"], "1", "About window after Esc")
        xdo("key", "Return")
        state = wait_for(lambda s: s.get("about_visible") == "0", what="Enter to close")
        assert_eq(state["enabled"], "1", "clock enabled again")
        # Again: it opens where it was, and the OK button closes it.
        open_menu(state, WIDE)
        xdo("key", "a")
        state = wait_for(lambda s: s.get("about_visible") == "1", what="the second showing")
        assert_eq(rect(state["about"])[:2], expected, "second showing's position")
        ok = rect(state["about_ok"])
        xdo("mousemove", str((ok[0] + ok[2]) // 2), str((ok[1] + ok[3]) // 2))
        pause(0.2)
        xdo("click", "1")
        wait_for(lambda s: s.get("about_visible") == "0", what="OK to close")
    finally:
        app.kill()


def scenario_start_minimized():
    # Started minimized (a shortcut set to run minimized): nothing is read or
    # shown until the first restore, and a close then keeps config.txt as it was.
    before = config(70, 90)
    app = App("start-minimized", before)
    app.process = subprocess.Popen(["wine", "start", "/min", "horolune-lite.exe"], cwd=app.folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        state = wait_for(lambda s: s.get("iconic") == "1", what="the minimized clock")
        pause(1.5)
        state = probe_state()
        assert_eq(state["title"], "Horolune Lite", "title before the first restore")
        wine(PROBE, "restore")
        state = wait_for(lambda s: s.get("iconic") == "0" and s.get("visible") == "1",
                         what="the first restore")
        assert_eq(rect(state["clock"]), (70, 90, 70 + WIDE.width, 90 + WIDE.height), "position")
        assert_eq(state["title"], "Horolune Lite", "title after the restore")
    finally:
        app.kill()


def mask_skin_settings(shipped):
    """The shipped settings naming the default skins' mask versions, as a
    player of the earlier default skins has them."""
    settings = subprocess.run([os.path.join(ROOT, "tools", "mask-skin-settings.sh")],
                              input=shipped, stdout=subprocess.PIPE, check=True).stdout
    assert b"region.bmp" in settings, settings
    return settings


def settled_start(app):
    """Starts app and gives the state half a second after its window showed."""
    app.start()
    pause(0.5)
    return probe_state()


def scenario_new_user():
    # The shipped files copied into an empty folder, as a new user would: the
    # day skin's pictures with alpha and no mask, a window drawn per pixel
    # whose shape is the whole background.
    app = App("new-user", default=True)
    try:
        state = settled_start(app)
        assert_eq(state["box"], "0", "error box")
        assert_eq(state["layered"], "per-pixel", "the shipped skin has alpha")
        left, top, right, bottom = rect(state["clock"])
        assert_eq(rect(state["shape_bounds"]), (0, 0, right - left, bottom - top),
                  "the shape of a face with alpha and no mask")
        screenshot("new-user.png")
    finally:
        app.kill()
    # The same skins with the settings of a player of the earlier default
    # skins, which name the mask versions: an ordinary window cut by the mask.
    mask_settings = mask_skin_settings(app.config_bytes())
    with open(app.config_path, "wb") as f:
        f.write(mask_settings)
    try:
        state = settled_start(app)
        assert_eq(state["box"], "0", "error box with the mask versions")
        assert_eq(state["layered"], "none", "the mask versions make an ordinary window")
        assert_eq(rect(state["clock"])[2:], (right, bottom), "the same window")
        assert int(state["shape_count"]) > 1, f"the mask's outline: {state}"
        screenshot("new-user-mask.png")
    finally:
        app.kill()


# --- On a 192-dpi screen ------------------------------------------------------------
# The automatic zoom is 200 there: every skin pixel is a 2 x 2 square of screen
# pixels, and every position (the window's, the pointer's, the saved one) is
# in screen pixels.


def doubled(rects):
    return [tuple(2 * v for v in r) for r in rects]


def face_pixel_1x(skin, x, y, digits):
    """The colour the 1x face has at skin pixel (x, y): a glyph's colour inside
    the hour and minute cells (its key-coloured corner lets the background
    through), the grey background elsewhere. digits: the four shown."""
    for (cx, cy), d in zip(skin.cells[:4], digits):
        if cx <= x < cx + GLYPH_W and cy <= y < cy + GLYPH_H:
            if x == cx and y == cy + GLYPH_H - 1:
                return "808080"
            r, g, b = digit_color(d)
            return f"{r:02X}{g:02X}{b:02X}"
    return "808080"


def check_face_doubled(left, top, skin):
    """The window's pixels around the hour and minute glyphs are the 1x face's
    pixels, each repeated as a 2 x 2 square."""
    spots = []
    for cx, cy in skin.cells[:4]:
        for x, y in ((cx - 1, cy), (cx, cy), (cx + 1, cy + 1), (cx + GLYPH_W - 1, cy + GLYPH_H - 1),
                     (cx + GLYPH_W, cy + GLYPH_H - 1), (cx, cy + GLYPH_H - 1), (cx + 4, cy - 1)):
            spots.append((x, y))
    points = [(left + 2 * x + dx, top + 2 * y + dy) for x, y in spots for dy in (0, 1) for dx in (0, 1)]
    def shown_digits():
        w = world_now()
        return [w["hour"] // 10, w["hour"] % 10, w["minute"] // 10, w["minute"] % 10]

    for _ in range(3):
        digits = shown_digits()
        shown = pixels(points)
        expected = [face_pixel_1x(skin, x, y, digits) for x, y in spots for _ in range(4)]
        if shown == expected and shown_digits() == digits:
            return
    bad = [(spots[i // 4], shown[i], expected[i]) for i in range(len(shown)) if shown[i] != expected[i]]
    raise AssertionError(f"face not the 1x face doubled at (skin pixel, shown, 1x): {bad[:8]}")


def scenario_hidpi_face_hint_drag():
    app = App("hidpi-face", config(40, 50))
    state = app.start()
    try:
        assert_eq(state["system_dpi"], "192", "the prefix's DPI")
        assert_eq(rect(state["clock"]), (40, 50, 40 + 2 * WIDE.width, 50 + 2 * WIDE.height),
                  "window rectangle at 200 %")
        assert_eq(shape_of(state), doubled([(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)]),
                  "shape at 200 %")
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 2)
        check_face_doubled(40, 50, WIDE)
        screenshot("hidpi-start.png")

        # The hint beside the pointer, 6 and 1 skin pixels off it, its text
        # at the screen's size.
        focus_clock(state, WIDE)
        # Off the face first: under Wine a move that lands on the hint stays
        # with the hint's window and the hint does not follow.
        xdo("mousemove", "5", "700")
        wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
        x, y = face_point(state, WIDE, 200, 30, zoom=2)
        xdo("mousemove", str(x), str(y))
        state = wait_for(lambda s: s.get("hint_visible") == "1" and rect(s["hint"])[:2] == (x + 12, y - 2),
                         what="the hint beside the pointer")
        hint = rect(state["hint"])
        assert_eq(hint[3] - hint[1], 30, "hint height")
        assert state["hint_text"] in (hint_text(world_now(1)), hint_text(world_now())), state["hint_text"]
        screenshot("hidpi-hint.png")

        # A drag moves the window by the pointer's distance in screen pixels.
        state = drag(x, y, 15, 10, (100, 90))
        assert_eq(rect(state["clock"])[2:], (100 + 840, 90 + 128), "size after the drag")
    finally:
        app.kill()


def scenario_hidpi_menu_and_restart():
    app = App("hidpi-menu", config(60, 80))
    state = app.start()
    try:
        big = (60, 80, 60 + 840, 80 + 128)
        assert_eq(rect(state["clock"]), big, "window rectangle at 200 %")
        assert_eq(state["topmost"], "0", "on top at the start")
        # The zoom submenu: 100 % keeps the top-left, then automatic again.
        open_menu(state, WIDE)
        xdo("key", "z")
        pause(0.4)
        screenshot("hidpi-zoom-menu.png")
        xdo("key", "1")
        state = wait_for(lambda s: rect(s["clock"]) == (60, 80, 60 + 420, 80 + 64), timeout=4,
                         what="the clock at 100 %")
        assert_eq(shape_of(state), [(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)], "shape at 100 %")
        read_digits(60, 80, WIDE.cells, 1)
        open_menu(state, WIDE)
        xdo("key", "z")
        pause(0.3)
        xdo("key", "a")
        state = wait_for(lambda s: rect(s["clock"]) == big, timeout=4, what="the automatic zoom")

        # The About window at the screen's scale: its OK button, 72 x 25 at
        # 96 dpi, is twice that.
        open_menu(state, WIDE)
        xdo("key", "a")
        about = wait_for(lambda s: s.get("about_visible") == "1", what="the About window")
        ok = rect(about["about_ok"])
        assert_eq((ok[2] - ok[0], ok[3] - ok[1]), (144, 50), "OK button at 200 %")
        screenshot("hidpi-about.png")
        xdo("mousemove", str((ok[0] + ok[2]) // 2), str((ok[1] + ok[3]) // 2))
        pause(0.2)
        xdo("click", "1")
        state = wait_for(lambda s: s.get("about_visible") == "0", what="OK to close")

        # Always on top, on and off again.
        for expected in ("1", "0"):
            open_menu(state, WIDE)
            xdo("key", "t")
            state = wait_for(lambda s: s.get("topmost") == expected, timeout=3,
                             what=f"topmost={expected}")

        # The second skin at the same zoom.
        open_menu(state, WIDE)
        xdo("key", "s")
        pause(0.3)
        xdo("key", "Down", "Return")
        small = (60, 80, 60 + 2 * SMALL.width, 80 + 2 * SMALL.height)
        state = wait_for(lambda s: rect(s["clock"]) == small, timeout=4, what="the second skin at 200 %")
        assert_eq(rect(state["shape_bounds"]), (0, 0, 360, 200), "second skin's shape")

        # Closed and started again: the same screen pixels, twice.
        open_menu(state, SMALL)
        xdo("key", "c")
        app.wait_exit()
        for run in range(2):
            saved = settings_of(app)
            assert_eq((saved["Position"]["X"], saved["Position"]["Y"]), ("60", "80"),
                      f"saved position, run {run + 1}")
            assert_eq(saved["SkinList"]["CurrentSkin"], "1", "saved skin")
            assert_eq(saved.get("Display"), {"Zoom": "0", "AlwaysOnTop": "0", "Opacity": "100"},
                      "display settings")
            state = app.start()
            assert_eq(rect(state["clock"]), small, f"window after restart {run + 1}")
            focus_clock(state, SMALL)
            xdo("key", "alt+F4")
            app.wait_exit()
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
    raise AssertionError(f"reg query printed no value: {done.stdout!r}")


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
        assert value is not None, "no Run value after the choice"
        assert_eq((value[0], value[1].lower()), (ours[0], ours[1].lower()), "the Run value")
        # Chosen again while checked: the value goes.
        open_menu(state, WIDE)
        xdo("key", "l")
        pause(0.5)
        assert_eq(run_value(), None, "the Run value after the second choice")
        # A value of another copy shows unchecked; the choice points it here.
        wine("reg", "add", RUN_KEY, "/v", "Horolune Lite", "/t", "REG_SZ", "/d",
             '"C:\\Old\\horolune-lite.exe"', "/f")
        assert_eq(run_value(), ("REG_SZ", '"C:\\Old\\horolune-lite.exe"'), "the old copy's value")
        open_menu(state, WIDE)
        xdo("key", "l")
        pause(0.5)
        value = run_value()
        assert value is not None, "no Run value after pointing it here"
        assert_eq((value[0], value[1].lower()), (ours[0], ours[1].lower()), "the value pointed here")
        focus_clock(state, WIDE)
        xdo("key", "alt+F4")
        app.wait_exit()
    finally:
        app.kill()
        wine("reg", "delete", RUN_KEY, "/v", "Horolune Lite", "/f")


def scenario_opacity():
    app = App("opacity", config(40, 50))
    state = app.start()
    try:
        assert_eq(state["alpha"], "255", "opaque at the start")
        shape = state["shape"]
        # 不透明度(&O), then its second item, 80 %.
        open_menu(state, WIDE)
        xdo("key", "o")
        pause(0.3)
        screenshot("opacity-menu.png")
        xdo("key", "Down", "Return")
        state = wait_for(lambda s: s.get("alpha") == "204", timeout=3, what="the alpha of 80 %")
        assert_eq(state["shape"], shape, "the shape of the layered window")
        # The ticks still reach the screen (Xvfb has no compositing manager,
        # so the screen shows the window's own pixels).
        pause(0.5)
        read_digits(40, 50, WIDE.cells, 1)
        pause(3)
        read_digits(40, 50, WIDE.cells, 1)
        screenshot("opacity-80.png")
        focus_clock(state, WIDE)
        xdo("key", "alt+F4")
        app.wait_exit()
        assert_eq(settings_of(app)["Display"].get("Opacity"), "80", "the saved opacity")
        # The next start is at 80 % from the first showing on.
        state = app.start()
        assert_eq(state["alpha"], "204", "the alpha at the next start")
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 1)
        # Back to 100 %: an ordinary window again.
        open_menu(state, WIDE)
        xdo("key", "o")
        pause(0.3)
        xdo("key", "Return")
        state = wait_for(lambda s: s.get("alpha") == "255", timeout=3, what="opaque again")
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 1)
    finally:
        app.kill()


# --- Faces with alpha ------------------------------------------------------------------


def grab(name):
    """A screenshot of the root window, as a function of (x, y) giving (r, g, b)."""
    screenshot(name)
    path = os.path.join(WORK, name)
    width = int(subprocess.run(["identify", "-format", "%w", path], capture_output=True, text=True,
                               timeout=30).stdout)
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          timeout=30).stdout
    return lambda x, y: tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])


class Backdrop:
    """A window of a smooth gradient over the whole screen, under the clock
    started after it, so that blending shows against something that is
    neither black nor one colour, with a compositing manager or without."""

    def __init__(self):
        self.path = os.path.join(WORK, "backdrop.png")
        subprocess.run(["convert", "-size", "1280x800", "gradient:#2050a0-#c08030", self.path],
                       check=True, timeout=30)
        self.process = subprocess.Popen(["display", "-geometry", "+0+0", "-immutable", self.path],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pause(1.5)

    def close(self):
        self.process.kill()
        self.process.wait()


def glass_expected(behind, alpha, opacity, composited):
    """The screen colour of a GLASS pixel of straight alpha over behind.
    A compositing manager blends the premultiplied pixel, times the window's
    constant alpha, over what is behind. Without one Wine gives the window an
    X shape of the pixels whose alpha is not 0 and shows them premultiplied
    and times the constant alpha, over black: the translucent edge is dark."""
    c = AlphaSkin.COLOUR
    if composited:
        a = alpha * opacity / 255 / 255
        return tuple(c[k] * a + behind[k] * (1 - a) for k in range(3))
    if alpha == 0:
        return behind
    return tuple(c[k] * alpha / 255 * opacity / 255 for k in range(3))


def check_glass(state, behind, composited, opacity=255, name="glass.png"):
    shot = grab(name)
    left, top, _, _ = rect(state["clock"])
    y = top + 52  # below the digits and the gauge
    for l, r, alpha in AlphaSkin.BANDS + [(40, 50, 255)]:
        x = left + (l + r) // 2
        want = glass_expected(behind(x, y), alpha, opacity, composited)
        got = shot(x, y)
        if max(abs(got[k] - want[k]) for k in range(3)) > 4:
            raise AssertionError(f"alpha {alpha} at {opacity}/255, composited {composited}: "
                                 f"expected {tuple(round(v) for v in want)}, got {got}")
    return shot


def read_shot_digits(state, skin):
    """The hour and minute digits read off a screenshot (GetPixel does not see
    what a layered window shows)."""
    left, top, _, _ = rect(state["clock"])

    def read(points):
        shot = grab("digits.png")
        return ["%02X%02X%02X" % shot(x, y) for x, y in points]

    read_digits(left, top, skin.cells, 1, read)


def choose_submenu_item(state, skin, key, downs):
    """Opens the menu over skin, its submenu of key, and the item downs below
    the first."""
    open_menu(state, skin)
    xdo("key", key)
    pause(0.3)
    xdo("key", *(["Down"] * downs), "Return")


def choose_opacity(state, skin, downs):
    choose_submenu_item(state, skin, "o", downs)
    pause(0.5)


def choose_skin(state, skin, downs):
    choose_submenu_item(state, skin, "s", downs)


def check_glass_hover_and_drag(state):
    """The hint over an opaque pixel of GLASS at (300, 200), none over alpha 64
    (the pointer counts as over the clock only where the alpha reaches half),
    and a drag from the opaque pixel to (340, 260). Gives the state there."""
    x, y = face_point(state, GLASS, 180, 30)
    xdo("mousemove", str(x), str(y))
    wait_for(lambda s: s.get("hint_visible") == "1", what="the hint over an opaque pixel")
    left, top, _, _ = rect(state["clock"])
    xdo("mousemove", str(left + 17), str(top + 30))
    wait_for(lambda s: s.get("hint_visible") == "0", what="no hint over alpha 64")

    state = drag(x, y, 10, 15, (340, 260))
    pause(0.3)
    return state


def scenario_alpha_face():
    backdrop = Backdrop()
    compositor = None
    app = App("alpha", config(300, 200, skins=(GLASS, SMALL)), skins=(GLASS, SMALL))
    try:
        behind = grab("alpha-behind.png")
        state = app.start()
        assert_eq(state["layered"], "per-pixel", "a face with alpha")
        assert_eq(rect(state["shape_bounds"]), (0, 0, GLASS.width, GLASS.height),
                  "the shape of a face with alpha and no mask")
        pause(0.5)
        check_glass(state, behind, composited=False, name="alpha-no-compositor.png")
        read_shot_digits(state, GLASS)

        state = check_glass_hover_and_drag(state)
        check_glass(state, behind, composited=False, name="alpha-dragged.png")

        # A right-click on an opaque pixel opens the menu: 80 % keeps the
        # per-pixel alpha, with the opacity as the constant alpha.
        choose_opacity(state, GLASS, 1)
        state = wait_for(lambda s: s.get("layered") == "per-pixel", timeout=3, what="per-pixel")
        check_glass(state, behind, composited=False, opacity=204, name="alpha-80.png")

        # The mask skin: a window with a constant alpha; back: per-pixel again.
        choose_skin(state, GLASS, 1)
        state = wait_for(lambda s: s.get("layered") == "constant", timeout=4,
                         what="the mask skin at 80 %")
        assert_eq(state["alpha"], "204", "the mask skin's constant alpha")
        choose_skin(state, SMALL, 0)
        state = wait_for(lambda s: s.get("layered") == "per-pixel", timeout=4,
                         what="the face with alpha again")
        pause(0.3)
        check_glass(state, behind, composited=False, opacity=204, name="alpha-again.png")
        app.kill()

        # With a compositing manager Wine gives the window an ARGB visual: the
        # pixels are blended over what is behind.
        if shutil.which("picom") is None:
            raise AssertionError("picom is not installed (tools/windows-deps.sh)")
        compositor = subprocess.Popen(["picom", "--backend", "xrender", "--config", "/dev/null"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pause(1.5)
        behind = grab("alpha-behind-composited.png")
        state = app.start()
        pause(0.5)
        check_glass(state, behind, composited=True, name="alpha-composited.png")
        read_shot_digits(state, GLASS)
        state = check_glass_hover_and_drag(state)
        check_glass(state, behind, composited=True, name="alpha-composited-dragged.png")
        choose_opacity(state, GLASS, 1)
        pause(0.3)
        check_glass(state, behind, composited=True, opacity=204, name="alpha-composited-80.png")
        # The compositing manager goes: Wine falls back to the shape at once.
        compositor.kill()
        compositor.wait()
        compositor = None
        pause(1)
        check_glass(state, behind, composited=False, opacity=204, name="alpha-compositor-gone.png")
    finally:
        app.kill()
        if compositor is not None:
            compositor.kill()
            compositor.wait()
        backdrop.close()


def clock_windows():
    """Every clock window, top of the stacking first, as dicts; and the
    foreground window."""
    rows, foreground = [], None
    for line in wine(PROBE, "clocks").stdout.decode().splitlines():
        key, _, value = line.strip().partition("=")
        if key == "clock":
            f = value.split()
            rows.append(dict(hwnd=f[0], pid=f[1], visible=f[2], iconic=f[3],
                             rect=tuple(int(v) for v in f[4:8])))
        elif key == "foreground":
            foreground = value
    return rows, foreground


def wait_clocks(predicate, what, timeout=8.0):
    end = time.time() + timeout
    while True:
        rows, foreground = clock_windows()
        if predicate(rows, foreground):
            return rows, foreground
        if time.time() > end:
            raise AssertionError(f"timed out waiting for {what}; clocks {rows}, foreground {foreground}")
        pause(0.2)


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
        assert_eq(status, 0, "second start's exit status")
        assert took < 20, f"the second start took {took:.1f} s"
        rows, foreground = wait_clocks(lambda r, f: r[0]["hwnd"] == mine and f == mine,
                                       "the running clock in front and active", timeout=3)
        assert_eq(len(rows), 2, "clocks after the second start (the first and the copy)")
        # On the screen too: its digits show where the copy covered them.
        read_digits(80, 100, SMALL.cells, 1)
        screenshot("single-front.png")

        # Minimized, it is restored as from the taskbar: shown, titled.
        wine(PROBE, "minimize")  # the clock on top: the first
        wait_clocks(lambda r, f: any(c["hwnd"] == mine and c["iconic"] == "1" for c in r),
                    "the first clock minimized")
        state = wait_for(lambda s: s.get("title") not in (None, "Horolune Lite"),
                         what="the minimized title", timeout=4)
        status, _ = second_start(first)
        assert_eq(status, 0, "second start's exit status, minimized")
        rows, foreground = wait_clocks(
            lambda r, f: r[0]["hwnd"] == mine and r[0]["iconic"] == "0" and r[0]["visible"] == "1"
            and f == mine, "the minimized clock restored, in front and active")
        assert_eq(len(rows), 2, "clocks after the restore")
        assert_eq(rows[0]["rect"][:2], (80, 100), "the restored clock's position")
        state = probe_state()  # the top clock's state: the first's
        assert_eq(state["title"], "Horolune Lite", "title after the restore")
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


# --- Display choices saved in config.txt ----------------------------------------------
# Each start below is a fresh run of the program with a [Display] section
# already saved, over the shipped skins as a new user has them (the day skin
# with alpha: a layered window drawn per pixel) and over their mask versions
# (an ordinary window cut by the mask, a constant alpha below 100 %). The
# window must come up as it was left: position, size, the face drawn at this
# moment, on top, the opacity and the zoom in effect, and their check marks.

# The native horolune, whose `face` draws what the window must show.
CLI = os.environ.get("HOROLUNE_CLI", os.path.join(ROOT, "build", "debug", "bin", "horolune"))
SHIPPED_AT = (120, 64)  # the shipped settings' position
SHIPPED_SIZE = (256, 80)  # the day skin's window at 100 %, with or without its mask
COVER = (255, 0, 255)  # horolune-probe cover's colour
ZOOM_ITEMS = [0, 100, 150, 200, 300]  # the zoom submenu, top to bottom (0: automatic)
OPACITY_ITEMS = [100, 80, 60]  # the opacity submenu
ON_TOP_ITEM = 3  # 常に手前に表示, the fourth item of the menu


class SavedDisplay:
    """A [Display] section as saved (keys missing from it are not written),
    and what a start with it must show."""

    def __init__(self, name, keys, zoom=100, opacity=100, on_top=False):
        self.name, self.keys = name, keys
        self.zoom, self.opacity, self.on_top = zoom, opacity, on_top

    @property
    def zoom_choice(self):
        return int(self.keys.get("Zoom", "0"))

    def size(self):
        return tuple(v * self.zoom // 100 for v in SHIPPED_SIZE)


SAVED_DISPLAYS = [
    SavedDisplay("none", {}),
    SavedDisplay("on-top", {"AlwaysOnTop": "1"}, on_top=True),
    SavedDisplay("opacity-80", {"Opacity": "80"}, opacity=80),
    SavedDisplay("zoom-150", {"Zoom": "150"}, zoom=150),
    SavedDisplay("zoom-300", {"Zoom": "300"}, zoom=300),
    # As the program writes them: all three keys.
    SavedDisplay("on-top-60-200", {"Zoom": "200", "AlwaysOnTop": "1", "Opacity": "60"},
                 zoom=200, opacity=60, on_top=True),
    SavedDisplay("on-top-80-150", {"Zoom": "150", "AlwaysOnTop": "1", "Opacity": "80"},
                 zoom=150, opacity=80, on_top=True),
    SavedDisplay("60-200", {"Zoom": "200", "AlwaysOnTop": "0", "Opacity": "60"}, zoom=200, opacity=60),
]


def shipped_app(name, mask, display=None):
    """The shipped files in a fresh folder, the skins' mask versions when
    mask, with display's [Display] section saved at the end of config.txt."""
    app = App(name, default=True)
    data = app.config_bytes()
    if mask:
        data = mask_skin_settings(data)
    if display is not None and display.keys:
        data += b"\r\n[Display]\r\n" + b"".join(f"{k}={v}\r\n".encode() for k, v in display.keys.items())
    with open(app.config_path, "wb") as f:
        f.write(data)
    return app


class WindowManager:
    """openbox on the test display while a scenario runs. Without a window
    manager Wine stacks the X windows of one process only: a window of
    another program brought forward covers a clock on top, although Windows'
    own order has the clock above it."""

    def __init__(self):
        self.process = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pause(1)

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def magick(*args):
    return subprocess.run(["convert", *args], check=True, capture_output=True, timeout=30).stdout


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ by more than a few
    levels in some channel (the blending's rounding)."""
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", "2%", a, b, "null:"],
                          capture_output=True, text=True, timeout=30)
    return int(float(done.stderr.split()[0]))


def expected_faces(app, zoom, since, until, opacity):
    """`horolune face` of app's settings at zoom, one picture for each world
    second from since to until (datetimes, UTC as the prefix's local time), as
    Wine shows it on Xvfb over the black root: without a compositing manager a
    window drawn per pixel shows its premultiplied pixels times its opacity,
    and a window with a constant alpha shows its pixels as they are."""
    first = int((since - EPOCH).total_seconds() * 1000) // 40
    last = int((until - EPOCH).total_seconds() * 1000) // 40
    faces = []
    for k in range(first, last + 1):
        at = EPOCH + datetime.timedelta(milliseconds=40 * k + 20)
        path = os.path.join(WORK, f"expected-{len(faces)}.png")
        subprocess.run([CLI, "face", app.config_path, "--zoom", str(zoom), "--at",
                        at.strftime("%Y-%m-%d %H:%M:%S.%f")[:-3], "-o", path], check=True, timeout=30)
        magick(path, "-background", "black", "-alpha", "remove", "-alpha", "off",
               "-evaluate", "multiply", str(opacity / 255), path)
        faces.append(path)
    return faces


def window_shot(name, state):
    """A screenshot of the clock window's rectangle, as a PNG path."""
    screenshot(name)
    left, top, right, bottom = rect(state["clock"])
    path = os.path.join(WORK, "window-" + name)
    magick(os.path.join(WORK, name), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
           path)
    return path


def check_face_now(app, state, zoom, opacity, name):
    """The window shows the face its settings draw at this moment, pixel for
    pixel: the world time's digits, the gauge and the skin, at zoom. A tick
    draws every 50 ms and the screenshot takes a while, so the face of any
    world second of that span will do."""
    xdo("mousemove", "5", "700")  # no hint over the face
    pause(0.3)
    for _ in range(3):
        since = datetime.datetime.utcnow() - datetime.timedelta(milliseconds=200)
        shot = window_shot(name, state)
        faces = expected_faces(app, zoom, since, datetime.datetime.utcnow(), opacity)
        best = min(differing_pixels(shot, f) for f in faces)
        if best == 0:
            return
    raise AssertionError(f"{name}: {best} pixels differ from the face of this moment")


def magenta_pixels(path):
    return int(float(magick(path, "-fill", "black", "+opaque", "#FF00FF", "-fill", "white", "-opaque",
                            "#FF00FF", "-format", "%[fx:mean*w*h]", "info:").decode()))


def check_cover(app, state, zoom, on_top, name):
    """Another program's window brought forward over the clock: a clock on
    top stays above it, with the cover showing only where the face is fully
    transparent or cut off; any other clock goes under it."""
    left, top, right, bottom = rect(state["clock"])
    cover = subprocess.Popen(["wine", PROBE, "cover", str(left - 20), str(top - 20), str(right + 20),
                              str(bottom + 20)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        covered = wait_for(lambda s: "HoroluneProbeCover" in s.get("stack", ""), what="the cover")
        order = covered["stack"].split()
        assert_eq(order.index("HoroluneClock") < order.index("HoroluneProbeCover"), on_top,
                  "the clock above the cover in Windows' order")
        pause(0.5)
        shot = window_shot(name, state)
        if on_top:
            face = os.path.join(WORK, "expected-cover.png")
            subprocess.run([CLI, "face", app.config_path, "--zoom", str(zoom), "-o", face], check=True,
                           timeout=30)
            # Pixels of alpha 0: outside the mask's shape, or see-through.
            clear = int(float(magick(face, "-alpha", "extract", "-threshold", "0", "-negate", "-format",
                                     "%[fx:mean*w*h]", "info:").decode()))
            assert_eq(magenta_pixels(shot), clear, "cover pixels showing through the clock on top")
        else:
            assert_eq(magenta_pixels(shot), (right - left) * (bottom - top), "cover pixels over the clock")
    finally:
        cover.kill()
        cover.wait()
        wine("taskkill", "/f", "/im", "horolune-probe.exe")
        wait_for(lambda s: "HoroluneProbeCover" not in s.get("stack", ""), what="the cover to go")


def menu_marks(shot, menu, item_height, border, scale):
    """The items of an open menu with a check mark or a radio dot: the
    positions, top first, whose row has ink left of its text. scale: the
    screen's, 1 at 96 dpi."""
    left, top, right, bottom = menu
    marked = set()
    for y in range(top + border, bottom - border):
        row = [shot(x, y) for x in range(left + border, right - border)]
        ground = max(set(row), key=row.count)  # the row's colour, highlighted or not
        if any(max(abs(a - b) for a, b in zip(shot(x, y), ground)) > 60
               for x in range(left + 4 * scale, left + 14 * scale)):
            marked.add((y - top - border) // item_height)
    return marked


def submenu_open(key):
    """Opens the submenu of key of the open menu; gives the open menus'
    rectangles, the submenu's first."""
    xdo("key", key)
    menus = wait_for(lambda s: len(s.get("menus", "").split(";")) == 2, timeout=3,
                     what=f"the submenu of {key}")
    return [rect(r) for r in menus["menus"].split(";")]


def check_menu_marks(state, display, name):
    """The menu's marks show the saved choices: the zoom choice, the opacity
    and on top."""
    open_menu(state, None)
    zoom_menus = submenu_open("z")
    zoom_shot = grab(f"{name}-zoom-menu.png")
    xdo("key", "Escape")
    pause(0.3)
    opacity_menus = submenu_open("o")
    opacity_shot = grab(f"{name}-opacity-menu.png")
    xdo("key", "Escape", "Escape")
    wait_for(lambda s: s.get("menu_visible") == "0", timeout=3, what="the menu to close")
    # Rows of one height within a frame: the two submenus of 5 and 3 items
    # give both.
    zoom_height = zoom_menus[0][3] - zoom_menus[0][1]
    opacity_height = opacity_menus[0][3] - opacity_menus[0][1]
    item_height = (zoom_height - opacity_height) // 2
    border = (opacity_height - 3 * item_height) // 2
    scale = int(state["system_dpi"]) // 96
    assert_eq(menu_marks(zoom_shot, zoom_menus[0], item_height, border, scale),
              {ZOOM_ITEMS.index(display.zoom_choice)}, "the zoom submenu's mark")
    assert_eq(menu_marks(opacity_shot, opacity_menus[0], item_height, border, scale),
              {OPACITY_ITEMS.index(display.opacity)}, "the opacity submenu's mark")
    main = {i for i in menu_marks(zoom_shot, zoom_menus[1], item_height, border, scale)
            if i <= ON_TOP_ITEM + 1}
    assert_eq(main, {ON_TOP_ITEM} if display.on_top else set(), "the menu's marks")


def check_display_start(app, state, display, mask, name, at=SHIPPED_AT):
    """A start with display saved shows the clock as it was left."""
    width, height = display.size()
    assert_eq(rect(state["clock"]), (at[0], at[1], at[0] + width, at[1] + height), "window rectangle")
    assert_eq(state["box"], "0", "error box")
    assert_eq(state["topmost"], "1" if display.on_top else "0", "on top")
    if mask:
        assert_eq(state["layered"], "constant" if display.opacity < 100 else "none", "the mask's window")
        assert_eq(state["alpha"], str(round(display.opacity * 255 / 100)), "the window's alpha")
        assert int(state["shape_count"]) > 1, f"the mask's outline: {state}"
    else:
        assert_eq(state["layered"], "per-pixel", "a face with alpha")
        assert_eq(rect(state["shape_bounds"]), (0, 0, width, height), "the shape of a face with alpha")
    # Xvfb has no compositing manager: a constant alpha does not show, the
    # per-pixel window's does.
    shown = 255 if mask else round(display.opacity * 255 / 100)
    check_face_now(app, state, display.zoom, shown, f"{name}.png")
    check_cover(app, state, display.zoom, display.on_top, f"{name}-covered.png")
    check_menu_marks(state, display, name)


# On a 192-dpi screen, where the automatic zoom is 200.
HIDPI_SAVED_DISPLAYS = [
    SavedDisplay("none", {}, zoom=200),
    SavedDisplay("zoom-100", {"Zoom": "100"}, zoom=100),
    SavedDisplay("on-top-60-automatic", {"Zoom": "0", "AlwaysOnTop": "1", "Opacity": "60"},
                 zoom=200, opacity=60, on_top=True),
]


def run_saved_displays(mask, displays=SAVED_DISPLAYS, kind=""):
    kind += "mask" if mask else "alpha"
    wm = WindowManager()
    try:
        for display in displays:
            name = f"saved-{kind}-{display.name}"
            app = shipped_app(name, mask, display)
            try:
                state = settled_start(app)
                check_display_start(app, state, display, mask, name)
            except AssertionError as e:
                raise AssertionError(f"{display.name}: {e}") from e
            finally:
                app.kill()
    finally:
        wm.close()


def scenario_saved_display_alpha():
    run_saved_displays(mask=False)


def scenario_saved_display_mask():
    run_saved_displays(mask=True)


def scenario_hidpi_saved_display():
    for mask in (False, True):
        run_saved_displays(mask, HIDPI_SAVED_DISPLAYS, "hidpi-")


def scenario_saved_display_minimized():
    # Started minimized, the settings are read at the first restore.
    display = SAVED_DISPLAYS[5]
    wm = WindowManager()
    try:
        for mask in (False, True):
            name = f"saved-minimized-{'mask' if mask else 'alpha'}"
            app = shipped_app(name, mask, display)
            app.process = subprocess.Popen(["wine", "start", "/min", "horolune-lite.exe"], cwd=app.folder,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda s: s.get("iconic") == "1", what="the minimized clock")
                wine(PROBE, "restore")
                wait_for(lambda s: s.get("iconic") == "0" and s.get("visible") == "1",
                         what="the first restore")
                pause(0.5)
                check_display_start(app, probe_state(), display, mask, name)
            finally:
                app.kill()
    finally:
        wm.close()


def scenario_display_round_trip():
    # Chosen in the menu of a running clock, closed, started again: the same.
    display = SAVED_DISPLAYS[5]  # on top, 60 %, 200 %
    wm = WindowManager()
    try:
        for mask in (False, True):
            name = f"round-trip-{'mask' if mask else 'alpha'}"
            app = shipped_app(name, mask)
            try:
                state = settled_start(app)
                open_menu(state, None)
                xdo("key", "t")
                state = wait_for(lambda s: s.get("topmost") == "1", timeout=3, what="on top")
                choose_opacity(state, None, OPACITY_ITEMS.index(display.opacity))
                choose_submenu_item(state, None, "z", ZOOM_ITEMS.index(display.zoom))
                state = wait_for(lambda s: rect(s["clock"])[2:] == (SHIPPED_AT[0] + display.size()[0],
                                                                   SHIPPED_AT[1] + display.size()[1]),
                                 timeout=4, what="the clock at 200 %")
                # Dragged somewhere else too.
                moved = (SHIPPED_AT[0] + 40, SHIPPED_AT[1] + 32)
                state = drag(*menu_point(state, None), 10, 8, moved)
                pause(0.5)
                before = probe_state()
                check_display_start(app, before, display, mask, name + "-chosen", at=moved)
                open_menu(before, None)
                xdo("key", "c")
                app.wait_exit()
                saved = settings_of(app)
                assert_eq(saved["Display"], display.keys, "the saved display choices")
                assert_eq((saved["Position"]["X"], saved["Position"]["Y"]), tuple(map(str, moved)),
                          "the saved position")
                state = settled_start(app)
                for key in ("clock", "topmost", "layered", "alpha", "shape"):
                    assert_eq(state[key], before[key], f"{key} after the restart")
                check_display_start(app, state, display, mask, name + "-again", at=moved)
            finally:
                app.kill()
    finally:
        wm.close()


import planner_scenarios  # noqa: E402  (beside this file; uses the helpers above)

SCENARIOS = [
    ("start", scenario_start),
    ("interact", scenario_hover_drag_menu_minimize_hotkey),
    ("exit", scenario_exit_saves),
    ("missing-picture", scenario_missing_picture),
    ("read-only", scenario_read_only_settings),
    ("about", scenario_about),
    ("start-minimized", scenario_start_minimized),
    ("new-user", scenario_new_user),
    ("start-at-login", scenario_start_at_login),
    ("opacity", scenario_opacity),
    ("alpha-face", scenario_alpha_face),
    ("single-clock", scenario_single_clock),
    ("saved-display-alpha", scenario_saved_display_alpha),
    ("saved-display-mask", scenario_saved_display_mask),
    ("saved-display-minimized", scenario_saved_display_minimized),
    ("display-round-trip", scenario_display_round_trip),
    *planner_scenarios.SCENARIOS,
]
# Run in the 192-dpi prefix.
HIDPI_SCENARIOS = [
    ("hidpi-face", scenario_hidpi_face_hint_drag),
    ("hidpi-menu", scenario_hidpi_menu_and_restart),
    ("hidpi-saved-display", scenario_hidpi_saved_display),
    *planner_scenarios.HIDPI_SCENARIOS,
]


def main():
    global BIN, WORK, PROBE, EXE
    if sys.argv[1:] == ["--list"]:
        for name, _ in SCENARIOS:
            print(name, 96)
        for name, _ in HIDPI_SCENARIOS:
            print(name, 192)
        return 0
    if len(sys.argv) < 3:
        print("usage: e2e.py BIN_DIR WORK_DIR [scenario ...] | e2e.py --list", file=sys.stderr)
        return 2
    BIN, WORK = sys.argv[1], sys.argv[2]
    only = sys.argv[3:]
    known = [n for n, _ in SCENARIOS + HIDPI_SCENARIOS]
    unknown = [n for n in only if n not in known]
    if unknown:
        print(f"e2e.py: no scenario {' '.join(unknown)}; see e2e.py --list", file=sys.stderr)
        return 2
    PROBE = os.path.join(BIN, "horolune-probe.exe")
    EXE = os.path.join(BIN, "horolune-lite.exe")
    os.makedirs(WORK, exist_ok=True)
    os.environ["TZ"] = "UTC"
    prefixes = {"normal": os.environ["WINEPREFIX"], "hidpi": os.environ.get("HOROLUNE_HIDPI_PREFIX")}
    failed = []
    runs = [(n, r, "normal") for n, r in SCENARIOS] + [(n, r, "hidpi") for n, r in HIDPI_SCENARIOS]
    for name, run, prefix in runs:
        if only and name not in only:
            continue
        if prefixes[prefix] is None:
            print(f"[ SKIP ] {name}: no HOROLUNE_HIDPI_PREFIX", flush=True)
            failed.append(name)
            continue
        os.environ["WINEPREFIX"] = prefixes[prefix]
        t0 = time.time()
        try:
            run()
            print(f"[  OK  ] {name} ({time.time() - t0:.1f} s)", flush=True)
        except Exception as e:  # noqa: BLE001 - every failure is reported, then the next runs
            failed.append(name)
            screenshot(f"failed-{name}.png")
            print(f"[ FAIL ] {name} ({time.time() - t0:.1f} s): {type(e).__name__}: {e}", flush=True)
    if failed:
        print("failed: " + " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
