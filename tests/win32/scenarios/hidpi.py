"""The clock on a 192-dpi screen, where the automatic zoom is 200."""


from wine_clock import (HIDPI_SCENARIOS, App, GLYPH_H, GLYPH_W, SMALL, WIDE, config, digit_color, drag,
                        expect, expect_eq, expect_eq_any, face_point, focus_clock, hint_text, open_menu,
                        pause, pixels, read_digits, rect, screenshot, settings_of, shape_of, wait_for,
                        world_now, xdo)


# --- On a 192-dpi screen ------------------------------------------------------------
# The automatic zoom is 200 there: every skin pixel is a 2 x 2 square of screen
# pixels, and every position (the window's, the pointer's, the saved one) is
# in screen pixels.


def doubled(rects):
    return [tuple(2 * v for v in r) for r in rects]


def face_pixel_1x(skin, x, y, digits):
    """The colour the 1x face has at skin pixel (x, y): a glyph's colour inside
    the hour and minute cells (its key-coloured corner lets the background
    through), the grey background elsewhere. digits: the four shown."""
    for (cx, cy), d in zip(skin.cells[:4], digits):
        if cx <= x < cx + GLYPH_W and cy <= y < cy + GLYPH_H:
            if x == cx and y == cy + GLYPH_H - 1:
                return "808080"
            r, g, b = digit_color(d)
            return f"{r:02X}{g:02X}{b:02X}"
    return "808080"


