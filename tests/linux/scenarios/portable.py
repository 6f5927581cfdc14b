"""A portable copy of the clock, as a player uses it: started, pointed at,
dragged, its menu, minimized, its hot key, the About window, and its three
ways to end, each saving the place and the skin."""

from clock import (ABOUT_NAME, HINT_NAME, click_face, drag, drag_by_40_30, expected_settings, half,
                   popup_of, scenario)
from e2e_common import commands, settings, x11
from e2e_common.checks import pause, wait_until


def saved_detail(app, x, y, current):
    """What differs between the saved file and the expected one, for a failure."""
    got = settings.decode(app.config_bytes())
    want = settings.decode(expected_settings(x, y, current))
    return "; ".join(f"line {i + 1}: [{a}] expected [{b}]" for i, (a, b) in enumerate(zip(got, want)) if a != b
                     ) or f"{len(got)} lines, expected {len(want)}"


def started(t, app, what="start", prefix=()):
    window = app.start(prefix)
    if not window:
        t.fail(what, f"no clock window; log: {app.log_head(2000)}")
    return window


@scenario("start")
def start(t):
    app = t.app("app", 100, 80, 0)
    w = started(t, app)
    if not w:
        return
    t.expect_eq("start: position and size from the settings and the mask", x11.geometry(w), (100, 80, 200, 60))
    t.expect_eq("start: shape from the mask's white", t.probe.shape(w), "20 0 180 20;0 20 200 40;")
    pause(0.2)
    t.expect_shows_now("start: the digits show the world time", 100, 80)
    t.shot("start")
    app.terminate()


@scenario("hover")
def hover(t):
    """The hint: beside the pointer, the world date, the focus left alone."""
    app = t.app("app", 100, 80, 0)
    if not started(t, app, "hover: start"):
        return
    focus_before = x11.focus()
    x11.xdotool("mousemove", 250, 125)
    hint = x11.first(wait_until(lambda: x11.search(name=HINT_NAME), 3))
    if not hint:
        t.fail("hover: the hint shows", "no hint window")
    else:
        hint_text = x11.title(hint)
        t.expect_eq("hover: the hint shows the world date", hint_text, t.world("hint"))
        t.expect_eq("hover: the hint sits beside the pointer", x11.position(hint), (256, 124))
        t.expect_eq("hover: the hint takes no focus", x11.focus(), focus_before)
        t.shot("hover")
        x11.xdotool("mousemove", 105, 85)  # the black corner: outside the shape
        t.expect("hover: the hint hides outside the shape",
                 wait_until(lambda: not x11.search(name=HINT_NAME), 2), "still shown")
    app.terminate()


@scenario("drag")
def drag_window(t):
    """A drag by 40, 30 in steps."""
    app = t.app("app", 100, 80, 0)
    w = started(t, app, "drag: start")
    if not w:
        return
    drag_by_40_30(250, 125)
    t.expect_eq("drag: the window moves by the pointer's distance", x11.position(w), (140, 110))
    app.terminate()


def choose_night_skin():
    """The night skin by its access key (夜(&N)), from the menu of the clock at 140, 110."""
    click_face(140, 110, 3)
    x11.xdotool("key", "s")
    pause(0.3)
    x11.xdotool("key", "n")
    pause(0.5)


@scenario("menu")
def menu(t):
    """The skins from the menu, and the keyboard's menu key."""
    app = t.app("app", 140, 110, 0)
    w = started(t, app, "menu: start")
    if not w:
        return
    click_face(140, 110, 3)
    t.shot("menu")
    x11.xdotool("key", "s")
    pause(0.3)
    t.shot("skin-menu")
    x11.xdotool("key", "n")
    pause(0.5)
    t.expect_eq("menu: another skin's size", x11.geometry(w), (140, 110, 150, 50))
    t.expect_eq("menu: another skin's shape", t.probe.shape(w), "10 0 140 10;0 10 150 40;")
    t.expect("menu: a Japanese font draws the skin names",
             commands.output(["fc-list", ":lang=ja", "family"]), "no Japanese font installed")

    # The keyboard's menu key: the menu at the window's top-left corner.
    click_face(140, 110, 1)
    x11.xdotool("key", "Menu")
    pause(0.4)
    popup = popup_of(app, w)
    if popup:
        t.expect_eq("menu key: the menu opens at the window's corner", x11.position(popup), (140, 110))
    else:
        t.fail("menu key: the menu opens at the window's corner", "no menu")
    x11.xdotool("key", "Escape")
    pause(0.2)
    app.terminate()


@scenario("minimize")
def minimize(t):
    """Ctrl+Alt+N: the window manager iconifies, the title follows the world
    time, and the clock comes back."""
    app = t.app("app", 140, 110, 1)
    w = started(t, app, "minimize: start")
    if not w:
        return
    x11.xdotool("mousemove", 180, 140, "click", 1)
    pause(0.2)
    x11.xdotool("key", "ctrl+alt+n")
    if not wait_until(lambda: x11.iconic(w), 3):
        t.fail("minimize: Ctrl+Alt+N iconifies the clock", f"WM_STATE: {x11.xprop(w, 'WM_STATE')}")
        return
    t.ok("minimize: Ctrl+Alt+N iconifies the clock")
    # The first minimized tick comes when the world minute next changes (2.4 s
    # at most), and each later one when it changes again.
    got = "Horolune Lite"
    for wake in ("first", "second"):
        before = got
        wait_until(lambda: x11.title(w) != before, 3)
        got = x11.title(w)
        t.expect(f"minimize: the {wake} title is the world date and time", t.is_recent_title(got),
                 lambda: f"got [{got}], now [{t.world('title')}]")
    if not commands.succeeds(["xdotool", "windowactivate", w]):
        x11.xdotool("windowmap", w)
    t.expect("restore: the clock is back", wait_until(lambda: x11.viewable(w), 3), "not mapped")
    t.expect_eq("restore: the title at once", x11.title(w), "Horolune Lite")
    app.terminate()


