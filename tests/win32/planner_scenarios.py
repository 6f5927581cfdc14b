"""End-to-end scenarios of the planner window and the alarms under Wine.

Registered in e2e.py's scenario lists and run by it (wine.planner*), with its
helpers: the module that runs the scenarios (e2e.py as the program) is looked
up when a scenario runs, so that its settings (the folders, the probe) are
the ones its main set.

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
import sys
import time


def e2e():
    return sys.modules.get("e2e") or sys.modules["__main__"]


# --- The probe's view of the planner ------------------------------------------------


def planner_state():
    m = e2e()
    out = m.wine(m.PROBE, "planner").stdout.decode("utf-8", "replace")
    state = {}
    for line in out.splitlines():
        key, _, value = line.partition("=")
        state[key.strip()] = value.strip("\r")
    return state


def wait_planner(predicate, timeout=8.0, what="the planner"):
    end = time.time() + timeout
    state = None
    while time.time() < end:
        state = planner_state()
        if predicate(state):
            return state
        e2e().pause(0.2)
    raise AssertionError(f"timed out waiting for {what}; last state: {state}")


def rows(state, name):
    return [state[f"{name}{i}"].split("|") for i in range(int(state.get(f"{name}_rows", "0")))]


def centre(text):
    left, top, right, bottom = e2e().rect(text)
    return (left + right) // 2, (top + bottom) // 2


def click(point):
    m = e2e()
    m.xdo("mousemove", str(point[0]), str(point[1]))
    m.pause(0.2)
    m.xdo("click", "1")
    m.pause(0.3)


def open_planner(state, skin, scrolls="0"):
    m = e2e()
    m.open_menu(state, skin)
    m.xdo("key", "p")  # 予定表(&P)...
    # The form gives the rows just after it shows the window, which is then
    # laid out for them.
    state = wait_planner(lambda s: s.get("planner_visible") == "1" and s.get("day_rows") == "16"
                         and holds_its_controls(s, scrolls),
                         what="the planner window laid out for its days")
    # Away from the clock, so that no hint covers the planner.
    m.xdo("mousemove", "1270", "790")
    m.wait_for(lambda s: s.get("hint_visible") == "0", what="the hint to hide")
    return state


def holds_its_controls(state, scrolls="0"):
    """The frame holds every control (the close button, bottom right, is
    inside it), and the day list all its rows and columns (no scroll bars)
    unless scrolls is "1"."""
    window, close = e2e().rect(state["planner"]), e2e().rect(state["close_button"])
    return close[2] < window[2] and close[3] < window[3] and state.get("day_scroll_bars") == scrolls


def shot_of(name, rect_text, keep=None):
    """A screenshot of a window's rectangle; copied to docs/planner/keep too."""
    m = e2e()
    m.screenshot(name)
    left, top, right, bottom = m.rect(rect_text)
    path = os.path.join(m.WORK, "window-" + name)
    m.magick(os.path.join(m.WORK, name), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
             "+repage", path)
    if keep and os.environ.get("HOROLUNE_KEEP_SHOTS"):
        folder = os.path.join(m.ROOT, "docs", "planner")
        os.makedirs(folder, exist_ok=True)
        m.magick(path, os.path.join(folder, keep))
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
    m = e2e()
    cli = m.CLI
    out = subprocess.run([cli, "calendar", "--json", "--from", at.strftime("%Y-%m-%d %H:%M:%S.")
                          + f"{at.microsecond // 1000:03}"],
                         capture_output=True, text=True, timeout=30, check=True,
                         env=dict(os.environ, TZ="UTC")).stdout
    days = json.loads(out)
    return [[m.ELEMENTS[d["world"]["weekday"]],
             f"{d['world']['year']}年 {d['world']['month']}月 {d['world']['day']}日",
             start_text(d["start"])] for d in days]


def check_days(state, before, after):
    """The rows shown against the calendar from a reading between before and
    after (the planner took its own reading then)."""
    m = e2e()
    shown = rows(state, "day")
    m.assert_eq(len(shown), 16, "day rows")
    expected = [calendar_rows(before), calendar_rows(after)]
    assert [r[:3] for r in shown] in expected, (shown, expected)
    # The day in progress has the countdown; no other row has one.
    assert re.fullmatch(r"あと \d+(分|秒)", shown[0][3]), shown[0]
    assert all(r[3] == "" for r in shown[1:]), shown


def utc_now():
    return datetime.datetime.utcnow()


# --- Scenarios ----------------------------------------------------------------------


def scenario_planner():
    m = e2e()
    # A window manager draws the captions, as on Windows, for the screenshots.
    wm = m.WindowManager()
    try:
        run_planner(m)
    finally:
        wm.close()


