"""The Linux clock (horolune-lite) as the scenarios meet it: portable folders
with the test skins and settings, the program started and ended, the world
time read from its digits and from the horolune tool, the pointer and the
menu."""

import datetime
import json
import os
import shutil

from e2e_common import commands, pictures, settings, x11
from e2e_common.artifacts import screenshot
from e2e_common.checks import Checks, pause, wait_until

SCENARIOS = {}


def scenario(name, timeout=60, window_manager=True, screen="1024x768x24"):
    """Registers a scenario: its ctest name, its time limit in seconds,
    whether openbox runs on its display from the start, and the display's
    screen (Xvfb's WxHxD)."""

    def register(run):
        SCENARIOS[name] = dict(run=run, timeout=timeout, window_manager=window_manager, screen=screen)
        return run

    return register


# --- The test skins and settings ---

HINT_NAME = "^天晶"  # the hint window's title starts with the world date
CLOCK_NAME = "^Horolune Lite$"
ABOUT_NAME = "^バージョン情報$"
# The digit cells' top-left corners: HH HL MH ML SH SL; the gauge's.
CELLS = [(30, 10), (42, 10), (60, 10), (72, 10), (90, 10), (102, 10)]
GAUGE = (30, 40)


def digit_colour(d):
    return (10 + 20 * d, 200, 60)


