"""The clock's language as a player meets it: started with English saved, with
the automatic choice under a Japanese and a non-Japanese desktop, switched in
the menu by keys and back, at 100 % and 200 %. A file without the choice is
today's Japanese (every other scenario starts that way)."""

import re

from clock import HINT_NAME, click_face, click_menu_keys, scenario
from e2e_common import commands, settings, x11
from e2e_common.checks import pause, wait_until

ENGLISH_HINT = "^Year "
ELEMENTS = "Fire|Earth|Water|Wind|Ice|Lightning|Light|Dark"
# The hint's text, also its window's name.
ENGLISH_HINT_TEXT = re.compile(rf"^Year \d+, Month \d+, Day \d+ \(({ELEMENTS})\)$")
JAPANESE_HINT_TEXT = re.compile(r"^天晶\d+年 ?\d+月 ?\d+日\((火|土|水|風|氷|雷|光|闇)\)$")
# The minimized clock's title: "1520-04-09 (Water) 6:05".
ENGLISH_TITLE = re.compile(rf"^\d+-\d\d-\d\d \(({ELEMENTS})\) \d+:\d\d$")

TEXTS = {
    "en": dict(hint=ENGLISH_HINT, hint_text=ENGLISH_HINT_TEXT, about="About", planner="Planner", error="Error"),
    "ja": dict(hint=HINT_NAME, hint_text=JAPANESE_HINT_TEXT, about="バージョン情報", planner="予定表",
               error="エラー"),
}


def add_language(app, choice):
    """Language=choice in a [Display] section of its own at the file's end."""
    with open(app.config, "ab") as f:
        f.write(settings.encode(["", "[Display]", f"Language={choice}"]))


def saved_language(app):
    return settings.keys_of(app.config_bytes(), ("Language",), section="Display")


def windows_named(app, pattern):
    """The app's windows whose _NET_WM_NAME matches pattern, read one by one:
    xdotool's own name search misses the Japanese names of a clock started
    under a Japanese locale (its WM_NAME is then not in UTF-8)."""
    return [w for w in x11.search(pid=app.pid, every=True) if re.match(pattern, x11.title(w))]


def about_title(app, w):
    """Opens About by its access key, then closes it: its title, or None."""
    click_menu_keys(w, "a")
    about = x11.first(wait_until(lambda: windows_named(app, "^(About|バージョン情報)$"), 3))
    if not about:
        return None
    title = x11.title(about)
    x11.xdotool("key", "Return")
    wait_until(lambda: not x11.viewable(about), 2)
    return title