def run_planner(m):
    app = m.App("planner", m.config(40, 50))
    state = app.start()
    try:
        before = utc_now()
        planner = open_planner(state, m.WIDE)
        after = utc_now()
        m.assert_eq(planner["planner_caption"], "予定表", "caption")
        m.assert_eq(planner["planner_owner"], "HoroluneClock", "owner")
        m.assert_eq(planner["foreground"], "HorolunePlanner", "the active window")
        check_days(planner, before, after)
        m.assert_eq(planner["alarm_rows"], "0", "alarm rows")
        m.assert_eq((planner["change_enabled"], planner["remove_enabled"]), ("0", "0"),
                    "change and remove without a selection")
        first = planner["planner"]
        shot_of("planner-96.png", first, keep="windows-96.png")

        # Esc closes it; the menu opens it again where it was.
        m.xdo("key", "Escape")
        wait_planner(lambda s: s.get("planner_visible") == "0", what="Esc to close")
        state = m.probe_state()
        planner = open_planner(state, m.WIDE)
        m.assert_eq(planner["planner"], first, "the planner's place")

        # An alarm through the editor, by keys: hour, Tab, minute, Tab, the
        # day (the second element), Tab, lead, Tab, text, Enter.
        click(centre(planner["add_button"]))
        editor = wait_planner(lambda s: s.get("editor_visible") == "1", what="the editor")
        m.assert_eq(editor["editor_caption"], "アラームの追加", "editor caption")
        m.assert_eq(editor["planner_enabled"], "0", "the planner behind the editor")
        shot_of("editor-96.png", editor["editor"], keep="windows-editor-96.png")
        m.xdo("type", "--delay", "80", "6")
        m.xdo("key", "Tab")
        m.xdo("type", "--delay", "80", "30")
        m.xdo("key", "Tab", "Down", "Down", "Tab")
        m.xdo("type", "--delay", "80", "5")
        m.xdo("key", "Tab")
        m.xdo("type", "--delay", "80", "boss raid")
        m.xdo("key", "Return")
        planner = wait_planner(lambda s: s.get("editor_visible") == "0" and s.get("alarm_rows") == "1",
                               what="the added alarm")
        m.assert_eq(rows(planner, "alarm"), [["1", "6:30", "土", "5分前", "boss raid"]], "the alarm's row")
        saved = m.settings_of(app)
        m.assert_eq(saved.get("AlarmList", {}).get("AlarmCount"), "1", "AlarmCount")
        alarm = saved.get("Alarm1", {})
        m.assert_eq((alarm.get("Time"), alarm.get("Day"), alarm.get("Lead"), alarm.get("On"),
                     alarm.get("Text")), ("06:30", "土", "5", "1", "boss raid"), "[Alarm1]")
        shot_of("planner-alarm-96.png", planner["planner"], keep="windows-96-alarm.png")

        # The on box, switched by a click on it: saved off.
        row = m.rect(planner["alarm0_rect"])
        click((row[0] + 8, (row[1] + row[3]) // 2))
        wait_planner(lambda s: s.get("alarm0", "").startswith("0|"), what="the alarm switched off")
        m.assert_eq(m.settings_of(app)["Alarm1"].get("On"), "0", "On after the switch")
        click((row[0] + 8, (row[1] + row[3]) // 2))
        wait_planner(lambda s: s.get("alarm0", "").startswith("1|"), what="the alarm switched on")
    finally:
        app.kill()

    # Started again, the alarm is listed from config.txt.
    app.start()
    try:
        state = m.probe_state()
        planner = open_planner(state, m.WIDE)
        m.assert_eq(rows(planner, "alarm"), [["1", "6:30", "土", "5分前", "boss raid"]],
                    "the alarm after a restart")
    finally:
        app.kill()


def alarm_config(x, y, alarms):
    m = e2e()
    lines = m.config(x, y).decode("cp932").rstrip("\r\n").split("\r\n")
    lines += ["", "[AlarmList]", f"AlarmCount={len(alarms)}"]
    for i, (hour, minute, text) in enumerate(alarms, start=1):
        lines += ["", f"[Alarm{i}]", f"Time={hour}:{minute:02}", "Day=", "Lead=0", "On=1", f"Text={text}"]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def world_minutes_ahead(n):
    """The world time of day n minutes after the current world minute began,
    and the real seconds until then."""
    m = e2e()
    w = m.world_now()
    total = (w["hour"] * 60 + w["minute"] + n) % 1440
    wait = (n * 60 - w["second"]) * 0.04
    return total // 60, total % 60, wait


def relay_trace(app, log):
    """Starts the clock with a relay trace of the beep and the shell's
    notification call (the prefix's relay filter set first)."""
    m = e2e()
    m.wine("reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/t", "REG_SZ", "/d",
           "user32.MessageBeep;shell32.Shell_NotifyIconW", "/f")
    env = dict(os.environ, WINEDEBUG="+relay")
    app.process = subprocess.Popen(["wine", "horolune-lite.exe"], cwd=app.folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=log)
    return m.wait_for(lambda s: s.get("visible") == "1", what="the clock window")


def calls(path, name):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return re.findall(r"Call " + re.escape(name) + r"\(([^)]*)\)", text)


def scenario_planner_alarm():
    m = e2e()
    # Two alarms: one while shown, one while minimized, a few world minutes
    # apart (a world minute is 2.4 s).
    h1, m1, wait1 = world_minutes_ahead(5)
    h2, m2, wait2 = world_minutes_ahead(14)
    t0 = time.time()
    app = m.App("planner-alarm", alarm_config(40, 50, [(h1, m1, "shown alarm"), (h2, m2, "minimized alarm")]))
    trace = os.path.join(m.WORK, "planner-alarm-relay.log")
    with open(trace, "wb") as log:
        state = relay_trace(app, log)
        try:
            assert time.time() - t0 < wait1 - 1, "the clock came up too late for the first alarm"
            m.assert_eq(calls(trace, "user32.MessageBeep"), [], "beeps before the alarm")
            # The first one's balloon: Wine's Explorer shows it 2 s after the call.
            balloon = wait_planner(lambda s: int(s.get("balloons", "0")) > 0,
                                   timeout=wait1 - (time.time() - t0) + 6, what="the first balloon")
            came = time.time() - t0
            assert came >= wait1 - 0.5, (came, wait1)
            w = m.world_now()
            body = m.hint_text(w) + f" {h1}:{m1:02}"
            assert balloon["balloon_texts"] in (body, m.hint_text(m.world_now(6)) + f" {h1}:{m1:02}"), \
                (balloon["balloon_texts"], body)
            m.assert_eq(len(calls(trace, "user32.MessageBeep")), 1, "beeps at the first alarm")
            notify = calls(trace, "shell32.Shell_NotifyIconW")
            # NIM_ADD, NIM_SETVERSION, NIM_MODIFY.
            m.assert_eq([c.split(",")[0] for c in notify], ["00000000", "00000004", "00000001"],
                        "the shell's calls")
            # Wine's balloon at the tray's corner, over the clock.
            shot_of("planner-balloon.png", "0 0 480 120", keep="windows-balloon-wine.png")
            assert m.probe_state()["iconic"] == "0"

            # Minimized: the second one still comes, on time.
            m.wine(m.PROBE, "minimize")
            m.wait_for(lambda s: s.get("iconic") == "1", what="the minimized clock")
            end = t0 + wait2 + 5
            while time.time() < end and len(calls(trace, "user32.MessageBeep")) < 2:
                m.pause(0.2)
            came = time.time() - t0
            m.assert_eq(len(calls(trace, "user32.MessageBeep")), 2, "beeps at the second alarm")
            assert came >= wait2 - 0.5 and came < wait2 + 2.5, (came, wait2)
            notify = calls(trace, "shell32.Shell_NotifyIconW")
            m.assert_eq(notify[3].split(",")[0], "00000001", "the second balloon's call")
            balloon = wait_planner(lambda s: "minimized alarm" not in s.get("balloon_texts", "x") and
                                   f" {h2}:{m2:02}" in s.get("balloon_texts", ""),
                                   timeout=8, what="the second balloon")
            m.screenshot("planner-balloon-minimized.png")
        finally:
            app.kill()


def scenario_hidpi_planner():
    m = e2e()
    wm = m.WindowManager()
    try:
        run_hidpi_planner(m)
    finally:
        wm.close()


def run_hidpi_planner(m):
    app = m.App("hidpi-planner", alarm_config(40, 50, [(6, 0, "morning"), (21, 30, "night raid")]))
    state = app.start()
    try:
        m.assert_eq(state["system_dpi"], "192", "the prefix's DPI")
        before = utc_now()
        # The test's screen (1280 x 800 pixels, 640 x 400 at 200 %) is too
        # small for all the days: the window fits it and the list scrolls.
        planner = open_planner(state, m.WIDE, scrolls="1")
        after = utc_now()
        m.assert_eq(m.rect(planner["planner"])[3] <= 800, True, "the planner within the screen")
        check_days(planner, before, after)
        m.assert_eq(len(rows(planner, "alarm")), 2, "alarm rows")
        # Rows of the 24-pixel font (twice the 96-dpi layout's).
        row = m.rect(planner["day0_rect"])
        assert row[3] - row[1] >= 26, row
        shot_of("planner-192.png", planner["planner"], keep="windows-192.png")
        click(centre(planner["add_button"]))
        editor = wait_planner(lambda s: s.get("editor_visible") == "1", what="the editor")
        shot_of("editor-192.png", editor["editor"], keep="windows-editor-192.png")
        m.xdo("key", "Escape")
        wait_planner(lambda s: s.get("editor_visible") == "0", what="Esc to cancel")
        m.assert_eq(len(rows(planner_state(), "alarm")), 2, "alarm rows after the cancel")
    finally:
        app.kill()


SCENARIOS = [
    ("planner", scenario_planner),
    ("planner-alarm", scenario_planner_alarm),
]
HIDPI_SCENARIOS = [
    ("hidpi-planner", scenario_hidpi_planner),
]