def check_face_doubled(left, top, skin):
    """The window's pixels around the hour and minute glyphs are the 1x face's
    pixels, each repeated as a 2 x 2 square."""
    spots = []
    for cx, cy in skin.cells[:4]:
        for x, y in ((cx - 1, cy), (cx, cy), (cx + 1, cy + 1), (cx + GLYPH_W - 1, cy + GLYPH_H - 1),
                     (cx + GLYPH_W, cy + GLYPH_H - 1), (cx, cy + GLYPH_H - 1), (cx + 4, cy - 1)):
            spots.append((x, y))
    points = [(left + 2 * x + dx, top + 2 * y + dy) for x, y in spots for dy in (0, 1) for dx in (0, 1)]
    def shown_digits():
        w = world_now()
        return [w["hour"] // 10, w["hour"] % 10, w["minute"] // 10, w["minute"] % 10]

    for _ in range(3):
        digits = shown_digits()
        shown = pixels(points)
        expected = [face_pixel_1x(skin, x, y, digits) for x, y in spots for _ in range(4)]
        if shown == expected and shown_digits() == digits:
            break
    bad = [(spots[i // 4], shown[i], expected[i]) for i in range(len(shown)) if shown[i] != expected[i]]
    expect("the face is the 1x face doubled", not bad, lambda: f"not at (skin pixel, shown, 1x): {bad[:8]}")


def scenario_hidpi_face_hint_drag():
    app = App("hidpi-face", config(40, 50))
    state = app.start()
    try:
        expect_eq("the prefix's DPI", state["system_dpi"], "192")
        expect_eq("window rectangle at 200 %",
                  rect(state["clock"]), (40, 50, 40 + 2 * WIDE.width, 50 + 2 * WIDE.height))
        expect_eq("shape at 200 %",
                  shape_of(state), doubled([(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)]))
        pause(0.3)
        read_digits(40, 50, WIDE.cells, 2)
        check_face_doubled(40, 50, WIDE)
        screenshot("hidpi-start.png")

        # The hint beside the pointer, 6 and 1 skin pixels off it, its text
        # at the screen's size.
        focus_clock(state, WIDE)
        # Off the face first: under Wine a move that lands on the hint stays
        # with the hint's window and the hint does not follow.
        xdo("mousemove", "5", "700")
        wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
        x, y = face_point(state, WIDE, 200, 30, zoom=2)
        xdo("mousemove", str(x), str(y))
        state = wait_for(lambda s: s.get("hint_visible") == "1" and rect(s["hint"])[:2] == (x + 12, y - 2),
                         what="the hint beside the pointer")
        hint = rect(state["hint"])
        expect_eq("hint height", hint[3] - hint[1], 30)
        expect_eq_any("hint text", state["hint_text"], (hint_text(world_now(1)), hint_text(world_now())))
        screenshot("hidpi-hint.png")

        # A drag moves the window by the pointer's distance in screen pixels.
        state = drag(x, y, 15, 10, (100, 90))
        expect_eq("size after the drag", rect(state["clock"])[2:], (100 + 840, 90 + 128))
    finally:
        app.kill()


def scenario_hidpi_menu_and_restart():
    app = App("hidpi-menu", config(60, 80))
    state = app.start()
    try:
        big = (60, 80, 60 + 840, 80 + 128)
        expect_eq("window rectangle at 200 %", rect(state["clock"]), big)
        expect_eq("on top at the start", state["topmost"], "0")
        # The zoom submenu: 100 % keeps the top-left, then automatic again.
        open_menu(state, WIDE)
        xdo("key", "z")
        pause(0.4)
        screenshot("hidpi-zoom-menu.png")
        xdo("key", "1")
        state = wait_for(lambda s: rect(s["clock"]) == (60, 80, 60 + 420, 80 + 64), timeout=4,
                         what="the clock at 100 %")
        expect_eq("shape at 100 %", shape_of(state), [(6, 0, 420, 6), (0, 6, 420, 48), (0, 48, 404, 64)])
        read_digits(60, 80, WIDE.cells, 1)
        open_menu(state, WIDE)
        xdo("key", "z")
        pause(0.3)
        xdo("key", "a")
        state = wait_for(lambda s: rect(s["clock"]) == big, timeout=4, what="the automatic zoom")

        # The About window at the screen's scale: its OK button, 72 x 25 at
        # 96 dpi, is twice that.
        open_menu(state, WIDE)
        xdo("key", "a")
        about = wait_for(lambda s: s.get("about_visible") == "1", what="the About window")
        ok = rect(about["about_ok"])
        expect_eq("OK button at 200 %", (ok[2] - ok[0], ok[3] - ok[1]), (144, 50))
        screenshot("hidpi-about.png")
        xdo("mousemove", str((ok[0] + ok[2]) // 2), str((ok[1] + ok[3]) // 2))
        pause(0.2)
        xdo("click", "1")
        state = wait_for(lambda s: s.get("about_visible") == "0", what="OK to close")

        # Always on top, on and off again.
        for expected in ("1", "0"):
            open_menu(state, WIDE)
            xdo("key", "t")
            state = wait_for(lambda s: s.get("topmost") == expected, timeout=3,
                             what=f"topmost={expected}")

        # The second skin at the same zoom.
        open_menu(state, WIDE)
        xdo("key", "s")
        pause(0.3)
        xdo("key", "Down", "Return")
        small = (60, 80, 60 + 2 * SMALL.width, 80 + 2 * SMALL.height)
        state = wait_for(lambda s: rect(s["clock"]) == small, timeout=4, what="the second skin at 200 %")
        expect_eq("second skin's shape", rect(state["shape_bounds"]), (0, 0, 360, 200))

        # Closed and started again: the same screen pixels, twice.
        open_menu(state, SMALL)
        xdo("key", "c")
        app.wait_exit()
        for run in range(2):
            saved = settings_of(app)
            expect_eq(f"saved position, run {run + 1}",
                      (saved["Position"]["X"], saved["Position"]["Y"]), ("60", "80"))
            expect_eq("saved skin", saved["SkinList"]["CurrentSkin"], "1")
            expect_eq("display settings",
                      saved.get("Display"), {"Zoom": "0", "AlwaysOnTop": "0", "Opacity": "100"})
            state = app.start()
            expect_eq(f"window after restart {run + 1}", rect(state["clock"]), small)
            focus_clock(state, SMALL)
            xdo("key", "alt+F4")
            app.wait_exit()
    finally:
        app.kill()


HIDPI_SCENARIOS.extend([
    ("hidpi-face", scenario_hidpi_face_hint_drag),
    ("hidpi-menu", scenario_hidpi_menu_and_restart),
])
