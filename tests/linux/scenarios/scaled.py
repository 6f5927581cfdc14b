"""The clock window on a high-density desktop: 200 % by the X resource
Xft.dpi, 150 % by Qt's own factor, and two screens of 100 % and 200 %.
Everything read from the server is in its own pixels; the clock's must be the
same pixels, at the zoom that follows the screen, whatever Qt's
device-independent units are."""

from clock import (ABOUT_NAME, HINT_NAME, cells_at, click_menu_keys, differing_pixels, drag, half, popup_of,
                   scenario, zl)
from e2e_common import commands, settings, x11
from e2e_common.checks import pause, wait_until


def scaled(t, name, ratio, z, env=()):
    """The scenario at a screen's scale of ratio percent, which gives the
    clock the zoom z; env, the clock's environment that sets the scale."""
    app = t.app(f"scaled-{name}", 101, 81, 0)
    prefix = ["env", *env]
    W = app.start(prefix)
    if not W:
        t.fail(f"{name}: start", f"no window; {app.log_head()}")
        return
    w, h, cut = zl(200, z), zl(60, z), zl(20, z)
    t.expect_eq(f"{name}: the saved position in screen pixels, the size at the zoom", x11.geometry(W),
                (101, 81, w, h))
    t.expect_eq(f"{name}: the shape at the zoom", t.probe.shape(W), f"{cut} 0 {w - cut} {cut};0 {cut} {w} {h - cut};")
    pause(0.3)
    t.expect(f"{name}: the digits at the zoom show the world time", t.shows_now(101, 81, cells_at(z)),
             lambda: f"cells read {t.shown_seconds(101, 81, cells_at(z))}")
    # Nothing over the window: the pointer away, the hint gone.
    x11.xdotool("mousemove", 1000, 700)
    wait_until(lambda: not x11.search(name=HINT_NAME), 2)
    t.expect_eq(f"{name}: the window shows the face at the zoom pixel for pixel",
                t.face_matches(app.folder, 101, 81, w, h, z), "0")
    t.shot(f"{name}-start")

    # The hint beside the pointer, in screen pixels.
    x11.xdotool("mousemove", 101 + w // 2, 81 + h // 2)
    hint = x11.first(wait_until(lambda: x11.search(name=HINT_NAME), 3))
    if not hint:
        t.fail(f"{name}: the hint shows", "no hint window")
    else:
        t.expect_eq(f"{name}: the hint sits beside the pointer", x11.position(hint),
                    (101 + w // 2 + zl(6, z), 81 + h // 2 - zl(1, z)))
        t.shot(f"{name}-hover")

    # The About window: laid out at the screen's scale, centred over the clock to
    # the pixel, its picture's pixels repeated (not smoothed) at a whole ratio.
    click_menu_keys(W, "a")
    about = x11.first(wait_until(lambda: x11.search(name=ABOUT_NAME), 3))
    if not about:
        t.fail(f"{name}: the About window opens", "no window")
    else:
        pause(0.3)
        t.shot(f"{name}-about")
        ax, ay, aw, ah = x11.geometry(about)
        fl, fr, ft, fb = x11.frame_extents(about)
        t.expect_eq(f"{name}: the About window at the screen's scale", (aw, ah),
                    ((232 * ratio + 50) // 100, (112 * ratio + 50) // 100))
        ex, ey = max(0, 101 + half(w - aw - fl - fr)), max(0, 81 + half(h - ah - ft - fb))
        t.expect_eq(f"{name}: the About window centred over the clock", (ax - fl, ay - ft), (ex, ey))
        if ratio % 100 == 0:
            k = ratio // 100
            picture, blocks = t.path(f"{name}-picture.png"), t.path(f"{name}-blocks.png")
            commands.run(["import", "-window", "root", "-crop", f"{32 * k}x{32 * k}+{ax + 192 * k}+{ay + 8 * k}",
                          "+repage", picture])
            commands.run(["convert", picture, "-sample", f"{100 // k}%", "-sample", f"{100 * k}%", blocks])
            t.expect_eq(f"{name}: the About picture's pixels repeated", differing_pixels(picture, blocks), "0")
        x11.xdotool("key", "Return")
        wait_until(lambda: not x11.viewable(about), 2)

    # A drag by 41, 31 screen pixels, odd at any ratio.
    px, py = 101 + w // 2, 81 + h // 2
    drag(px, py, [(px + 10 * step, py + 7 * step) for step in (1, 2, 3, 4)], end=(px + 41, py + 31))
    pause(0.3)
    t.expect_eq(f"{name}: the drag moves the window by the pointer's distance", x11.position(W), (142, 112))

    # The keyboard's menu key: the menu at the window's corner, to the pixel.
    x11.xdotool("mousemove", 142 + w // 2, 112 + h - 5, "click", 1)
    pause(0.2)
    x11.xdotool("key", "Menu")
    pause(0.4)
    popup = popup_of(app, W)
    t.expect_eq(f"{name}: the menu key opens the menu at the window's corner",
                x11.position(popup) if popup else None, (142, 112))
    x11.xdotool("key", "Escape")
    pause(0.2)

    # The night skin from the menu: its size at the zoom, the place kept.
    x11.xdotool("mousemove", 142 + w // 2, 112 + h - 5, "click", 3)
    pause(0.3)
    x11.xdotool("key", "s")
    pause(0.2)
    x11.xdotool("key", "n")
    pause(0.5)
    t.expect_eq(f"{name}: the menu's skin at the zoom", x11.geometry(W), (142, 112, zl(150, z), zl(50, z)))
    t.shot(f"{name}-night")

    # Always on top, from the menu and back.
    click_menu_keys(W, "t")
    t.expect(f"{name}: always on top from the menu", wait_until(lambda: x11.above(W), 2),
             lambda: x11.xprop(W, "_NET_WM_STATE"))
    click_menu_keys(W, "t")
    t.expect(f"{name}: and off again", wait_until(lambda: not x11.above(W), 2),
             lambda: x11.xprop(W, "_NET_WM_STATE"))

    # 100 % from the zoom submenu: the skin's own size, in the same place.
    click_menu_keys(W, "z", "1")
    t.expect_eq(f"{name}: the zoom submenu's 100 %", x11.geometry(W), (142, 112, 150, 50))
    t.shot(f"{name}-100")

    # Exit, restart, exit: the position never drifts.
    click_menu_keys(W, "c")
    t.expect_eq(f"{name}: the menu ends the program", app.await_end(), 0)
    t.expect_eq(f"{name}: saved in screen pixels, with the zoom chosen",
                settings.keys_of(app.config_bytes(), ("X", "Y", "Zoom")), "X=142 Y=112 Zoom=100 ")
    W = app.start(prefix)
    if not W:
        t.fail(f"{name}: restart", "no window")
        return
    t.expect_eq(f"{name}: back where it was", x11.geometry(W), (142, 112, 150, 50))
    app.terminate()
    t.expect_eq(f"{name}: a close and restart keeps X and Y", settings.keys_of(app.config_bytes(), ("X", "Y")),
                "X=142 Y=112 ")


@scenario("scaled-200")
def scaled_200(t):
    """200 % by the X resource."""
    commands.run(["xrdb", "-merge"], input="Xft.dpi: 192\n")
    scaled(t, "dpi192", 200, 200)


@scenario("scaled-150")
def scaled_150(t):
    """150 % by Qt's own factor."""
    scaled(t, "qt150", 150, 150, ["QT_SCALE_FACTOR=1.5"])


@scenario("two-screens")
def two_screens(t):
    """Two screens side by side, 100 % and 200 % (RandR monitors on the one
    display): moved to the other screen, the clock takes that screen's zoom and
    keeps its top-left; back again, its own size."""
    commands.run(["xrandr", "--setmonitor", "horolune-left", "512/135x768/203+0+0", "none"])
    commands.run(["xrandr", "--setmonitor", "horolune-right", "512/135x768/203+512+0", "none"])
    app = t.app("screens", 101, 81, 0)
    W = app.start(["env", "QT_SCREEN_SCALE_FACTORS=1;2"])
    if not W:
        t.fail("screens: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("screens: at 100 % on the left", x11.geometry(W), (101, 81, 200, 60))
    x11.xdotool("windowmove", W, 601, 81)
    wait_until(lambda: x11.geometry(W) == (601, 81, 400, 120), 3)
    t.expect_eq("screens: at 200 % on the right", x11.geometry(W), (601, 81, 400, 120))
    t.expect_eq("screens: the shape at 200 %", t.probe.shape(W), "40 0 360 40;0 40 400 80;")
    t.shot("screens-right")
    x11.xdotool("windowmove", W, 101, 81)
    wait_until(lambda: x11.geometry(W) == (101, 81, 200, 60), 3)
    t.expect_eq("screens: back at 100 %", x11.geometry(W), (101, 81, 200, 60))
    t.expect_eq("screens: ends on SIGTERM", app.terminate(), 0)
    t.expect_eq("screens: the position saved", settings.keys_of(app.config_bytes(), ("X", "Y")), "X=101 Y=81 ")
