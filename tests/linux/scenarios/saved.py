"""The clock started with its display choices saved in config.txt, as a player
meets it at the next start: each choice alone and together, the choices made
in the menu, and the shipped skins, on openbox on a 100 % screen."""

import os
import shutil

from clock import HINT_NAME, Clock, cells_at, click_menu_keys, link_program, scenario, zl
from e2e_common import commands, settings, x11
from e2e_common.checks import pause, wait_until


def opacity_property(percent):
    """_NET_WM_WINDOW_OPACITY of a percentage (0xffffffff * percent / 100)."""
    return str(0xFFFFFFFF * percent // 100)


def window_opacity(window):
    """The window's opacity property; the opaque window may also have none."""
    return x11.cardinal(window, "_NET_WM_WINDOW_OPACITY") or opacity_property(100)


def is_above(window):
    return 1 if x11.above(window) else 0


def append_display(config, zoom, on_top, opacity):
    with open(config, "ab") as f:
        f.write(settings.encode(["", *settings.display_section(zoom, on_top, opacity)]))


def expect_saved_state(t, name, app, x, y, z, on_top, opacity):
    """Checks the running clock against the choices it was started with: where
    it was left, its size at the zoom, its shape, the face drawn pixel for
    pixel, the time shown, above other windows or not, and its opacity."""
    W = app.window
    w, h, cut = zl(200, z), zl(60, z), zl(20, z)
    t.expect_eq(f"{name}: where it was left, at the zoom's size", x11.geometry(W), (x, y, w, h))
    t.expect_eq(f"{name}: the shape at the zoom", t.probe.shape(W), f"{cut} 0 {w - cut} {cut};0 {cut} {w} {h - cut};")
    wait_until(lambda: is_above(W) == on_top, 2)
    t.expect_eq(f"{name}: above other windows as saved", is_above(W), on_top)
    t.expect_eq(f"{name}: the opacity as saved", window_opacity(W), opacity_property(opacity))
    # Nothing over the face: the pointer away, the hint gone.
    x11.xdotool("mousemove", 1000, 700)
    wait_until(lambda: not x11.search(name=HINT_NAME), 2)
    pause(0.2)
    t.expect_eq(f"{name}: the face drawn pixel for pixel", t.face_matches(app.folder, x, y, w, h, z), "0")
    t.expect(f"{name}: the digits show the world time", t.shows_now(x, y, cells_at(z)),
             lambda: f"cells read {t.shown_seconds(x, y, cells_at(z))}")


def saved_choices(name, zoom, on_top, opacity):
    """The scenario of choices written in the file before the first start;
    zoom 0 is automatic, 100 % on this screen."""

    def run(t):
        app = t.app(f"saved-{name}", 140, 90, 0)
        append_display(app.config, zoom, on_top, opacity)
        saved = settings.display_choices(app.config_bytes())
        if not app.start():
            t.fail(f"saved {name}: start", f"no window; {app.log_head()}")
            return
        expect_saved_state(t, f"saved {name}", app, 140, 90, zoom or 100, on_top, opacity)
        t.shot(f"saved-{name}")
        t.expect_eq(f"saved {name}: ends on SIGTERM", app.terminate(), 0)
        t.expect_eq(f"saved {name}: the choices saved again as they were",
                    settings.display_choices(app.config_bytes()), saved)

    run.__doc__ = f"Zoom={zoom}, AlwaysOnTop={on_top}, Opacity={opacity} in the file at the start."
    scenario(f"saved-{name}")(run)


# NAME ZOOM ON_TOP OPACITY
for row in [("on-top", 0, 1, 100), ("opacity-60", 0, 0, 60), ("zoom-200", 200, 0, 100),
            ("on-top-zoom-150", 150, 1, 100), ("on-top-opacity-80", 0, 1, 80), ("all-three", 200, 1, 60)]:
    saved_choices(*row)


@scenario("saved-from-menu")
def saved_from_menu(t):
    """The player's way: the choices made in the menu, the clock closed, started again."""
    app = t.app("saved-from-menu", 140, 90, 0)
    w = app.start()
    if not w:
        t.fail("saved from the menu: start", f"no window; {app.log_head()}")
        return
    # 常に手前に表示(&T); 不透明度(&O), its third item (60 %); 表示倍率(&Z), 200%(&2).
    click_menu_keys(w, "t")
    click_menu_keys(w, "o", "Down", "Down", "Return")
    click_menu_keys(w, "z", "2")
    pause(0.3)
    app.terminate()
    t.expect_eq("saved from the menu: written", settings.display_choices(app.config_bytes()),
                "AlwaysOnTop=1 Opacity=60 Zoom=200 ")
    if not app.start():
        t.fail("saved from the menu: restart", f"no window; {app.log_head()}")
        return
    expect_saved_state(t, "saved from the menu, started again", app, 140, 90, 200, 1, 60)
    t.shot("saved-from-menu")
    app.terminate()


@scenario("saved-shipped")
def saved_shipped(t):
    """The shipped settings and skins (faces with alpha, no mask) in a portable
    copy, on top, at 80 % and 200 %: the start that new players reported blank."""
    folder = t.path("saved-shipped")
    os.makedirs(folder)
    link_program(t.program, folder)
    resources = os.path.join(t.source, "resources")
    shutil.copy(os.path.join(resources, "config.txt"), folder)
    shutil.copytree(os.path.join(resources, "skins"), os.path.join(folder, "skins"))
    app = Clock(folder)
    append_display(app.config, 200, 1, 80)
    W = app.start()
    if not W:
        t.fail("saved, shipped skin: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("saved, shipped skin: where it was left, at the zoom's size", x11.geometry(W), (120, 64, 512, 160))
    t.expect_eq("saved, shipped skin: above other windows", is_above(W), 1)
    t.expect_eq("saved, shipped skin: the opacity", window_opacity(W), opacity_property(80))
    x11.xdotool("mousemove", 1000, 700)
    pause(0.3)
    # Without a compositing manager the face is flattened over the black root:
    # the window must hold the face's light panel, not a blank rectangle.
    screen = os.path.join(folder, "screen.png")
    commands.run(["import", "-window", "root", "-crop", "512x160+120+64", "+repage", screen])
    colours = commands.output(["convert", screen, "-format", "%k", "info:"])
    t.expect("saved, shipped skin: the face drawn", colours.isdigit() and int(colours) > 100,
             f"{colours} colours in the window")
    t.shot("saved-shipped")
    app.terminate()
