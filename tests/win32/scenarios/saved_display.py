"""Display choices saved in config.txt: each start is a fresh run of the
program with a [Display] section already saved, and a choice made in the
menu is the same after a restart."""

import datetime
import os
import subprocess

import wine_clock
from wine_clock import (HIDPI_SCENARIOS, SCENARIOS, EPOCH, ON_TOP_ITEM, OPACITY_ITEMS, SHIPPED_AT,
                        SHIPPED_SIZE, WindowManager, ZOOM_ITEMS, checks_named, choose_opacity,
                        choose_submenu_item, cli, differing_pixels, drag, expect, expect_eq, grab, magick,
                        menu_point, open_menu, pause, probe_state, rect, screenshot, settings_of,
                        settled_start, shipped_app, submenu_open, wait_for, wine, xdo)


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
        path = os.path.join(wine_clock.WORK, f"expected-{len(faces)}.png")
        cli("face", app.config_path, "--zoom", str(zoom), "--at", at.strftime("%Y-%m-%d %H:%M:%S.%f")[:-3],
            "-o", path)
        magick(path, "-background", "black", "-alpha", "remove", "-alpha", "off",
               "-evaluate", "multiply", str(opacity / 255), path)
        faces.append(path)
    return faces


def window_shot(name, state):
    """A screenshot of the clock window's rectangle, as a PNG path."""
    screenshot(name)
    left, top, right, bottom = rect(state["clock"])
    path = os.path.join(wine_clock.WORK, "window-" + name)
    magick(os.path.join(wine_clock.WORK, name), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
           "+repage", path)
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
            break
    expect(f"{name}: the face of this moment", best == 0, f"{best} pixels differ")


def magenta_pixels(path):
    return int(float(magick(path, "-fill", "black", "+opaque", "#FF00FF", "-fill", "white", "-opaque",
                            "#FF00FF", "-format", "%[fx:mean*w*h]", "info:").decode()))


def check_cover(app, state, zoom, on_top, name):
    """Another program's window brought forward over the clock: a clock on
    top stays above it, with the cover showing only where the face is fully
    transparent or cut off; any other clock goes under it."""
    left, top, right, bottom = rect(state["clock"])
    cover = subprocess.Popen(["wine", wine_clock.PROBE, "cover", str(left - 20), str(top - 20),
                              str(right + 20), str(bottom + 20)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        covered = wait_for(lambda s: "HoroluneProbeCover" in s.get("stack", ""), what="the cover")
        order = covered["stack"].split()
        expect_eq("the clock above the cover in Windows' order",
                  order.index("HoroluneClock") < order.index("HoroluneProbeCover"), on_top)
        pause(0.5)
        shot = window_shot(name, state)
        if on_top:
            face = os.path.join(wine_clock.WORK, "expected-cover.png")
            cli("face", app.config_path, "--zoom", str(zoom), "-o", face)
            # Pixels of alpha 0: outside the mask's shape, or see-through.
            clear = int(float(magick(face, "-alpha", "extract", "-threshold", "0", "-negate", "-format",
                                     "%[fx:mean*w*h]", "info:").decode()))
            expect_eq("cover pixels showing through the clock on top", magenta_pixels(shot), clear)
        else:
            expect_eq("cover pixels over the clock", magenta_pixels(shot), (right - left) * (bottom - top))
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
    expect_eq("the zoom submenu's mark",
              menu_marks(zoom_shot, zoom_menus[0], item_height, border, scale),
              {ZOOM_ITEMS.index(display.zoom_choice)})
    expect_eq("the opacity submenu's mark",
              menu_marks(opacity_shot, opacity_menus[0], item_height, border, scale),
              {OPACITY_ITEMS.index(display.opacity)})
    main = {i for i in menu_marks(zoom_shot, zoom_menus[1], item_height, border, scale)
            if i <= ON_TOP_ITEM + 1}
    expect_eq("the menu's marks", main, {ON_TOP_ITEM} if display.on_top else set())


def check_display_start(app, state, display, mask, name, at=SHIPPED_AT):
    """A start with display saved shows the clock as it was left."""
    width, height = display.size()
    expect_eq("window rectangle", rect(state["clock"]), (at[0], at[1], at[0] + width, at[1] + height))
    expect_eq("error box", state["box"], "0")
    expect_eq("on top", state["topmost"], "1" if display.on_top else "0")
    if mask:
        expect_eq("the mask's window", state["layered"], "constant" if display.opacity < 100 else "none")
        expect_eq("the window's alpha", state["alpha"], str(round(display.opacity * 255 / 100)))
        expect("the mask's outline", int(state["shape_count"]) > 1, state)
    else:
        expect_eq("a face with alpha", state["layered"], "per-pixel")
        expect_eq("the shape of a face with alpha", rect(state["shape_bounds"]), (0, 0, width, height))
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
                with checks_named(display.name):
                    state = settled_start(app)
                    check_display_start(app, state, display, mask, name)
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
                wine(wine_clock.PROBE, "restore")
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
                expect_eq("the saved display choices", saved["Display"], display.keys)
                expect_eq("the saved position",
                          (saved["Position"]["X"], saved["Position"]["Y"]), tuple(map(str, moved)))
                state = settled_start(app)
                for key in ("clock", "topmost", "layered", "alpha", "shape"):
                    expect_eq(f"{key} after the restart", state[key], before[key])
                check_display_start(app, state, display, mask, name + "-again", at=moved)
            finally:
                app.kill()
    finally:
        wm.close()


HIDPI_SCENARIOS.extend([
    ("hidpi-saved-display", scenario_hidpi_saved_display),
])


SCENARIOS.extend([
    ("saved-display-alpha", scenario_saved_display_alpha),
    ("saved-display-mask", scenario_saved_display_mask),
    ("saved-display-minimized", scenario_saved_display_minimized),
    ("display-round-trip", scenario_display_round_trip),
])
