"""A skin whose background has alpha, over a green desktop: first without a
compositing manager (the shape of the pixels of alpha >= 128, flattened over
mid grey), then with picom started while the clock runs (the whole rectangle,
blended with the desktop by picom), then without again; and the clock started
under picom with the choices saved."""

import os

from clock import HINT_NAME, click_face, drag, drag_by_40_30, scenario, settings_lines
from e2e_common import commands, pictures, settings, x11
from e2e_common.checks import pause, wait_until

FALLBACK = "0 0 10 60;20 0 180 60;"  # the shape of the columns of alpha >= 128
# Flattened over mid grey: 0x80 * 127 / 255 = 0x40 beside blue 0x80 + 0x40.
FLATTENED = ["4040C0", "00FF00"]
# Blended with the green desktop: premultiplied blue 0x80 (0x40) over
# green 0xFF * 127 / 255 (191 / 255).
BLENDED = ["007F80", "00BF40"]
# At 80 % picom multiplies each premultiplied pixel by 0.8, so blue 0x80 * 0.8
# over green 0xFF * (1 - 0.8 * 128 / 255), and alike at 64.
BLENDED_80 = ["009966", "00CC33"]


def alpha_app(t, name, x, y):
    """The background blue, its columns 0-9 of alpha 128, 10-19 of alpha 64,
    the rest opaque, in PNG without a mask; the digits and the gauge as
    make_skin draws them."""
    app = t.app(name, x, y, 0)
    pictures.write(os.path.join(app.folder, "skins", "day", "back.png"), pictures.png_rgba(
        200, 60, lambda px, py: (0, 0, 255, 128 if px < 10 else 64 if px < 20 else 255)))
    lines = [line.replace("day\\back.bmp", "day\\back.png") for line in settings_lines(x, y, 0)]
    lines = ["RegionImage=" if line.startswith("RegionImage=") else line for line in lines]
    with open(app.config, "wb") as f:
        f.write(settings.encode(lines))
    return app


def green_desktop(t):
    commands.run(["xsetroot", "-solid", "#00ff00"])
    # picom paints the desktop from _XROOTPMAP_ID only.
    t.probe.keep_root()


def edges(t, x, y):
    """The screen at an alpha-128 and an alpha-64 column of the window at x, y."""
    return t.probe.pixels((x + 5, y + 20), (x + 15, y + 20))


def colours_near(got, want):
    """True when each RRGGBB of got is within 3 per channel of want's."""
    return len(got) == len(want) and all(abs(int(g[i:i + 2], 16) - int(w[i:i + 2], 16)) <= 3
                                         for g, w in zip(got, want) for i in (0, 2, 4))


def hint_shown():
    return bool(x11.search(name=HINT_NAME))


def check_alpha_hover(t, name, x, y):
    """The hint over the alpha-128 column of the window at x, y, and not over
    the alpha-64 one."""
    x11.xdotool("mousemove", x + 5, y + 30)
    t.expect(f"{name}: the hint shows over alpha 128", wait_until(hint_shown, 3), "no hint window")
    x11.xdotool("mousemove", x + 15, y + 30)
    t.expect(f"{name}: no hint over alpha 64", wait_until(lambda: not hint_shown(), 2), "still shown")
    x11.xdotool("mousemove", 600, 600)


@scenario("alpha", timeout=90)
def alpha(t):
    """Without a compositor, with picom started while the clock runs, and
    with picom gone again."""
    green_desktop(t)
    app = alpha_app(t, "alpha", 100, 80)
    W = app.start()
    if not W:
        t.fail("alpha: start", f"no clock window; log: {app.log_head(2000)}")
        return
    t.expect_eq("alpha without a compositor: the shape of alpha >= 128", t.probe.shape(W), FALLBACK)
    t.expect_eq("alpha without a compositor: flattened, the rest cut", edges(t, 100, 80), FLATTENED)
    check_alpha_hover(t, "alpha without a compositor", 100, 80)
    t.shot("alpha-plain")

    t.display.start_compositor()
    t.expect("alpha: picom started: the edge blends with the desktop",
             wait_until(lambda: edges(t, 100, 80) == BLENDED, 5), lambda: f"got {edges(t, 100, 80)}")
    t.expect_eq("alpha with a compositor: the whole rectangle", t.probe.shape(W), "0 0 200 60;")
    t.expect_eq("alpha with a compositor: input where alpha >= 128", t.probe.input_shape(W), FALLBACK)
    check_alpha_hover(t, "alpha with a compositor", 100, 80)
    # A press on the alpha-64 column is not the clock's: no drag.
    drag(115, 115, [(135, 130), (145, 135)])
    pause(0.3)
    t.expect_eq("alpha with a compositor: no drag from alpha 64", x11.position(W), (100, 80))
    drag_by_40_30(150, 115)
    t.expect_eq("alpha with a compositor: a drag moves the window", x11.position(W), (140, 110))
    t.expect_eq("alpha with a compositor: blended where it went", edges(t, 140, 110), BLENDED)
    t.shot("alpha-picom")
    # 不透明度(&O) 80 %.
    click_face(140, 110, 3)
    x11.xdotool("key", "o")
    pause(0.3)
    x11.xdotool("key", "Down", "Return")
    t.expect("alpha with a compositor: 80 % blends the edge more with the desktop",
             wait_until(lambda: colours_near(edges(t, 140, 110), BLENDED_80), 3),
             lambda: f"got {edges(t, 140, 110)}")

    t.display.stop_compositor()
    t.expect("alpha: picom gone: the shape of alpha >= 128 again",
             wait_until(lambda: t.probe.shape(W) == FALLBACK, 5), lambda: f"got [{t.probe.shape(W)}]")
    t.expect("alpha: picom gone: flattened again", wait_until(lambda: edges(t, 140, 110) == FLATTENED, 3),
             lambda: f"got {edges(t, 140, 110)}")
    drag_by_40_30(190, 145)
    t.expect_eq("alpha without a compositor: a drag moves the window", x11.position(W), (180, 140))
    t.expect_eq("alpha without a compositor: flattened where it went", edges(t, 180, 140), FLATTENED)
    t.expect_eq("alpha: ends on SIGTERM", app.terminate(), 0)


@scenario("alpha-saved-on-top-80")
def alpha_saved(t):
    """Saved on top and at 80 %, started under picom: the window made once,
    with its 32-bit visual, blended as the menu's choice left it."""
    green_desktop(t)
    app = alpha_app(t, "alpha-saved", 100, 80)
    with open(app.config, "ab") as f:
        f.write(settings.encode(["", "[Display]", "AlwaysOnTop=1", "Opacity=80"]))
    t.display.start_compositor()
    pause(0.5)
    W = app.start()
    if not W:
        t.fail("alpha saved on top at 80 %: start", f"no clock window; log: {app.log_head(2000)}")
        return
    t.expect_eq("alpha saved on top at 80 %: where it was left, its size", x11.geometry(W), (100, 80, 200, 60))
    t.expect("alpha saved on top at 80 %: above other windows", x11.above(W), lambda: x11.xprop(W, "_NET_WM_STATE"))
    t.expect("alpha saved on top at 80 %: blended with the desktop at 80 %",
             wait_until(lambda: colours_near(edges(t, 100, 80), BLENDED_80), 5), lambda: f"got {edges(t, 100, 80)}")
    t.shot("alpha-saved-on-top-80")
    t.expect_eq("alpha saved on top at 80 %: ends on SIGTERM", app.terminate(), 0)
