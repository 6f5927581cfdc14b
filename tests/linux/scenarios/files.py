"""The clock's files: a missing picture, a settings file it may not write, the
autostart entry, the opacity saved, a mask of fine detail, and the installed
program with the settings in the user's folder."""

import filecmp
import os
import re

from clock import Clock, click_face, drag, expected_settings, scenario
from e2e_common import commands, pictures, settings, x11
from e2e_common.checks import pause, wait_until

OPAQUE = "4294967295"  # _NET_WM_WINDOW_OPACITY of an opaque window: 0xffffffff
OPACITY_80 = "3435973836"  # 0.8 * 0xffffffff


def opacity_of(window):
    """_NET_WM_WINDOW_OPACITY; empty when the property is not set."""
    return x11.cardinal(window, "_NET_WM_WINDOW_OPACITY")


@scenario("missing-picture")
def missing_picture(t):
    """A missing picture: the error box, then the clock without digits."""
    app = t.app("missing", 60, 60, 0, number="skins\\gone.bmp")
    # The clock's window comes only once the box is answered.
    app.start(wait=0)
    box = x11.first(wait_until(lambda: app.windows("^エラー$"), 30))
    if not box:
        t.fail("missing picture: the error box", f"none; log: {app.log_head()}")
        return
    t.ok("missing picture: the error box")
    t.shot("missing-picture")
    x11.xdotool("windowactivate", box)
    x11.xdotool("key", "Return")
    window = x11.first(wait_until(app.windows, 5))
    t.expect("missing picture: the clock comes up after the box", window, "no clock window")
    pause(0.2)
    t.expect_eq("missing picture: no digits", t.shown_seconds(60, 60), "none")
    t.expect_eq("missing picture: ends on SIGTERM", app.terminate(), 0)


