"""End-to-end scenarios of the planner window and the alarms under Wine.

Run by e2e.py as the other scenario modules are (wine.planner*).

- planner: the window opened from the menu by keys, its days against the
  native `horolune calendar --json`, Esc and the menu again, an alarm added
  through the editor, saved in config.txt and listed again after a restart;
  screenshots of the planner and the editor at 96 dpi.
- planner-alarm: alarms saved a few world minutes ahead: each one's balloon
  (Wine's Explorer shows it as a balloon tooltip) and its beep, one while the
  clock is shown and one while it is minimized, seen in a relay trace of
  user32.MessageBeep and shell32.Shell_NotifyIconW.
- hidpi-planner: the planner at 192 dpi (the clock's automatic zoom, 200 %).
"""

import datetime
import json
import os
import re
import subprocess
import time

from e2e_common.checks import wait_until
import wine_clock
from wine_clock import (CLI, ELEMENTS, HIDPI_SCENARIOS, SCENARIOS, WIDE, App, WindowManager, config, expect,
                        expect_eq, give_up, hint_text, magick, open_menu, pause, probe_state, rect, screenshot,
                        settings_of, wait_for, wine, world_now, xdo)

# --- The probe's view of the planner ------------------------------------------------


def planner_state():
    out = wine(wine_clock.PROBE, "planner").stdout.decode("utf-8", "replace")
    state = {}
    for line in out.splitlines():
        key, _, value = line.partition("=")
        state[key.strip()] = value.strip("\r")
    return state


def wait_planner(predicate, timeout=8.0, what="the planner"):
    """The probe's view of the planner once predicate holds for it, asked
    timeout / 0.2 times (as wait_for asks for the clock's)."""
    seen = []

    def holds():
        seen[:] = [planner_state()]
        return predicate(seen[0]) and seen[0]

    state = wait_until(holds, timeout, interval=0.2)
    if not state:
        give_up(f"waited for {what}", f"last state: {seen[0] if seen else None}")
    return state


def rows(state, name):
    return [state[f"{name}{i}"].split("|") for i in range(int(state.get(f"{name}_rows", "0")))]


def centre(text):
    left, top, right, bottom = rect(text)
    return (left + right) // 2, (top + bottom) // 2


def click(point):
    xdo("mousemove", str(point[0]), str(point[1]))
    pause(0.2)
    xdo("click", "1")
    pause(0.3)


def open_planner(state, skin, scrolls="0"):
    open_menu(state, skin)
    xdo("key", "p")  # 予定表(&P)...
    # The form gives the rows just after it shows the window, which is then
    # laid out for them.
    state = wait_planner(lambda s: s.get("planner_visible") == "1" and s.get("day_rows") == "16"
                         and holds_its_controls(s, scrolls),
                         what="the planner window laid out for its days")
    # Away from the clock, so that no hint covers the planner.
    xdo("mousemove", "1270", "790")
    wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
    return state


def holds_its_controls(state, scrolls="0"):
    """The frame holds every control (the close button, bottom right, is
    inside it), and the day list all its rows and columns (no scroll bars)
    unless scrolls is "1"."""
    window, close = rect(state["planner"]), rect(state["close_button"])
    return close[2] < window[2] and close[3] < window[3] and state.get("day_scroll_bars") == scrolls


def shot_of(name, rect_text, keep=None):
    """A screenshot of a window's rectangle; copied to docs/planner/keep too."""
    screenshot(name)
    left, top, right, bottom = rect(rect_text)
    path = os.path.join(wine_clock.WORK, "window-" + name)
    magick(os.path.join(wine_clock.WORK, name), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
             "+repage", path)
    if keep and os.environ.get("HOROLUNE_KEEP_SHOTS"):
        folder = os.path.join(wine_clock.ROOT, "docs", "planner")
        os.makedirs(folder, exist_ok=True)
        magick(path, os.path.join(folder, keep))
    return path


# --- The days against the native calendar ---------------------------------------------


