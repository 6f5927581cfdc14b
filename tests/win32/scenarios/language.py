"""The clock's language under Wine: each start a fresh run with a language
saved (or none), and a choice made in the menu by keys.

- language-saved-en: Language=en saved: the hint, the About window, the
  planner, the minimized title and an error box in English.
- language-switch: no Language saved (Japanese, as ever); English chosen in
  the menu by keys: every text follows at once, Language=en is saved in
  [Display], a restart is English; 日本語 chosen again is saved and shown.
- language-auto: Language=auto under a Japanese desktop (LANG=ja_JP.UTF-8
  for the Wine process, which Wine takes for the user's UI language) and an
  English one (en_US.UTF-8).
- language-shots, hidpi-language-shots: screenshots of the menu with the
  language submenu open, the hint, About, an error box and the planner in
  Japanese and in English at 96 and 192 dpi; with HOROLUNE_KEEP_SHOTS set
  they are copied to docs/language/.
"""

import os
import subprocess

from scenarios.planner import open_planner, wait_planner
import wine_clock
from wine_clock import (ELEMENTS, HIDPI_SCENARIOS, SCENARIOS, WIDE, App, Skin, WindowManager, config, expect,
                        expect_eq, expect_eq_any, face_point, focus_clock, hint_text, magick, open_menu, pause,
                        probe_state, rect, screenshot, settings_of, submenu_open, title_text, wait_for, wine,
                        world_now, xdo)

ENGLISH_ELEMENTS = ["Fire", "Earth", "Water", "Wind", "Ice", "Lightning", "Light", "Dark"]
LANGUAGE_ITEMS = ["ja", "en", "auto"]  # the language submenu, top to bottom


def english_hint(w):
    return f"Year {w['year']}, Month {w['month']}, Day {w['day']} ({ENGLISH_ELEMENTS[w['weekday']]})"


def english_title(w):
    return (f"{w['year']}-{w['month']:02}-{w['day']:02} ({ENGLISH_ELEMENTS[w['weekday']]}) "
            f"{w['hour']}:{w['minute']:02}")


TEXTS = {
    "ja": dict(hint=hint_text, title=title_text, about="バージョン情報", planner="予定表", error="エラー",
               error_text="gauge.bmpの読込に失敗しました", exit="c"),  # 終了(&C)
    "en": dict(hint=english_hint, title=english_title, about="About", planner="Planner", error="Error",
               error_text="Could not read ", exit="x"),  # E&xit
}


def with_display(data, keys):
    return data + b"\r\n[Display]\r\n" + b"".join(f"{k}={v}\r\n".encode() for k, v in keys.items())


# The test machine has no compiled locales but C: Japanese and American
# English are compiled once into the work folder, and Wine finds them through
# LOCPATH (glibc's setlocale, which Wine asks for the desktop's language).
def locale_env(lang):
    folder = os.path.join(wine_clock.WORK, "locales")
    name = lang.split(".")[0]
    if not os.path.isdir(os.path.join(folder, lang)):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, lang)],
                       check=False, capture_output=True, timeout=120)
    env = dict(os.environ, LOCPATH=folder, LANG=lang, LC_ALL=lang)
    return env