@scenario("read-only")
def read_only(t):
    """A read-only settings file, as an ordinary user: root writes anyway."""
    app = t.app("readonly", 300, 300, 0)
    os.chmod(app.config, 0o444)
    commands.run(["chmod", "-R", "a+rX", app.folder])
    w = app.start(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                   "env", f"HOME={app.folder}", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME="])
    if not w:
        t.fail("read-only: start", f"no window; {app.log_head()}")
        return
    click_face(300, 300, 3)
    x11.xdotool("key", "c")
    if wait_until(lambda: len(app.windows()) >= 2, 3):
        t.ok("read-only: the save error box")
        t.shot("read-only")
        x11.xdotool("key", "Return")
        pause(0.5)
        t.expect("read-only: the clock stays", app.process.poll() is None and x11.viewable(w), "gone")
    else:
        t.fail("read-only: the save error box", "no box")
    app.terminate()
    t.expect("read-only: the file is kept", app.config_bytes() == expected_settings(300, 300, 0), "changed")


@scenario("start-at-login")
def start_at_login(t):
    """The autostart entry in the scenario's own XDG_CONFIG_HOME, for a folder
    with a blank and a quote, which the entry's Exec must quote."""
    entry = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart", "horolune-lite.desktop")
    app = t.app("start at login's", 300, 200, 0)
    if not app.start():
        t.fail("start at login: start", f"no window; {app.log_head()}")
        return

    def entry_text():
        try:
            with open(entry, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return None

    def exec_of_entry():
        return "\n".join(line[5:] for line in (entry_text() or "").splitlines() if line.startswith("Exec="))

    ours = f'"{app.folder}/horolune-lite"'
    click_face(300, 200, 3)
    t.shot("login-menu")
    x11.xdotool("key", "l")
    wait_until(lambda: os.path.isfile(entry), 3)
    t.expect_eq("start at login: the entry starts this program", exec_of_entry(), ours)
    text = entry_text()
    wanted = ("Type=Application", "Name=Horolune Lite", "Icon=horolune-lite")
    t.expect_eq("start at login: a desktop entry of the clock",
                sum(line in wanted for line in text.splitlines()) if text is not None else "", 3)
    click_face(300, 200, 3)
    x11.xdotool("key", "l")
    t.expect("start at login: chosen again, the entry goes", wait_until(lambda: not os.path.lexists(entry), 3),
             lambda: f"still there: {exec_of_entry()}")
    # Another copy's entry: unchecked, so the choice points it here.
    with open(entry, "w") as f:
        f.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/old-horolune\n")
    click_face(300, 200, 3)
    x11.xdotool("key", "l")
    wait_until(lambda: "horolune-lite" in (entry_text() or ""), 3)
    t.expect_eq("start at login: another copy's entry is pointed here", exec_of_entry(), ours)
    t.expect_eq("start at login: ends on SIGTERM", app.terminate(), 0)


@scenario("opacity")
def opacity(t):
    """80 % from the menu, saved, and set before the next showing."""
    app = t.app("opacity", 200, 150, 0)
    w = app.start()
    if not w:
        t.fail("opacity: start", f"no window; {app.log_head()}")
        return
    opaque = opacity_of(w)
    t.expect("opacity: opaque at the start", opaque in ("", OPAQUE), f"_NET_WM_WINDOW_OPACITY {opaque}")
    # 不透明度(&O), then its second item.
    click_face(200, 150, 3)
    x11.xdotool("key", "o")
    pause(0.3)
    t.shot("opacity-menu")
    x11.xdotool("key", "Down", "Return")
    wait_until(lambda: opacity_of(w) == OPACITY_80, 3)
    t.expect_eq("opacity: 80 % sets the window's opacity", opacity_of(w), OPACITY_80)
    t.expect_eq("opacity: the shape stays", t.probe.shape(w), "20 0 180 20;0 20 200 40;")
    pause(0.2)
    t.expect_shows_now("opacity: the digits still show the world time", 200, 150)
    app.terminate()
    t.expect_eq("opacity: saved with the display choices", settings.display_choices(app.config_bytes()),
                "AlwaysOnTop=0 Opacity=80 Zoom=0 ")
    w = app.start()
    if not w:
        t.fail("opacity: restart", "no window")
        return
    t.expect_eq("opacity: the next start is at 80 %", opacity_of(w), OPACITY_80)
    app.terminate()


@scenario("fine-mask")
def fine_mask(t):
    """A mask of fine detail: a checkerboard of single pixels, 153,600 rectangles."""
    app = t.app("fine", 100, 80, 0)
    # White where x + y is odd: (1, 0) is white, (0, 0) black.
    pictures.write(os.path.join(app.folder, "skins", "day", "region.bmp"), pictures.bmp24(
        480, 640, lambda x, y: (255, 255, 255) if (x + y) % 2 else (0, 0, 0)))
    w = app.start()
    if not w:
        t.fail("fine mask: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("fine mask: every rectangle in the shape", t.probe.rectangles(w), 153600)
    pause(0.2)
    # (1, 0) is white in the mask and shows the grey background; (0, 0) is not.
    shown = t.probe.pixels((101, 80), (100, 80))
    t.expect("fine mask: the face shows through the white pixels only",
             len(shown) == 2 and shown[0] == "808080" and shown[1] != "808080", f"pixels read {' '.join(shown)}")
    t.shot("fine-mask")
    t.expect_eq("fine mask: ends on SIGTERM", app.terminate(), 0)


@scenario("installed", timeout=120)
def installed(t):
    """The installed program: the settings in the user's folder, first copied
    from the default."""
    prefix, xdg = t.path("prefix"), t.path("xdg")
    installed = commands.succeeds(["cmake", "--install", t.build, "--prefix", prefix], timeout=300)
    if not (installed and os.access(os.path.join(prefix, "bin", "horolune-lite"), os.X_OK)):
        t.fail("installed", "cmake --install did not install the program")
        return
    app = Clock(os.path.join(prefix, "bin"))
    env = ["env", f"XDG_CONFIG_HOME={xdg}"]
    w = app.start(env)
    if not w:
        t.fail("installed: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("installed: the default skin at the default position", x11.position(w), (120, 64))
    user = os.path.join(xdg, "horolune-lite", "config.txt")
    shipped = os.path.join(prefix, "share", "horolune-lite", "config.txt")
    t.expect("installed: the user's settings start as the default",
             os.path.isfile(user) and filecmp.cmp(user, shipped, shallow=False), "missing or different")
    pause(0.2)
    t.shot("installed")
    # The default skin has alpha and no mask; without a compositing manager the
    # window keeps the pixels of half alpha or more: an outline, not the rectangle.
    alpha_shape = t.probe.shape(w)
    t.expect("installed: the default skin's alpha shapes the window",
             alpha_shape.split(";")[0] != "0 0 256 80" and alpha_shape.count(";") > 1,
             f"shape [{alpha_shape[:80]}]")
    drag(300, 110, [(310, 115), (320, 120)])
    pause(0.2)
    app.terminate()
    check = commands.output([os.path.join(prefix, "bin", "horolune"), "check", "--json"],
                            env=dict(os.environ, XDG_CONFIG_HOME=xdg))
    t.expect_eq("installed: saved in the user's folder, which horolune check reads",
                "".join(m + " " for m in re.findall(r'"position":\{[^}]*\}|"face_alpha":true|"warnings":\[\]', check)),
                '"position":{"x":140,"y":74} "face_alpha":true "face_alpha":true "warnings":[] ')
    # An earlier player's settings name the mask versions, found among the
    # installed skins: they load as before, and the mask's shape is the one
    # the alpha gave the window.
    commands.run(["sh", "-c", '"$0" <"$1" >"$1.mask" && mv "$1.mask" "$1"',
                  os.path.join(t.source, "tools", "mask-skin-settings.sh"), user])
    w = app.start(env)
    if not w:
        t.fail("installed, mask versions: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("installed, mask versions: where it was saved", x11.position(w), (140, 74))
    t.expect_eq("installed, mask versions: the mask's shape is the alpha's", t.probe.shape(w), alpha_shape)
    t.shot("installed-mask")
    app.terminate()