@scenario("hot-key")
def hot_key(t):
    """Ctrl+Alt+S: one bell, nothing else changes."""
    app = t.app("app", 140, 110, 1)
    w = started(t, app, "hot key: start")
    if not w:
        return
    pause(0.3)

    def state():
        return x11.geometry(w), x11.title(w), x11.focus()

    state_before = state()
    bells, bells_err = t.path("bells"), t.path("bells.err")
    watcher = t.probe.watch_bells(2, bells, bells_err)

    def watching():
        with open(bells_err, "rb") as f:
            return b"watching" in f.read()

    wait_until(watching, 3)
    x11.xdotool("key", "ctrl+alt+s")
    watcher.wait()
    with open(bells) as f:
        t.expect_eq("hot key: Ctrl+Alt+S rings the bell once", f.read().rstrip("\n"), "1")
    t.expect_eq("hot key: nothing else changes", state(), state_before)
    app.terminate()


@scenario("about")
def about_window(t):
    """The About window: centred over the clock, ticking behind it, Esc keeps it."""
    app = t.app("app", 140, 110, 1)
    w = started(t, app, "about: start")
    if not w:
        return
    click_face(140, 110, 3)
    t.shot("about-menu")
    x11.xdotool("key", "a")
    about = x11.first(wait_until(lambda: x11.search(name=ABOUT_NAME), 3))
    if not about:
        t.shot("about-missing")
        t.fail("about: opens", "no window")
        return
    pause(0.3)
    t.shot("about")
    ax, ay, aw, ah = x11.geometry(about)
    fl, fr, ft, fb = x11.frame_extents(about)
    cx, cy, cw, ch = x11.geometry(w)
    ex, ey = max(0, cx + half(cw - (aw + fl + fr))), max(0, cy + half(ch - (ah + ft + fb)))
    t.expect_eq("about: 232 x 112 inside its frame", (aw, ah), (232, 112))
    t.expect_eq("about: centred over the clock", (ax - fl, ay - ft), (ex, ey))
    # Moved aside by the user: the clock shows beneath, and keeps ticking.
    x11.xdotool("windowmove", about, 500, 400)
    pause(0.3)
    ax, ay = x11.position(about)
    first = t.shown_seconds(cx, cy)
    pause(1.1)
    second = t.shown_seconds(cx, cy)
    t.expect("about: the clock ticks behind it", first != "none" and first != second, f"{first} then {second}")
    x11.xdotool("key", "Escape")
    pause(0.4)
    t.expect("about: Esc leaves it open", x11.viewable(about), "closed")
    x11.xdotool("key", "Return")
    t.expect("about: Enter closes it", wait_until(lambda: not x11.viewable(about), 2), "still open")
    # Again: where it was, and the OK button closes it.
    click_face(140, 110, 3)
    x11.xdotool("key", "a")
    wait_until(lambda: x11.search(name=ABOUT_NAME), 3)
    pause(0.3)
    about = x11.first(x11.search(name=ABOUT_NAME))
    again = x11.position(about) if about else None
    t.expect_eq("about: opens again where the user left it", again, (ax, ay))
    if again:
        x11.xdotool("mousemove", again[0] + 152 + 36, again[1] + 80 + 12, "click", 1)
    t.expect("about: OK closes it", about and wait_until(lambda: not x11.viewable(about), 2), "still open")
    app.terminate()


@scenario("exit")
def exit_from_menu(t):
    """Exit through the menu after a drag and another skin: the three keys
    saved, every other byte kept."""
    app = t.app("app", 100, 80, 0)
    w = started(t, app, "exit: start")
    if not w:
        return
    drag_by_40_30(250, 125)
    choose_night_skin()
    t.expect_eq("exit: moved, on the night skin", x11.geometry(w), (140, 110, 150, 50))
    click_face(140, 110, 3)
    x11.xdotool("key", "c")
    t.expect_eq("exit: the menu ends the program", app.await_end(), 0)
    t.expect("exit: position and skin saved, the rest kept", app.config_bytes() == expected_settings(140, 110, 1),
             lambda: saved_detail(app, 140, 110, 1))


@scenario("alt-f4")
def alt_f4(t):
    """Alt+F4, from the saved night skin."""
    app = t.app("app", 140, 110, 1)
    w = started(t, app, "alt+f4: start")
    if not w:
        return
    t.expect_eq("alt+f4: the saved skin and position", x11.geometry(w), (140, 110, 150, 50))
    drag(200, 140, [(210, 145), (220, 150)])
    pause(0.2)
    x11.xdotool("key", "alt+F4")
    t.expect_eq("alt+f4: ends the program", app.await_end(), 0)
    t.expect("alt+f4: saved", app.config_bytes() == expected_settings(160, 120, 1),
             lambda: saved_detail(app, 160, 120, 1))


@scenario("sigterm")
def sigterm(t):
    """SIGTERM (a logout): saved as well."""
    app = t.app("app", 160, 120, 1)
    if not started(t, app, "sigterm: start"):
        return
    drag(200, 140, [(195, 135), (190, 130)])
    pause(0.2)
    t.expect_eq("sigterm: ends the program", app.terminate(), 0)
    t.expect("sigterm: saved", app.config_bytes() == expected_settings(150, 110, 1),
             lambda: saved_detail(app, 150, 110, 1))

