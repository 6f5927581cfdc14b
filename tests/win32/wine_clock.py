"""What the Windows program's end-to-end scenarios work with: the test skins
and their config.txt, Wine and horolune-probe.exe (which looks at the windows
from inside Wine), the program run in a folder of its own, the pointer and
the keys (xdotool), the menu, and the pictures the windows must show.
scenarios/*.py hold the scenarios, e2e.py runs them.
"""

import contextlib
import datetime
import os
import shutil
import subprocess
import tempfile
import time

from e2e_common import artifacts, commands
from e2e_common.checks import Checks, wait_until
from e2e_common.pictures import bmp24, png_rgba

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Set by e2e.py from the command line: the built programs' folder, the folder the
# scenarios write into, the probe and the program.
BIN = WORK = PROBE = EXE = None
# The checks of the scenario that runs; e2e.py gives each scenario new ones.
CHECKS = Checks()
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


# --- Checks ------------------------------------------------------------------------
# Every check of a scenario is reported, and its failures counted (CHECKS): a
# failed check does not end the scenario. Only a wait that runs out does
# (BrokenOff, after its own failed check), since what follows needs its state.


class BrokenOff(Exception):
    """The scenario cannot go on; its failed check is already reported."""


_prefixes = []


def _named(what):
    return ": ".join(_prefixes + [what])


@contextlib.contextmanager
def checks_named(prefix):
    """Names the checks made inside with prefix first (one case of several)."""
    _prefixes.append(prefix)
    try:
        yield
    finally:
        _prefixes.pop()


def expect(what, condition, detail):
    """A check that condition holds; detail (a text, or a callable giving one)
    says what was seen instead."""
    return CHECKS.expect(_named(what), condition, detail)


def expect_eq(what, actual, expected):
    return CHECKS.expect_eq(_named(what), actual, expected)


def fail(what, detail):
    CHECKS.fail(_named(what), detail)


def give_up(what, detail):
    """A failed check after which the scenario cannot go on."""
    fail(what, detail)
    raise BrokenOff(f"{_named(what)}: {detail() if callable(detail) else detail}")


def assert_eq(actual, expected, what):
    """expect_eq in the argument order of the scenarios written before it, and
    the scenario breaks off when it fails."""
    if not expect_eq(what, actual, expected):
        raise BrokenOff(what)


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def pause(seconds=0.25):
    time.sleep(seconds)


def wait_for(predicate, timeout=8.0, what="condition"):
    """The probe's state once predicate holds for it: asked timeout / 0.2
    times, 0.2 s apart. The count, not the clock, ends the wait: each answer
    is a Wine program's run, which on a loaded machine takes a second or more,
    and a wait that ended at a time could give up on the second answer, before
    the window had caught up with the input."""
    seen = []

    def holds():
        seen[:] = [probe_state()]
        return predicate(seen[0]) and seen[0]

    state = wait_until(holds, timeout, interval=0.2)
    if not state:
        give_up(f"waited for {what}", f"last state: {seen[0] if seen else None}")
    return state


def screenshot(name):
    artifacts.screenshot(os.path.join(WORK, name))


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
    if not skin.white(x, y):
        raise ValueError(f"({x}, {y}) is not on the face of {skin.folder}")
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


def changed_lines(before, after):
    a, b = before.split(b"\r\n"), after.split(b"\r\n")
    expect_eq("line count of config.txt", len(a), len(b))
    return {i: (x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y}


def check_saved(app, before, x, y, skin_index):
    after = app.config_bytes()
    changes = changed_lines(before, after)
    expected = {b"X=" + str(x).encode(), b"Y=" + str(y).encode(),
                b"CurrentSkin=" + str(skin_index).encode()}
    new_lines = {new for _, new in changes.values()}
    expect("only X, Y and CurrentSkin changed in config.txt",
           new_lines <= expected and all(k.split(b"=")[0] in (b"X", b"Y", b"CurrentSkin")
                                         for k, _ in changes.values()), changes)
    for line in expected:
        expect(f"{line.decode()} in config.txt", line in after.split(b"\r\n"), after)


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
            break
    expect_eq_any("the digits show the world time", shown, expect)


def expect_eq_any(what, actual, choices):
    return expect(what, actual in choices, lambda: f"got [{actual}], expected one of {choices}")


def mask_skin_settings(shipped):
    """The shipped settings naming the default skins' mask versions, as a
    player of the earlier default skins has them."""
    settings = subprocess.run([os.path.join(ROOT, "tools", "mask-skin-settings.sh")],
                              input=shipped, stdout=subprocess.PIPE, check=True).stdout
    expect("the mask versions' settings name region.bmp", b"region.bmp" in settings, settings)
    return settings


def settled_start(app):
    """Starts app and gives the state half a second after its window showed."""
    app.start()
    pause(0.5)
    return probe_state()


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


# --- Display choices saved in config.txt ----------------------------------------------
# Each start below is a fresh run of the program with a [Display] section
# already saved, over the shipped skins as a new user has them (the day skin
# with alpha: a layered window drawn per pixel) and over their mask versions
# (an ordinary window cut by the mask, a constant alpha below 100 %). The
# window must come up as it was left: position, size, the face drawn at this
# moment, on top, the opacity and the zoom in effect, and their check marks.

# The native horolune, whose `face` draws what the window must show.
CLI = os.environ.get("HOROLUNE_CLI", os.path.join(ROOT, "build", "debug", "bin", "horolune"))


def cli(*args):
    """Runs the native horolune (a sanitized build: its error output goes to
    the scenario's commands.log, where the reports are looked for); the
    scenario breaks off when it fails."""
    done = commands.run([CLI, *args], timeout=30)
    if done.returncode != 0:
        give_up(f"horolune {args[0]}", f"status {done.returncode}")
    return done.stdout
SHIPPED_AT = (120, 64)  # the shipped settings' position
SHIPPED_SIZE = (256, 80)  # the day skin's window at 100 %, with or without its mask
COVER = (255, 0, 255)  # horolune-probe cover's colour
ZOOM_ITEMS = [0, 100, 150, 200, 300]  # the zoom submenu, top to bottom (0: automatic)
OPACITY_ITEMS = [100, 80, 60]  # the opacity submenu
ON_TOP_ITEM = 4  # 常に手前に表示, the fifth item of the menu, after the language submenu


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


def submenu_open(key):
    """Opens the submenu of key of the open menu; gives the open menus'
    rectangles, the submenu's first."""
    xdo("key", key)
    menus = wait_for(lambda s: len(s.get("menus", "").split(";")) == 2, timeout=3,
                     what=f"the submenu of {key}")
    return [rect(r) for r in menus["menus"].split(";")]


# The scenarios, as (name, function) pairs, which scenarios/*.py append to:
# those of SCENARIOS run in the 96-dpi prefix, those of HIDPI_SCENARIOS in the
# 192-dpi one.
SCENARIOS = []
HIDPI_SCENARIOS = []
