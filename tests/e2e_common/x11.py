"""A virtual X display of the scenario's own and what is read back from it:
Xvfb (its display number chosen by the server, -displayfd), the openbox window
manager and the picom compositing manager when a scenario needs them, the
pointer and the keys by xdotool, and windows' places, properties, shapes and
the screen's pixels by xwininfo, xprop and the x11-probe tool
(tools/x11probe)."""

import os
import re
import select

from . import commands
from .checks import wait_until



class Display:
    """Xvfb with one screen; DISPLAY names it for every program started after
    start() in this process."""

    def __init__(self, log_dir, screen="1024x768x24"):
        self.log_dir, self.screen = log_dir, screen
        self.server = self.window_manager = self.compositor = None

    def start(self):
        read_end, write_end = os.pipe()
        # -noreset: the scenario's commands come and go as clients, and a
        # server that resets whenever its last client leaves would drop the
        # resources, monitors and root background set between them.
        self.server = commands.start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp",
             "-noreset"], os.path.join(self.log_dir, "xvfb.log"), pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 10)[0]:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb gave no display number")
        os.environ["DISPLAY"] = ":" + number.decode().strip()
        return os.environ["DISPLAY"]

    def start_window_manager(self):
        self.window_manager = commands.start(["openbox"], os.path.join(self.log_dir, "openbox.log"))
        if not wait_until(window_manager_running, 5):
            raise RuntimeError("openbox did not start")

    def start_compositor(self, log_name="picom.log"):
        self.compositor = commands.start(["picom", "--backend", "xrender"],
                                         os.path.join(self.log_dir, log_name))
        return self.compositor

    def stop_compositor(self):
        """Sends SIGTERM and returns at once, as a compositor's end is a thing
        the scenario watches happen."""
        self.compositor.terminate()


def window_manager_running():
    return "window id" in xprop_root("_NET_SUPPORTING_WM_CHECK")


# --- Input and windows, by xdotool ---


def xdotool(*args):
    """xdotool's output; empty when it failed (no such window, none found)."""
    return commands.output(["xdotool", *args])


def search(name=None, pid=None, every=False, visible=True):
    """Ids (decimal) of the windows whose name matches the regular expression
    name and whose process is pid; every: all of them, not only top-level
    ones."""
    args = ["search"] + (["--all"] if every else []) + (["--onlyvisible"] if visible else [])
    if pid is not None:
        args += ["--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    return xdotool(*args).split()


def first(windows):
    return windows[0] if windows else None


def focus():
    return xdotool("getwindowfocus")


def hex_id(window):
    return f"0x{int(window):x}"


# --- What the server says of a window ---


def geometry(window):
    """(x, y, width, height) of the window's inside on the screen, or None."""
    out = commands.output(["xwininfo", "-id", window])
    found = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"), ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"\n\s+Width:\s+(\d+)"), ("h", r"\n\s+Height:\s+(\d+)")):
        match = re.search(pattern, out)
        if not match:
            return None
        found[key] = int(match.group(1))
    return found["x"], found["y"], found["w"], found["h"]


def position(window):
    g = geometry(window)
    return g[:2] if g else None


def viewable(window):
    return "IsViewable" in commands.output(["xwininfo", "-id", window])


def _text_env():
    # xprop prints UTF-8 text as such only in a UTF-8 locale.
    return dict(os.environ, LC_ALL="C.UTF-8")


def xprop(window, name):
    return commands.output(["xprop", "-id", window, name], env=_text_env())


def xprop_root(name):
    return commands.output(["xprop", "-root", name], env=_text_env())


def title(window):
    """_NET_WM_NAME, or empty."""
    match = re.fullmatch(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', xprop(window, "_NET_WM_NAME"))
    return match.group(1) if match else ""


def iconic(window):
    return "Iconic" in xprop(window, "WM_STATE")


def above(window):
    return "_NET_WM_STATE_ABOVE" in xprop(window, "_NET_WM_STATE")


def cardinal(window, name):
    """A CARDINAL property's value as text, or empty when it is not set."""
    match = re.fullmatch(re.escape(name) + r"\(CARDINAL\) = (.*)", xprop(window, name))
    return match.group(1) if match else ""


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's frame, or None."""
    match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", xprop(window, "_NET_FRAME_EXTENTS"))
    return tuple(int(v) for v in match.groups()) if match else None


def active_window():
    """_NET_ACTIVE_WINDOW as 0x-hex, or empty."""
    match = re.search(r"# (0x[0-9a-f]+)", xprop_root("_NET_ACTIVE_WINDOW"))
    return match.group(1) if match else ""


def top_client():
    """The top of _NET_CLIENT_LIST_STACKING as 0x-hex (its last entry)."""
    return re.split(r", |# ", xprop_root("_NET_CLIENT_LIST_STACKING"))[-1]


def root_children():
    """The root window's children, top of the stacking first, as 0x-hex."""
    return re.findall(r"^\s+(0x[0-9a-f]+)", commands.output(["xwininfo", "-root", "-children"]), re.M)


# --- The x11-probe tool: shapes, pixels, the bell, the root's picture ---


class Probe:
    def __init__(self, path):
        self.path = path

    def shape(self, window, kind="shape"):
        """The window's bounding (or input) shape, its rectangles "x y w h"
        each followed by ";"."""
        return "".join(line + ";" for line in commands.output([self.path, kind, window]).splitlines())

    def input_shape(self, window):
        return self.shape(window, "input-shape")

    def rectangles(self, window):
        return len(commands.output([self.path, "shape", window]).splitlines())

    def pixels(self, *points):
        """The screen's "RRGGBB" at each (x, y)."""
        return commands.output([self.path, "pixels", *(v for p in points for v in p)]).split()

    def watch_bells(self, seconds, out_path, err_path):
        """Counts the bells for that long in the background; the count goes to
        out_path, "watching" to err_path once it listens."""
        return commands.start([self.path, "bells", seconds], out_path, err_path=err_path)

    def keep_root(self):
        return commands.succeeds([self.path, "keep-root"])