def start_text(reading):
    """The planner's start text of a calendar reading "YYYY-MM-DD HH:MM:SS.mmm":
    rounded up to the whole second, "M/D H:MM:SS"."""
    t = datetime.datetime.strptime(reading, "%Y-%m-%d %H:%M:%S.%f")
    if t.microsecond:
        t = t.replace(microsecond=0) + datetime.timedelta(seconds=1)
    return f"{t.month}/{t.day} {t.hour}:{t.minute:02}:{t.second:02}"


def calendar_rows(at):
    out = subprocess.run([CLI, "calendar", "--json", "--from", at.strftime("%Y-%m-%d %H:%M:%S.")
                          + f"{at.microsecond // 1000:03}"],
                         capture_output=True, text=True, timeout=30, check=True,
                         env=dict(os.environ, TZ="UTC")).stdout
    days = json.loads(out)
    return [[ELEMENTS[d["world"]["weekday"]],
             f"{d['world']['year']}年 {d['world']['month']}月 {d['world']['day']}日",
             start_text(d["start"])] for d in days]


def check_days(state, before, after):
    """The rows shown against the calendar from a reading between before and
    after (the planner took its own reading then)."""
    shown = rows(state, "day")
    expect_eq("day rows", len(shown), 16)
    expected = [calendar_rows(before), calendar_rows(after)]
    expect("the days as horolune calendar gives them", [r[:3] for r in shown] in expected,
           lambda: f"shown {shown}, expected one of {expected}")
    # The day in progress has the countdown; no other row has one.
    expect("the countdown of the day in progress", bool(shown) and re.fullmatch(r"あと \d+(分|秒)", shown[0][3]),
           lambda: shown[0] if shown else "no rows")
    expect("no countdown on the other days", all(r[3] == "" for r in shown[1:]), shown)


def utc_now():
    return datetime.datetime.utcnow()


# --- Scenarios ----------------------------------------------------------------------


def scenario_planner():
    # A window manager draws the captions, as on Windows, for the screenshots.
    wm = WindowManager()
    try:
        run_planner()
    finally:
        wm.close()