def hint_text(app, w):
    """The hint's text as it shows over the face (its window's name), or None."""
    x, y, width, height = x11.geometry(w)
    x11.xdotool("mousemove", x + width // 2, y + height // 2)
    hint = x11.first(wait_until(lambda: windows_named(app, "^(Year |天晶)"), 3))
    text = x11.title(hint) if hint else None
    x11.xdotool("mousemove", 1000, 700)
    pause(0.3)
    return text


def every_window(t, lang, scale):
    """The windows of one language at one scale, shot for the documentation:
    an error box, the menu with the language submenu open, the hint, About and
    the planner; then the minimized title. The language is saved (English)
    or absent (Japanese, as every existing file)."""
    texts = TEXTS[lang]
    name = f"{lang}-{scale}"
    if scale == 200:
        commands.run(["xrdb", "-merge"], input="Xft.dpi: 192\n")

    # A missing picture: the error box in the language.
    broken = t.app(f"broken-{name}", 60, 60, 0, number="skins\\gone.bmp")
    if lang != "ja":
        add_language(broken, lang)
    broken.start(wait=0)
    box = x11.first(wait_until(lambda: broken.windows(f"^{texts['error']}$"), 30))
    t.expect(f"{name}: the error box titled {texts['error']}", box, lambda: f"none; log: {broken.log_head()}")
    if box:
        pause(0.3)
        t.shot(f"linux-{name}-error")
        x11.xdotool("windowactivate", box)
        x11.xdotool("key", "Return")
        wait_until(broken.windows, 5)
    broken.terminate()

    app = t.app(f"clock-{name}", 140, 90, 0)
    if lang != "ja":
        add_language(app, lang)
    w = app.start()
    if not w:
        t.fail(f"{name}: start", f"no window; {app.log_head()}")
        return
    x, y, width, height = x11.geometry(w)

    x11.xdotool("mousemove", x + width // 2, y + height // 2)
    hint = x11.first(wait_until(lambda: x11.search(name=texts["hint"]), 3))
    t.expect(f"{name}: the hint shows", hint, "no hint window")
    if hint:
        pause(0.3)
        t.expect(f"{name}: the hint's text in the language", texts["hint_text"].match(x11.title(hint)),
                 x11.title(hint))
        t.shot(f"linux-{name}-hint")
    x11.xdotool("mousemove", 1000, 700)
    pause(0.3)

    # The menu by its key, the language submenu by its access key.
    x11.xdotool("mousemove", x + width // 2, y + height - 5, "click", 3)
    pause(0.3)
    x11.xdotool("key", "g")
    pause(0.4)
    t.shot(f"linux-{name}-menu")
    x11.xdotool("key", "Escape")
    pause(0.2)
    x11.xdotool("key", "Escape")
    pause(0.3)

    click_menu_keys(w, "a")
    about = x11.first(wait_until(lambda: x11.search(name=f"^{texts['about']}$"), 3))
    t.expect(f"{name}: About titled {texts['about']}", about, "no About window")
    if about:
        pause(0.3)
        t.shot(f"linux-{name}-about")
        x11.xdotool("key", "Return")
        wait_until(lambda: not x11.viewable(about), 2)

    click_menu_keys(w, "p")
    planner = x11.first(wait_until(lambda: x11.search(name=f"^{texts['planner']}$"), 3))
    t.expect(f"{name}: the planner titled {texts['planner']}", planner, "no planner window")
    if planner:
        # Where the window manager put it, its title bar may be off the screen.
        x11.xdotool("windowmove", planner, 40, 60)
        pause(0.5)
        t.shot(f"linux-{name}-planner")
        x11.xdotool("key", "Escape")
        wait_until(lambda: not x11.viewable(planner), 2)

    if lang == "en":
        # The menu's shortcuts after the rebuild in English.
        click_face(x, y, 1)
        x11.xdotool("key", "ctrl+alt+n")
        t.expect(f"{name}: Ctrl+Alt+N still minimizes", wait_until(lambda: x11.iconic(w), 3),
                 lambda: x11.xprop(w, "WM_STATE"))
        wait_until(lambda: ENGLISH_TITLE.match(x11.title(w)), 3)
        t.expect(f"{name}: the minimized title in English", ENGLISH_TITLE.match(x11.title(w)), x11.title(w))
    t.expect_eq(f"{name}: ends on SIGTERM", app.terminate(), 0)
    t.expect_eq(f"{name}: the choice saved as it was", saved_language(app), "Language=en " if lang == "en" else "")


# At 200 % the planner needs a screen larger than 1024 x 768.
for row in [("en", 100), ("en", 200), ("ja", 100), ("ja", 200)]:
    scenario(f"language-{row[0]}-{row[1]}", timeout=120, screen="2048x1536x24" if row[1] == 200 else "1024x768x24")(
        lambda t, row=row: every_window(t, *row))


@scenario("language-automatic", timeout=120)
def language_automatic(t):
    """Language=auto: Japanese on a Japanese desktop, English on any other; only
    the variable matters, not whether the locale is installed."""
    for lang, expected in [("ja_JP.UTF-8", "ja"), ("C.UTF-8", "en"), ("de_DE.UTF-8", "en")]:
        app = t.app(f"auto-{lang}", 140, 90, 0)
        add_language(app, "auto")
        w = app.start(["env", "-u", "LC_ALL", "-u", "LC_MESSAGES", f"LANG={lang}"])
        if not w:
            t.fail(f"automatic, LANG={lang}: start", f"no window; {app.log_head()}")
            continue
        t.expect_eq(f"automatic, LANG={lang}: About", about_title(app, w), TEXTS[expected]["about"])
        text = hint_text(app, w)
        t.expect(f"automatic, LANG={lang}: the hint", text and TEXTS[expected]["hint_text"].match(text), text)
        app.terminate()
        t.expect_eq(f"automatic, LANG={lang}: the choice kept", saved_language(app), "Language=auto ")


@scenario("language-from-menu", timeout=120)
def language_from_menu(t):
    """The player's way: English chosen in the menu by keys shows at once, is
    saved in [Display] and is there at the next start; 日本語 brings today's
    texts back. The desktop is a Japanese one, so that automatic would not do."""
    japanese_desktop = ["env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=ja_JP.UTF-8"]
    app = t.app("from-menu", 140, 90, 0)
    w = app.start(japanese_desktop)
    if not w:
        t.fail("from the menu: start", f"no window; {app.log_head()}")
        return
    t.expect_eq("from the menu: no choice, Japanese", about_title(app, w), "バージョン情報")
    # 言語 (Language)(&G), its second item: English.
    click_menu_keys(w, "g", "Down", "Return")
    t.expect_eq("from the menu: English at once, About", about_title(app, w), "About")
    text = hint_text(app, w)
    t.expect("from the menu: English at once, the hint", text and ENGLISH_HINT_TEXT.match(text), text)
    # English's own access key: E&xit.
    click_menu_keys(w, "x")
    t.expect_eq("from the menu: E&xit ends it", app.await_end(), 0)
    t.expect_eq("from the menu: saved in [Display]", saved_language(app), "Language=en ")

    w = app.start(japanese_desktop)
    if not w:
        t.fail("from the menu: restart", f"no window; {app.log_head()}")
        return
    t.expect_eq("from the menu: still English after a restart", about_title(app, w), "About")
    # The first item: 日本語.
    click_menu_keys(w, "g", "Return")
    t.expect_eq("from the menu: Japanese again, About", about_title(app, w), "バージョン情報")
    text = hint_text(app, w)
    t.expect("from the menu: Japanese again, the hint", text and JAPANESE_HINT_TEXT.match(text), text)
    # The menu's shortcut, after the menu was built again in the running clock.
    x, y, _, _ = x11.geometry(w)
    click_face(x, y, 1)
    x11.xdotool("key", "ctrl+alt+n")
    t.expect("from the menu: Ctrl+Alt+N minimizes after the change", wait_until(lambda: x11.iconic(w), 3),
             lambda: x11.xprop(w, "WM_STATE"))
    t.expect_eq("from the menu: ends on SIGTERM", app.terminate(), 0)
    t.expect_eq("from the menu: saved as Japanese", saved_language(app), "Language=ja ")
