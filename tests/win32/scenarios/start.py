"""The program's starts: at its saved place, minimized, with the shipped files
as a new user has them, and with a picture missing."""

import os
import subprocess

import wine_clock
from wine_clock import (SCENARIOS, App, Skin, WIDE, config, expect, expect_eq, mask_skin_settings, pause,
                        probe_state, read_digits, rect, screenshot, settled_start, wait_for, wine)


def scenario_start():
    app = App("start", config(40, 50))
    state = app.start()
    try:
        expect_eq("window rectangle", rect(state["clock"]), (40, 50, 40 + WIDE.width, 50 + WIDE.height))
        expect_eq("error box", state["box"], "0")
        expect_eq("title", state["title"], "Horolune Lite")
        shape = [tuple(int(v) for v in r.split(",")) for r in state["shape"].split(";")]
        # The mask's two black corners cut out of the window; the system joins
        # equal rows into bands.
        expect_eq("shape", shape, [(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)])
        expect_eq("shape bounds", rect(state["shape_bounds"]), (0, 0, WIDE.width, WIDE.height))
        # The digits of the world hour and minute, read off the screen. A
        # minute lasts 2.4 s here, so the reading must match the world time
        # just before or just after it.
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 1)
        screenshot("start.png")
    finally:
        app.kill()


def scenario_missing_picture():
    broken = Skin("broken", 120, 40, WIDE.cells, [])
    app = App("missing", config(30, 30, skins=(broken,), names=("壊れ",)), skins=(broken,))
    os.remove(os.path.join(app.folder, "skins", "broken", "gauge.bmp"))
    app.start(expect_window=False)
    try:
        state = wait_for(lambda s: s.get("box") == "1", what="the error box")
        expect_eq("caption", state["box_caption"], "エラー")
        expect("the box's text", state["box_text"].endswith("gauge.bmpの読込に失敗しました"), state["box_text"])
        expect("the box names the skin's folder", "broken" in state["box_text"], state["box_text"])
        wine(wine_clock.PROBE, "close-box")
        state = wait_for(lambda s: s.get("visible") == "1" and s.get("box") == "0",
                         what="the clock after the box")
    finally:
        app.kill()


def scenario_start_minimized():
    # Started minimized (a shortcut set to run minimized): nothing is read or
    # shown until the first restore, and a close then keeps config.txt as it was.
    before = config(70, 90)
    app = App("start-minimized", before)
    app.process = subprocess.Popen(["wine", "start", "/min", "horolune-lite.exe"], cwd=app.folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        state = wait_for(lambda s: s.get("iconic") == "1", what="the minimized clock")
        pause(1.5)
        state = probe_state()
        expect_eq("title before the first restore", state["title"], "Horolune Lite")
        wine(wine_clock.PROBE, "restore")
        state = wait_for(lambda s: s.get("iconic") == "0" and s.get("visible") == "1",
                         what="the first restore")
        expect_eq("position", rect(state["clock"]), (70, 90, 70 + WIDE.width, 90 + WIDE.height))
        expect_eq("title after the restore", state["title"], "Horolune Lite")
    finally:
        app.kill()


def scenario_new_user():
    # The shipped files copied into an empty folder, as a new user would: the
    # day skin's pictures with alpha and no mask, a window drawn per pixel
    # whose shape is the whole background.
    app = App("new-user", default=True)
    try:
        state = settled_start(app)
        expect_eq("error box", state["box"], "0")
        expect_eq("the shipped skin has alpha", state["layered"], "per-pixel")
        left, top, right, bottom = rect(state["clock"])
        expect_eq("the shape of a face with alpha and no mask",
                  rect(state["shape_bounds"]), (0, 0, right - left, bottom - top))
        screenshot("new-user.png")
    finally:
        app.kill()
    # The same skins with the settings of a player of the earlier default
    # skins, which name the mask versions: an ordinary window cut by the mask.
    mask_settings = mask_skin_settings(app.config_bytes())
    with open(app.config_path, "wb") as f:
        f.write(mask_settings)
    try:
        state = settled_start(app)
        expect_eq("error box with the mask versions", state["box"], "0")
        expect_eq("the mask versions make an ordinary window", state["layered"], "none")
        expect_eq("the same window", rect(state["clock"])[2:], (right, bottom))
        expect("the mask's outline", int(state["shape_count"]) > 1, state)
        screenshot("new-user-mask.png")
    finally:
        app.kill()


SCENARIOS.extend([
    ("start", scenario_start),
    ("missing-picture", scenario_missing_picture),
    ("start-minimized", scenario_start_minimized),
    ("new-user", scenario_new_user),
])