def start(app, env=None):
    app.process = subprocess.Popen(["wine", "horolune-lite.exe"], cwd=app.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return wait_for(lambda s: s.get("visible") == "1", what="the clock window")


def check_hint(state, lang, name=None):
    """Hovers the face: the hint shows the world date in lang."""
    focus_clock(state, WIDE)
    x, y = face_point(state, WIDE, 200, 30)
    xdo("mousemove", str(x), str(y))
    state = wait_for(lambda s: s.get("hint_visible") == "1", what="the hint")
    make = TEXTS[lang]["hint"]
    expect_eq_any(f"hint text in {lang}", state["hint_text"], (make(world_now(0.5)), make(world_now())))
    if name:
        screenshot(name)
    # The hint window is as wide as its text: the English one is wider.
    hint = rect(state["hint"])
    xdo("mousemove", "5", "700")
    wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
    return hint


def check_about(state, lang, name=None):
    open_menu(state, WIDE)
    xdo("key", "a")  # バージョン情報(&A), &About
    about = wait_for(lambda s: s.get("about_visible") == "1", what="the About window")
    expect_eq(f"About's caption in {lang}", about["about_caption"], TEXTS[lang]["about"])
    window, ok = rect(about["about"]), rect(about["about_ok"])
    expect("OK inside the About window", ok[2] < window[2] and ok[3] < window[3], about)
    if name:
        shot(name, about["about"])
    xdo("key", "Return")
    return wait_for(lambda s: s.get("about_visible") == "0", what="About to close")


def check_planner(state, lang, name=None):
    planner = open_planner(state, WIDE, scrolls="1" if state.get("system_dpi") == "192" else "0")
    expect_eq(f"planner caption in {lang}", planner["planner_caption"], TEXTS[lang]["planner"])
    if name:
        shot(name, planner["planner"])
    left, top, right, bottom = rect(planner["close_button"])
    xdo("mousemove", str((left + right) // 2), str((top + bottom) // 2))
    pause(0.2)
    xdo("click", "1")
    wait_planner(lambda s: s.get("planner_visible") == "0", what="its close button to close the planner")
    return probe_state()


def check_minimized_title(state, lang):
    focus_clock(state, WIDE)
    xdo("key", "ctrl+alt+n")
    state = wait_for(lambda s: s.get("iconic") == "1" and s.get("title") != "Horolune Lite",
                     timeout=5, what="the minimized title")
    make = TEXTS[lang]["title"]
    expect_eq_any(f"minimized title in {lang}", state["title"], {make(world_now(ago / 10)) for ago in range(0, 16)})
    wine(wine_clock.PROBE, "restore")
    return wait_for(lambda s: s.get("iconic") == "0", timeout=3, what="the restore")


def choose_language(state, lang):
    """The language submenu by its access key (言語 (Language)(&G) in
    Japanese, Lan&guage in English), then the item by arrows."""
    open_menu(state, WIDE)
    xdo("key", "g")
    pause(0.4)
    xdo("key", *(["Down"] * LANGUAGE_ITEMS.index(lang)), "Return")
    pause(0.6)
    return probe_state()


def exit_by_menu(app, state, lang):
    """Ends the clock with the menu's exit item by its access key: the
    display choices are saved then."""
    open_menu(state, WIDE)
    xdo("key", TEXTS[lang]["exit"])
    app.wait_exit()


def shot(name, rect_text):
    """A screenshot of a window's rectangle (a margin for the menus' shadows
    is not needed under Wine); kept in docs/language/ with HOROLUNE_KEEP_SHOTS."""
    screenshot(name)
    left, top, right, bottom = rect(rect_text)
    path = os.path.join(wine_clock.WORK, "window-" + name)
    magick(os.path.join(wine_clock.WORK, name), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
           "+repage", path)
    keep(path, name)
    return path


def keep(path, name):
    if os.environ.get("HOROLUNE_KEEP_SHOTS"):
        folder = os.path.join(wine_clock.ROOT, "docs", "language")
        os.makedirs(folder, exist_ok=True)
        magick(path, os.path.join(folder, name))


# --- Scenarios ----------------------------------------------------------------------


def scenario_language_saved_en():
    app = App("language-saved-en", with_display(config(40, 50), {"Language": "en"}))
    state = app.start()
    try:
        expect_eq("title while shown", state["title"], "Horolune Lite")
        check_hint(state, "en")
        state = check_about(state, "en")
        state = check_planner(state, "en")
        check_minimized_title(state, "en")
        expect_eq("the saved choice kept", settings_of(app)["Display"].get("Language"), "en")
    finally:
        app.kill()
    # An error box: a picture missing from the skin.
    broken = Skin("broken", 120, 40, WIDE.cells, [])
    app = App("language-saved-en-box",
              with_display(config(30, 30, skins=(broken,), names=("壊れ",)), {"Language": "en"}), skins=(broken,))
    os.remove(os.path.join(app.folder, "skins", "broken", "gauge.bmp"))
    app.start(expect_window=False)
    try:
        state = wait_for(lambda s: s.get("box") == "1", what="the error box")
        expect_eq("the box's caption", state["box_caption"], "Error")
        expect("the box's text", state["box_text"].startswith("Could not read ")
               and state["box_text"].endswith("gauge.bmp"), state["box_text"])
        wine(wine_clock.PROBE, "close-box")
        wait_for(lambda s: s.get("box") == "0", what="the box to close")
    finally:
        app.kill()


def scenario_language_switch():
    app = App("language-switch", config(40, 50))
    state = app.start()
    try:
        # No Language saved: Japanese, as ever.
        check_hint(state, "ja")
        state = check_about(state, "ja")
        state = choose_language(state, "en")
        expect_eq("the menu closed after the choice", state["menu_visible"], "0")
        # At once, without a restart.
        check_hint(state, "en")
        state = check_about(state, "en")
        state = check_planner(state, "en")
        state = check_minimized_title(state, "en")
        exit_by_menu(app, state, "en")
    finally:
        app.kill()
    expect_eq("Language saved in [Display]", settings_of(app).get("Display", {}).get("Language"), "en")
    state = app.start()
    try:
        check_hint(state, "en")
        state = check_about(state, "en")
        # Back to Japanese by keys, in the English menu.
        state = choose_language(state, "ja")
        check_hint(state, "ja")
        state = check_about(state, "ja")
        state = check_planner(state, "ja")
        exit_by_menu(app, state, "ja")
    finally:
        app.kill()
    expect_eq("Language saved in [Display]", settings_of(app)["Display"].get("Language"), "ja")
    state = app.start()
    try:
        check_about(state, "ja")
    finally:
        app.kill()


def scenario_language_auto():
    for lang, desktop in (("ja", "ja_JP.UTF-8"), ("en", "en_US.UTF-8")):
        app = App(f"language-auto-{lang}", with_display(config(40, 50), {"Language": "auto"}))
        # Wine reads the locale of each process it starts, from its own
        # environment: the prefix's running wineserver does not hold it.
        state = start(app, locale_env(desktop))
        try:
            check_hint(state, lang)
            check_about(state, lang)
        finally:
            app.kill()


def language_shots(dpi):
    wm = WindowManager()
    try:
        for lang in ("ja", "en"):
            keys = {"Language": lang}
            app = App(f"language-shots-{lang}", with_display(config(40, 50), keys))
            state = app.start()
            try:
                expect_eq("the prefix's DPI", state["system_dpi"], str(dpi))
                prefix = f"windows-{lang}-{dpi * 100 // 96}"
                open_menu(state, WIDE)
                menus = submenu_open("g")
                screenshot(f"{prefix}-menu.png")
                left = min(r[0] for r in menus)
                top = min(r[1] for r in menus)
                right = max(r[2] for r in menus)
                bottom = max(r[3] for r in menus)
                shot(f"{prefix}-menu.png", f"{left} {top} {right} {bottom}")
                xdo("key", "Escape", "Escape")
                wait_for(lambda s: s.get("menu_visible") == "0", timeout=3, what="the menu to close")
                focus_clock(state, WIDE)
                x, y = face_point(state, WIDE, 200, 30)
                xdo("mousemove", str(x), str(y))
                hinted = wait_for(lambda s: s.get("hint_visible") == "1", what="the hint")
                hint = rect(hinted["hint"])
                clock = rect(hinted["clock"])
                shot(f"{prefix}-hint.png", f"{clock[0]} {clock[1]} {max(clock[2], hint[2] + 4)} "
                                           f"{max(clock[3], hint[3] + 4)}")
                xdo("mousemove", "5", "700")
                wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
                state = check_about(state, lang, f"{prefix}-about.png")
                check_planner(state, lang, f"{prefix}-planner.png")
            finally:
                app.kill()
            broken = Skin("broken", 120, 40, WIDE.cells, [])
            app = App(f"language-shots-{lang}-box",
                      with_display(config(30, 30, skins=(broken,), names=("壊れ",)), keys), skins=(broken,))
            os.remove(os.path.join(app.folder, "skins", "broken", "gauge.bmp"))
            app.start(expect_window=False)
            try:
                state = wait_for(lambda s: s.get("box") == "1", what="the error box")
                expect_eq("the box's caption", state["box_caption"], TEXTS[lang]["error"])
                expect(f"the box's text in {lang}", TEXTS[lang]["error_text"] in state["box_text"],
                       state["box_text"])
                pause(0.5)
                shot(f"{prefix}-error.png", state["box_rect"])
                wine(wine_clock.PROBE, "close-box")
                wait_for(lambda s: s.get("box") == "0", what="the box to close")
            finally:
                app.kill()
    finally:
        wm.close()


def scenario_language_shots():
    language_shots(96)


def scenario_hidpi_language_shots():
    language_shots(192)


SCENARIOS.extend([
    ("language-saved-en", scenario_language_saved_en),
    ("language-switch", scenario_language_switch),
    ("language-auto", scenario_language_auto),
    ("language-shots", scenario_language_shots),
])
HIDPI_SCENARIOS.extend([
    ("hidpi-language-shots", scenario_hidpi_language_shots),
])
