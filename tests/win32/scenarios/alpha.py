"""The window's opacity, and a face whose pictures have alpha, with a
compositing manager and without."""

import os
import shutil
import subprocess

import wine_clock
from wine_clock import (SCENARIOS, AlphaSkin, App, GLASS, SMALL, WIDE, choose_opacity, choose_skin, config,
                        drag, expect, expect_eq, face_point, focus_clock, give_up, grab, open_menu, pause,
                        read_digits, rect, screenshot, settings_of, wait_for, xdo)


def scenario_opacity():
    app = App("opacity", config(40, 50))
    state = app.start()
    try:
        expect_eq("opaque at the start", state["alpha"], "255")
        shape = state["shape"]
        # 不透明度(&O), then its second item, 80 %.
        open_menu(state, WIDE)
        xdo("key", "o")
        pause(0.3)
        screenshot("opacity-menu.png")
        xdo("key", "Down", "Return")
        state = wait_for(lambda s: s.get("alpha") == "204", timeout=3, what="the alpha of 80 %")
        expect_eq("the shape of the layered window", state["shape"], shape)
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
        expect_eq("the saved opacity", settings_of(app)["Display"].get("Opacity"), "80")
        # The next start is at 80 % from the first showing on.
        state = app.start()
        expect_eq("the alpha at the next start", state["alpha"], "204")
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


class Backdrop:
    """A window of a smooth gradient over the whole screen, under the clock
    started after it, so that blending shows against something that is
    neither black nor one colour, with a compositing manager or without."""

    def __init__(self):
        self.path = os.path.join(wine_clock.WORK, "backdrop.png")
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
        expect(f"{name}: alpha {alpha} at {opacity}/255, composited {composited}",
               max(abs(got[k] - want[k]) for k in range(3)) <= 4,
               lambda: f"expected {tuple(round(v) for v in want)}, got {got}")
    return shot


def read_shot_digits(state, skin):
    """The hour and minute digits read off a screenshot (GetPixel does not see
    what a layered window shows)."""
    left, top, _, _ = rect(state["clock"])

    def read(points):
        shot = grab("digits.png")
        return ["%02X%02X%02X" % shot(x, y) for x, y in points]

    read_digits(left, top, skin.cells, 1, read)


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
        expect_eq("a face with alpha", state["layered"], "per-pixel")
        expect_eq("the shape of a face with alpha and no mask",
                  rect(state["shape_bounds"]), (0, 0, GLASS.width, GLASS.height))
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
        expect_eq("the mask skin's constant alpha", state["alpha"], "204")
        choose_skin(state, SMALL, 0)
        state = wait_for(lambda s: s.get("layered") == "per-pixel", timeout=4,
                         what="the face with alpha again")
        pause(0.3)
        check_glass(state, behind, composited=False, opacity=204, name="alpha-again.png")
        app.kill()

        # With a compositing manager Wine gives the window an ARGB visual: the
        # pixels are blended over what is behind.
        if shutil.which("picom") is None:
            give_up("picom installed", "it is not (tools/windows-deps.sh)")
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


SCENARIOS.extend([
    ("opacity", scenario_opacity),
    ("alpha-face", scenario_alpha_face),
])
