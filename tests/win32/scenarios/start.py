"""The program's starts: at its saved place, minimized, with the shipped files
as a new user has them, and with a picture missing."""

import os
import subprocess

import wine_clock
from wine_clock import SCENARIOS, App, Skin, WIDE, assert_eq, config, mask_skin_settings, pause, probe_state, read_digits, rect, screenshot, settled_start, wait_for, wine  # noqa: E501


def scenario_start():
    app = App("start", config(40, 50))
    state = app.start()
    try:
        assert_eq(rect(state["clock"]), (40, 50, 40 + WIDE.width, 50 + WIDE.height), "window rectangle")
        assert_eq(state["box"], "0", "error box")
        assert_eq(state["title"], "Horolune Lite", "title")
        shape = [tuple(int(v) for v in r.split(",")) for r in state["shape"].split(";")]
        # The mask's two black corners cut out of the window; the system joins
        # equal rows into bands.
        assert_eq(shape, [(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)], "shape")
        assert_eq(rect(state["shape_bounds"]), (0, 0, WIDE.width, WIDE.height), "shape bounds")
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
        assert_eq(state["box_caption"], "エラー", "caption")
        assert state["box_text"].endswith("gauge.bmpの読込に失敗しました"), state["box_text"]
        assert "broken" in state["box_text"], state["box_text"]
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
        assert_eq(state["title"], "Horolune Lite", "title before the first restore")
        wine(wine_clock.PROBE, "restore")
        state = wait_for(lambda s: s.get("iconic") == "0" and s.get("visible") == "1",
                         what="the first restore")
        assert_eq(rect(state["clock"]), (70, 90, 70 + WIDE.width, 90 + WIDE.height), "position")
        assert_eq(state["title"], "Horolune Lite", "title after the restore")
    finally:
        app.kill()


def scenario_new_user():
    # The shipped files copied into an empty folder, as a new user would: the
    # day skin's pictures with alpha and no mask, a window drawn per pixel
    # whose shape is the whole background.
    app = App("new-user", default=True)
    try:
        state = settled_start(app)
        assert_eq(state["box"], "0", "error box")
        assert_eq(state["layered"], "per-pixel", "the shipped skin has alpha")
        left, top, right, bottom = rect(state["clock"])
        assert_eq(rect(state["shape_bounds"]), (0, 0, right - left, bottom - top),
                  "the shape of a face with alpha and no mask")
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
        assert_eq(state["box"], "0", "error box with the mask versions")
        assert_eq(state["layered"], "none", "the mask versions make an ordinary window")
        assert_eq(rect(state["clock"])[2:], (right, bottom), "the same window")
        assert int(state["shape_count"]) > 1, f"the mask's outline: {state}"
        screenshot("new-user-mask.png")
    finally:
        app.kill()


SCENARIOS.extend([
    ("start", scenario_start),
    ("missing-picture", scenario_missing_picture),
    ("start-minimized", scenario_start_minimized),
    ("new-user", scenario_new_user),
])