def make_skin(folder, width, height, cut):
    """A grey background, a white mask with a black cut x cut top-left corner,
    a digit strip of 10 x 16 cells (digit d a solid colour, its bottom row the
    magenta key) and a 100 x 4 red gauge."""
    os.makedirs(folder, exist_ok=True)
    bmp = pictures.bmp24
    pictures.write(os.path.join(folder, "back.bmp"), bmp(width, height, lambda x, y: (128, 128, 128)))
    pictures.write(os.path.join(folder, "region.bmp"), bmp(
        width, height, lambda x, y: (0, 0, 0) if x < cut and y < cut else (255, 255, 255)))
    pictures.write(os.path.join(folder, "number.bmp"), bmp(
        100, 16, lambda x, y: (255, 0, 255) if y == 15 else digit_colour(x // 10)))
    pictures.write(os.path.join(folder, "gauge.bmp"), bmp(100, 4, lambda x, y: (255, 0, 0)))


def settings_lines(x, y, current, number=None):
    """The settings with position x, y and current skin; the lines around the
    three keys must come back byte for byte after a save."""
    return (["; 設定ファイル: the clock writes only X, Y and CurrentSkin",
             "[Position]", f"X={x}", f"Y={y}", "",
             "[SkinList]", "SkinCount=2", f"CurrentSkin={current}", "Skin0=昼(&D)", "Skin1=夜(&N)", ""]
            + settings.skin_section(0, "skins\\day", CELLS, GAUGE, number=number) + [""]
            + settings.skin_section(1, "skins\\night", CELLS, GAUGE) + ["", "[Memo]", "Note=メモ  trailing blanks  "])


def expected_settings(x, y, current, number=None):
    return settings.encode(settings_lines(x, y, current, number))


def zl(length, zoom):
    """A length of skin pixels at zoom percent, in screen pixels (rounded up)."""
    return (length * zoom + 99) // 100


def cells_at(zoom):
    """The digit cells' corners at zoom percent, as Run.shown_seconds reads
    them (5 pixels in, at the zoom)."""
    return [(zl(x + 5, zoom) - 5, zl(y + 5, zoom) - 5) for x, y in CELLS]


def half(n):
    """n / 2 rounded toward zero, as the centring is worked out."""
    return int(n / 2)


# --- A scenario's run ---


class Run(Checks):
    """What a scenario works with: its folder, the programs under test, the
    display and the checks."""

    def __init__(self, name, program, cli, probe, build_dir, source_dir, work, display):
        super().__init__()
        self.name, self.program, self.cli = name, program, cli
        self.build, self.source, self.work = build_dir, source_dir, work
        self.probe = x11.Probe(probe)
        self.display = display

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def shot(self, name):
        screenshot(self.path(f"{name}.png"))

    def app(self, name, x, y, current, number=None):
        """A portable folder: the program, config.txt and two skins."""
        folder = self.path(name)
        os.makedirs(folder, exist_ok=True)
        os.chmod(folder, 0o755)
        link_program(self.program, folder)
        make_skin(os.path.join(folder, "skins", "day"), 200, 60, 20)
        make_skin(os.path.join(folder, "skins", "night"), 150, 50, 10)
        with open(os.path.join(folder, "config.txt"), "wb") as f:
            f.write(expected_settings(x, y, current, number))
        return Clock(folder)

    # The world time, from the horolune tool.

    def world_json(self, at=None):
        out = commands.output([self.cli, "time", "--json"] + (["--at", at] if at else []))
        try:
            return json.loads(out)
        except ValueError:
            return {}

    def world(self, key):
        return self.world_json().get(key)

    def world_seconds(self):
        w = self.world_json()
        return w["hour"] * 3600 + w["minute"] * 60 + w["second"]

    def shown_seconds(self, x, y, cells=CELLS):
        """The world time drawn in the window at x, y, in seconds of the world
        day, read from the six digit cells' colours; "none" when a cell shows
        no digit."""
        digits = []
        for value in self.probe.pixels(*((x + cx + 5, y + cy + 5) for cx, cy in cells)):
            red = int(value[0:2], 16)
            if value[2:] != "C83C" or (red - 10) % 20 != 0:
                return "none"
            digits.append((red - 10) // 20)
        if len(digits) != 6:
            return "none"
        return ((digits[0] * 10 + digits[1]) * 3600 + (digits[2] * 10 + digits[3]) * 60
                + digits[4] * 10 + digits[5])

    def shows_now(self, x, y, cells=CELLS):
        """True when the window at x, y shows the world time of this moment (it
        was drawn at the last tick, up to 50 ms = 1.25 world seconds ago)."""
        before = self.world_seconds()
        shown = self.shown_seconds(x, y, cells)
        after = self.world_seconds()
        if shown == "none":
            return False
        lag = (before - shown + 86400) % 86400
        span = (after - before + 86400) % 86400
        return lag <= 3 or 86400 - lag <= span

    def expect_shows_now(self, name, x, y, cells=CELLS):
        self.expect(name, self.shows_now(x, y, cells), lambda: f"cells read {self.shown_seconds(x, y, cells)}")

    def is_recent_title(self, text):
        """True when text is the minimized title of some moment of the last
        0.5 s: the clock wakes just after each change of the world minute
        (every 2.4 s), so its title is late by a wake-up only."""
        now = datetime.datetime.now()
        for ago in (0.5, 0.25, 0):
            at = (now - datetime.timedelta(seconds=ago)).strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
            if text == self.world_json(at).get("title"):
                return True
        return False

    def face_difference(self, folder, x, y, w, h, zoom, skin, cut):
        """The window's picture at x, y against `horolune face --zoom` of the
        same skin and moment, but for the seconds' cells (they change every
        40 ms) and the cut corner (outside the shape): the count of differing
        pixels, as text."""
        at = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
        screen, face = os.path.join(folder, "screen.png"), os.path.join(folder, "face.png")
        commands.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", screen])
        if not commands.succeeds([self.cli, "face", os.path.join(folder, "config.txt"), "--skin", skin,
                                  "--zoom", zoom, "--at", at, "-o", face]):
            return "no face"
        c = zl(cut, zoom)
        blank = ["-fill", "black", "-draw", f"rectangle {zl(90, zoom)},{zl(10, zoom)},{zl(112, zoom)},{zl(26, zoom)}",
                 "-draw", f"rectangle 0,0,{c - 1},{c - 1}"]
        commands.run(["convert", screen, "-alpha", "off", *blank, os.path.join(folder, "screen-blank.png")])
        commands.run(["convert", face, "-background", "black", "-alpha", "remove", "-alpha", "off", *blank,
                      os.path.join(folder, "face-blank.png")])
        return differing_pixels(os.path.join(folder, "screen-blank.png"), os.path.join(folder, "face-blank.png"))

    def face_matches(self, folder, x, y, w, h, zoom):
        """face_difference of skin 0 (cut 20), tried up to three times: a
        world minute may turn between the two pictures."""
        got = None
        for _ in range(3):
            got = self.face_difference(folder, x, y, w, h, zoom, 0, 20)
            if got == "0":
                break
        return got


def differing_pixels(a, b):
    """ImageMagick's count of pixels that differ between two pictures, as text."""
    # compare writes the metric to its error output.
    return commands.run(["compare", "-metric", "AE", a, b, "null:"], read_errors=True).stderr.strip()


def link_program(program, folder):
    target = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, target)
    except OSError:
        shutil.copy2(program, target)


# --- The program ---


class Clock:
    """The clock of one folder: started, found on the screen, ended."""

    def __init__(self, folder):
        self.folder = folder
        self.config = os.path.join(folder, "config.txt")
        self.process = self.window = None
        self.runs = self.second_starts = 0

    @property
    def pid(self):
        return self.process.pid

    @property
    def log(self):
        """The log of the latest start."""
        return os.path.join(self.folder, "log" if self.runs <= 1 else f"log.{self.runs}")

    def log_head(self, size=500):
        try:
            with open(self.log, "rb") as f:
                return f.read(size).decode("utf-8", "replace")
        except OSError:
            return ""

    def start(self, prefix=(), wait=20):
        """Starts the program (after the command prefix, such as env or
        setpriv) with its output in a log of its own; waits up to wait
        seconds for its window, the clock's window or None."""
        self.runs += 1
        self.process = commands.start([*prefix, os.path.join(self.folder, "horolune-lite")], self.log)
        self.window = x11.first(wait_until(lambda: self.windows(), wait)) if wait else None
        return self.window

    def windows(self, name=CLOCK_NAME):
        return x11.search(name=name, pid=self.pid, every=True)

    def await_end(self, timeout=10):
        """The exit status, or "running" when it did not end within timeout
        seconds."""
        for _ in range(round(timeout / 0.05)):
            code = self.process.poll()
            if code is not None:
                return code
            pause(0.05)
        return "running"

    def terminate(self):
        """SIGTERM, as a logout sends it, then await_end."""
        if self.process.poll() is None:
            self.process.terminate()
        return self.await_end()

    def config_bytes(self):
        with open(self.config, "rb") as f:
            return f.read()

    def config_text(self):
        return self.config_bytes().decode("cp932", "replace")


# --- The pointer and the menu ---


def drag(x, y, steps, end=None):
    """Presses the left button at x, y, moves through the points of steps and
    releases at the last one (or at end)."""
    x11.xdotool("mousemove", x, y, "mousedown", 1)
    for sx, sy in steps:
        x11.xdotool("mousemove", sx, sy)
    if end:
        x11.xdotool("mousemove", *end)
    x11.xdotool("mouseup", 1)


def drag_by_40_30(x, y):
    """The drag of the scenarios, by 40, 30 in four steps, from x, y."""
    drag(x, y, [(x + 10 * step, y + 7 * step + (2 if step == 4 else 0)) for step in (1, 2, 3, 4)])
    pause(0.3)


def click_face(x, y, button):
    """A click on both skins' white, below the digits, of the window at x, y."""
    x11.xdotool("mousemove", x + 60, y + 30, "click", button)
    pause(0.3)


def click_menu_keys(window, *keys):
    """The menu of the clock window (opened on its lower middle, on both skins'
    white), then the access keys one after another."""
    x, y, w, h = x11.geometry(window)
    x11.xdotool("mousemove", x + w // 2, y + h - 5, "click", 3)
    pause(0.3)
    for key in keys:
        x11.xdotool("key", key)
        pause(0.25)
    pause(0.3)


def popup_of(clock, exclude):
    """The clock's visible window that is neither exclude (its face) nor the
    hint: its menu."""
    for window in x11.search(pid=clock.pid, every=True):
        if window != exclude and not x11.title(window).startswith("天晶"):
            return window
    return None


# --- Every clock of one folder ---


def pids_of(folder):
    """The processes running folder's program (every start from it)."""
    program = os.path.join(folder, "horolune-lite").encode()
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and commands.alive(entry):
            try:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    if f.read().split(b"\0")[0] == program:
                        found.append(int(entry))
            except OSError:
                pass
    return found


def clock_windows_of(folder):
    """The clock windows of folder's clocks, sorted."""
    return sorted({w for pid in pids_of(folder) for w in x11.search(name=CLOCK_NAME, pid=pid, every=True)})


def second_start(app, wait=5):
    """A further start of app's program, its output in a log of its own: its
    exit status, or "running" when it has not ended within wait seconds, and
    the log's path."""
    app.second_starts += 1
    log = os.path.join(app.folder, f"second.{app.second_starts}.log")
    process = commands.start([os.path.join(app.folder, "horolune-lite")], log)
    if wait_until(lambda: process.poll() is not None, wait):
        return process.returncode, log
    return "running", log