def run_planner():
    app = App("planner", config(40, 50))
    state = app.start()
    try:
        before = utc_now()
        planner = open_planner(state, WIDE)
        after = utc_now()
        expect_eq("caption", planner["planner_caption"], "予定表")
        expect_eq("owner", planner["planner_owner"], "HoroluneClock")
        expect_eq("the active window", planner["foreground"], "HorolunePlanner")
        check_days(planner, before, after)
        expect_eq("alarm rows", planner["alarm_rows"], "0")
        expect_eq("change and remove without a selection", (planner["change_enabled"], planner["remove_enabled"]), ("0", "0"))
        first = planner["planner"]
        shot_of("planner-96.png", first, keep="windows-96.png")

        # Esc closes it; the menu opens it again where it was.
        xdo("key", "Escape")
        wait_planner(lambda s: s.get("planner_visible") == "0", what="Esc to close")
        state = probe_state()
        planner = open_planner(state, WIDE)
        expect_eq("the planner's place", planner["planner"], first)

        # An alarm through the editor, by keys: hour, Tab, minute, Tab, the
        # day (the second element), Tab, lead, Tab, text, Enter.
        click(centre(planner["add_button"]))
        editor = wait_planner(lambda s: s.get("editor_visible") == "1", what="the editor")
        expect_eq("editor caption", editor["editor_caption"], "アラームの追加")
        expect_eq("the planner behind the editor", editor["planner_enabled"], "0")
        shot_of("editor-96.png", editor["editor"], keep="windows-editor-96.png")
        xdo("type", "--delay", "80", "6")
        xdo("key", "Tab")
        xdo("type", "--delay", "80", "30")
        xdo("key", "Tab", "Down", "Down", "Tab")
        xdo("type", "--delay", "80", "5")
        xdo("key", "Tab")
        xdo("type", "--delay", "80", "boss raid")
        xdo("key", "Return")
        planner = wait_planner(lambda s: s.get("editor_visible") == "0" and s.get("alarm_rows") == "1",
                               what="the added alarm")
        expect_eq("the alarm's row", rows(planner, "alarm"), [["1", "6:30", "土", "5分前", "boss raid"]])
        saved = settings_of(app)
        expect_eq("AlarmCount", saved.get("AlarmList", {}).get("AlarmCount"), "1")
        alarm = saved.get("Alarm1", {})
        expect_eq("[Alarm1]", (alarm.get("Time"), alarm.get("Day"), alarm.get("Lead"), alarm.get("On"),
                     alarm.get("Text")), ("06:30", "土", "5", "1", "boss raid"))
        shot_of("planner-alarm-96.png", planner["planner"], keep="windows-96-alarm.png")

        # The on box, switched by a click on it: saved off.
        row = rect(planner["alarm0_rect"])
        click((row[0] + 8, (row[1] + row[3]) // 2))
        wait_planner(lambda s: s.get("alarm0", "").startswith("0|"), what="the alarm switched off")
        expect_eq("On after the switch", settings_of(app)["Alarm1"].get("On"), "0")
        click((row[0] + 8, (row[1] + row[3]) // 2))
        wait_planner(lambda s: s.get("alarm0", "").startswith("1|"), what="the alarm switched on")
    finally:
        app.kill()

    # Started again, the alarm is listed from config.txt.
    app.start()
    try:
        state = probe_state()
        planner = open_planner(state, WIDE)
        expect_eq("the alarm after a restart", rows(planner, "alarm"), [["1", "6:30", "土", "5分前", "boss raid"]])
    finally:
        app.kill()


def alarm_config(x, y, alarms):
    lines = config(x, y).decode("cp932").rstrip("\r\n").split("\r\n")
    lines += ["", "[AlarmList]", f"AlarmCount={len(alarms)}"]
    for i, (hour, minute, text) in enumerate(alarms, start=1):
        lines += ["", f"[Alarm{i}]", f"Time={hour}:{minute:02}", "Day=", "Lead=0", "On=1", f"Text={text}"]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def world_minutes_ahead(n):
    """The world time of day n minutes after the current world minute began,
    and the real seconds until then."""
    w = world_now()
    total = (w["hour"] * 60 + w["minute"] + n) % 1440
    wait = (n * 60 - w["second"]) * 0.04
    return total // 60, total % 60, wait


def relay_trace(app, log):
    """Starts the clock with a relay trace of the beep and the shell's
    notification call (the prefix's relay filter set first)."""
    wine("reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
           "user32.MessageBeep;shell32.Shell_NotifyIconW", "/f")
    env = dict(os.environ, WINEDEBUG="+relay")
    app.process = subprocess.Popen(["wine", "horolune-lite.exe"], cwd=app.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=log)
    return wait_for(lambda s: s.get("visible") == "1", what="the clock window")


def calls(path, name):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return re.findall(r"Call " + re.escape(name) + r"\(([^)]*)\)", text)


def scenario_planner_alarm():
    # Two alarms: one while shown, one while minimized, a few world minutes
    # apart (a world minute is 2.4 s).
    h1, m1, wait1 = world_minutes_ahead(5)
    h2, m2, wait2 = world_minutes_ahead(14)
    t0 = time.time()
    app = App("planner-alarm", alarm_config(40, 50, [(h1, m1, "shown alarm"), (h2, m2, "minimized alarm")]))
    trace = os.path.join(wine_clock.WORK, "planner-alarm-relay.log")
    with open(trace, "wb") as log:
        state = relay_trace(app, log)
        try:
            if time.time() - t0 >= wait1 - 1:
                give_up("the clock up before the first alarm", f"{time.time() - t0:.1f} s of {wait1:.1f} s")
            expect_eq("beeps before the alarm", calls(trace, "user32.MessageBeep"), [])
            # The first one's balloon: Wine's Explorer shows it 2 s after the call.
            balloon = wait_planner(lambda s: int(s.get("balloons", "0")) > 0,
                                   timeout=wait1 - (time.time() - t0) + 6, what="the first balloon")
            came = time.time() - t0
            expect("the first balloon not early", came >= wait1 - 0.5, f"at {came:.2f} s, due {wait1:.2f} s")
            w = world_now()
            body = hint_text(w) + f" {h1}:{m1:02}"
            bodies = (body, hint_text(world_now(6)) + f" {h1}:{m1:02}")
            expect("the first balloon's text", balloon["balloon_texts"] in bodies,
                   lambda: f"{balloon['balloon_texts']} not one of {bodies}")
            expect_eq("beeps at the first alarm", len(calls(trace, "user32.MessageBeep")), 1)
            notify = calls(trace, "shell32.Shell_NotifyIconW")
            # NIM_ADD, NIM_SETVERSION, NIM_MODIFY.
            expect_eq("the shell's calls", [c.split(",")[0] for c in notify], ["00000000", "00000004", "00000001"])
            # Wine's balloon at the tray's corner, over the clock.
            shot_of("planner-balloon.png", "0 0 480 120", keep="windows-balloon-wine.png")
            expect_eq("the clock shown at the first alarm", probe_state()["iconic"], "0")

            # Minimized: the second one still comes, on time.
            wine(wine_clock.PROBE, "minimize")
            wait_for(lambda s: s.get("iconic") == "1", what="the minimized clock")
            end = t0 + wait2 + 5
            while time.time() < end and len(calls(trace, "user32.MessageBeep")) < 2:
                pause(0.2)
            came = time.time() - t0
            expect_eq("beeps at the second alarm", len(calls(trace, "user32.MessageBeep")), 2)
            expect("the second alarm on time", wait2 - 0.5 <= came < wait2 + 2.5, f"at {came:.2f} s, due {wait2:.2f} s")
            notify = calls(trace, "shell32.Shell_NotifyIconW")
            expect_eq("the second balloon's call", notify[3].split(",")[0], "00000001")
            balloon = wait_planner(lambda s: "minimized alarm" not in s.get("balloon_texts", "x") and
                                   f" {h2}:{m2:02}" in s.get("balloon_texts", ""),
                                   timeout=8, what="the second balloon")
            screenshot("planner-balloon-minimized.png")
        finally:
            app.kill()


def scenario_hidpi_planner():
    wm = WindowManager()
    try:
        run_hidpi_planner()
    finally:
        wm.close()


def run_hidpi_planner():
    app = App("hidpi-planner", alarm_config(40, 50, [(6, 0, "morning"), (21, 30, "night raid")]))
    state = app.start()
    try:
        expect_eq("the prefix's DPI", state["system_dpi"], "192")
        before = utc_now()
        # The test's screen (1280 x 800 pixels, 640 x 400 at 200 %) is too
        # small for all the days: the window fits it and the list scrolls.
        planner = open_planner(state, WIDE, scrolls="1")
        after = utc_now()
        expect_eq("the planner within the screen", rect(planner["planner"])[3] <= 800, True)
        check_days(planner, before, after)
        expect_eq("alarm rows", len(rows(planner, "alarm")), 2)
        # Rows of the 24-pixel font (twice the 96-dpi layout's).
        row = rect(planner["day0_rect"])
        expect("rows of the 24-pixel font", row[3] - row[1] >= 26, row)
        shot_of("planner-192.png", planner["planner"], keep="windows-192.png")
        click(centre(planner["add_button"]))
        editor = wait_planner(lambda s: s.get("editor_visible") == "1", what="the editor")
        shot_of("editor-192.png", editor["editor"], keep="windows-editor-192.png")
        xdo("key", "Escape")
        wait_planner(lambda s: s.get("editor_visible") == "0", what="Esc to cancel")
        expect_eq("alarm rows after the cancel", len(rows(planner_state(), "alarm")), 2)
    finally:
        app.kill()


SCENARIOS.extend([
    ("planner", scenario_planner),
    ("planner-alarm", scenario_planner_alarm),
])
HIDPI_SCENARIOS.append(("hidpi-planner", scenario_hidpi_planner))
