"""The planner window and the alarms: the window opened from the menu at 100 %
and 200 %, its rows (read as a screen reader reads them, through the
accessibility bus) against horolune calendar, an alarm added through the
editor, saved and listed again after a restart; alarms from config.txt told
as desktop notifications by a real notification server (dunst) on a session
bus of the scenario's own, shown and minimized, by a server the bus starts,
and the bell alone without a server or a bus."""

import datetime
import json
import math
import os
import re
import shutil
import tempfile

from e2e_common import commands, settings, x11
from e2e_common.checks import pause, wait_until

from clock import CLOCK_NAME, click_menu_keys, scenario, settings_lines

PLANNER_NAME = "^予定表$"
EDITOR_NAME = "^アラームの追加$"
WORLD_MINUTE_MS = 2400
# A 200 % screen: the planner's sixteen days are taller than 768 pixels there.
PLANNER_SCREEN = "2560x1600x24"


# --- The session bus and the notification server ---


def bus_config(folder, socket, services):
    """A session bus of the scenario's own, which starts only the services
    named (their files from /usr/share/dbus-1/services): without dunst's, no
    notification server is started by the bus on the first call."""
    path = os.path.join(folder, "session.conf")
    services_folder = os.path.join(folder, "services")
    os.makedirs(services_folder)
    for service in services:
        shutil.copy(f"/usr/share/dbus-1/services/{service}.service", services_folder)
    services = f"<servicedir>{services_folder}</servicedir>"
    with open(path, "w") as f:
        f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  {services}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
    return path


class Session:
    """A private session bus, optionally dunst on it and on the scenario's
    display, and dbus-monitor logging every Notify call with its time."""

    def __init__(self, t, name, server=True, activation=False, accessibility=False):
        self.t = t
        # A socket's path must stay short: not inside the build tree.
        self.folder = tempfile.mkdtemp(prefix="hl-bus-")
        socket = os.path.join(self.folder, "bus")
        self.address = f"unix:path={socket}"
        self.bus = commands.start(["dbus-daemon", "--nofork", "--config-file",
                                  bus_config(self.folder, socket,
                                             (["org.knopwob.dunst"] if activation else [])
                                             + (["org.a11y.Bus"] if accessibility else []))],
                                  t.path(f"{name}-dbus.log"))
        wait_until(lambda: os.path.exists(socket), 5)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.monitor_log = t.path(f"{name}-monitor.log")
        self.monitor = commands.start(["dbus-monitor", "--address", self.address,
                                       "interface='org.freedesktop.Notifications',member='Notify'"],
                                      self.monitor_log)
        wait_until(lambda: os.path.getsize(self.monitor_log) > 0, 5)
        self.server = None
        self.activation = activation
        if server:
            self.server = commands.start(["dunst"], t.path(f"{name}-dunst.log"))
            wait_until(lambda: commands.succeeds(["dunstctl", "is-paused"]), 5)

    def notify_calls(self):
        """The Notify calls seen: (time, [string arguments]) each; the
        arguments as dbus-monitor prints them."""
        with open(self.monitor_log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        calls = []
        for block in re.split(r"\n(?=method call )", text):
            head = re.match(r"method call time=([0-9.]+) .*member=Notify", block)
            if head:
                calls.append((float(head.group(1)), re.findall(r'^\s+string "(.*)"$', block, re.M)))
        return calls

    def history(self):
        """The server's notifications as dunstctl reads them back: summary,
        body, app name each."""
        commands.run(["dunstctl", "close-all"])
        pause(0.3)
        try:
            data = json.loads(commands.output(["dunstctl", "history"]))["data"][0]
        except (ValueError, KeyError, IndexError):
            return []
        return [(n["summary"]["data"], n["body"]["data"], n["appname"]["data"]) for n in data]

    def end(self):
        if self.activation:
            # A server the bus started ends with its bus: dunst exits when its
            # connection goes; dunstctl asks it first.
            commands.run(["dunstctl", "close-all"])
        for process in (self.server, self.monitor, self.bus):
            if process:
                commands.end(process)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)


# --- The planner's tables as a screen reader reads them ---


class Accessibility:
    """The desktop's accessibility bus (AT-SPI), which the session bus starts:
    the tables' cells as Qt tells them to screen readers."""

    def __init__(self):
        out = commands.output(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                               "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"])
        match = re.search(r"'([^']+)'", out)
        self.address = match.group(1) if match else None

    def call(self, node, method, *args):
        # gdbus prints text as UTF-8 only in a UTF-8 locale.
        return commands.output(["gdbus", "call", "--address", self.address, "--dest", node[0],
                                "--object-path", node[1], "--method", method, *args],
                               env=dict(os.environ, LC_ALL="C.UTF-8"))

    def children(self, node):
        return re.findall(r"\('([^']+)', (?:objectpath )?'([^']+)'\)",
                          self.call(node, "org.a11y.atspi.Accessible.GetChildren"))

    def role(self, node):
        match = re.search(r"\('([^']*)',\)", self.call(node, "org.a11y.atspi.Accessible.GetRoleName"))
        return match.group(1) if match else ""

    def name(self, node):
        out = self.call(node, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
        match = re.search(r"<'(.*)'>", out)
        return match.group(1) if match else ""

    def window(self, title):
        """The application's top-level window of that name, or None."""
        if not self.address:
            return None
        for app in self.children(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")):
            for node in self.children(app):
                if self.name(node) == title:
                    return node
        return None

    def tables(self, window):
        """Each table of the window (depth first), as its rows of cell texts."""
        found = []

        def walk(node, depth):
            role = self.role(node)
            if role == "table":
                rows = []
                for cell in self.children(node):
                    kind = self.role(cell)
                    if kind == "row header":
                        rows.append([])
                    elif kind == "cell" and rows:
                        rows[-1].append(self.name(cell))
                found.append(rows)
            elif depth < 4:
                for child in self.children(node):
                    walk(child, depth + 1)

        walk(window, 0)
        return found


def calendar_rows(t, at):
    """The planner's day rows as the horolune tool gives the days from the
    reading at: element, world date, local start."""
    try:
        days = json.loads(commands.output([t.cli, "calendar", "--days", "16", "--json", "--from", at]))
    except ValueError:
        return []
    rows = []
    for day in days:
        start = datetime.datetime.strptime(day["start"], "%Y-%m-%d %H:%M:%S.%f")
        if start.microsecond:
            # A day that begins inside a second shows the first second it has begun.
            start = start.replace(microsecond=0) + datetime.timedelta(seconds=1)
        w = day["world"]
        rows.append([w["element"], f"{w['year']}年 {w['month']}月 {w['day']}日",
                     f"{start.month}/{start.day} {start.hour}:{start:%M:%S}"])
    return rows


def check_rows(t, name, a11y, planner_title):
    """The planner's days against the horolune tool at the same moment, the
    countdown beside the first; its alarm rows, returned."""
    # A program tells the accessibility bus of itself a moment after its start.
    window = wait_until(lambda: a11y.window(planner_title), 5)
    if not window:
        t.fail(f"{name}: the planner as a screen reader finds it", f"bus {a11y.address}")
        return None
    for _ in range(2):  # a world day may turn between the two readings
        at = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
        tables = a11y.tables(window)
        expected = calendar_rows(t, at)
        if tables and [row[:3] for row in tables[0]] == expected:
            break
    if len(tables) != 2:
        t.fail(f"{name}: two tables", f"{len(tables)}")
        return None
    days, alarms = tables
    t.expect_eq(f"{name}: the days as horolune calendar gives them", [row[:3] for row in days], expected)
    t.expect(f"{name}: the countdown beside the day in progress only",
             bool(days) and days[0][3].startswith("あと ") and all(row[3] == "" for row in days[1:]),
             lambda: [row[3] for row in days])
    return alarms


# --- Alarms in config.txt ---


def reading(t_ms):
    return datetime.datetime.fromtimestamp(t_ms / 1000).strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]


def minute_start(t, t_ms):
    """The local moment (ms since 1970, local readings) at which the world
    minute in progress at t_ms began, bisected through the horolune tool."""
    w = t.world_json(reading(t_ms))
    # A world second is 40 ms: the minute began w.second seconds ago, give or take one.
    low = t_ms - (w["second"] + 1) * 40 - 1
    high = t_ms
    minute = w["minute"]
    if t.world_json(reading(low))["minute"] == minute:
        return low  # not expected after the epoch; the bisection needs low outside
    while high - low > 1:
        mid = (low + high) // 2
        if t.world_json(reading(mid))["minute"] == minute:
            high = mid
        else:
            low = mid
    return high


def alarm_ahead(t, minutes, lead_ms=0):
    """An alarm's world time some world minutes ahead: (its moment in ms,
    "H:MM", the notification's expected body)."""
    now_ms = int(datetime.datetime.now().timestamp() * 1000)
    at = minute_start(t, now_ms) + minutes * WORLD_MINUTE_MS
    w = t.world_json(reading(at))
    return at - lead_ms, f"{w['hour']}:{w['minute']:02d}", f"{w['hint']} {w['hour']}:{w['minute']:02d}"


def alarm_sections(alarms):
    lines = ["[AlarmList]", f"AlarmCount={len(alarms)}", ""]
    for k, (time, day, lead, on, text) in enumerate(alarms, 1):
        lines += [f"[Alarm{k}]", f"Time={time}", f"Day={day}", f"Lead={lead}", f"On={on}", f"Text={text}", ""]
    return lines


def app_with_alarms(t, name, alarms):
    app = t.app(name, 100, 80, 0)
    with open(app.config, "wb") as f:
        f.write(settings.encode(settings_lines(100, 80, 0) + [""] + alarm_sections(alarms)))
    return app


def now_s():
    return datetime.datetime.now().timestamp()


# --- The scenarios ---


def notification_run(t, name, minimize, activation=False, late_limit_ms=150):
    """An alarm 4 world minutes ahead (and one that is off) arrives once, with
    its text and world date and time, within a tick of its moment (the bus's
    way included)."""
    session = Session(t, name, server=not activation, activation=activation)
    try:
        at_ms, time_text, body = alarm_ahead(t, 4)
        _, off_time, _ = alarm_ahead(t, 4)
        app = app_with_alarms(t, name, [(time_text, "", 0, 1, "朝市 & <b>"), (off_time, "", 0, 0, "off")])
        w = app.start()
        if not w:
            t.fail(f"{name}: start", app.log_head())
            return
        if minimize:
            x11.xdotool("windowactivate", "--sync", w)
            x11.xdotool("key", "ctrl+alt+n")
            wait_until(lambda: x11.iconic(w), 3)
            t.expect(f"{name}: the clock is minimized", x11.iconic(w), "not iconic")
        t.expect(f"{name}: the alarm lies ahead", now_s() * 1000 < at_ms - 200,
                 lambda: f"{(at_ms - now_s() * 1000):.0f} ms ahead only")
        wait_until(lambda: session.notify_calls(), max(0.0, (at_ms / 1000) - now_s()) + 3)
        pause(WORLD_MINUTE_MS / 1000 * 1.5)  # a second one would have come by now
        calls = session.notify_calls()
        t.expect_eq(f"{name}: one notification", len(calls), 1)
        if calls:
            seen, args = calls[0]
            late_ms = seen * 1000 - at_ms
            print(f"{name}: Notify seen {late_ms:.0f} ms after the alarm's moment", flush=True)
            t.expect(f"{name}: at its moment", -5 <= late_ms <= late_limit_ms, lambda: f"{late_ms:.0f} ms late")
            t.expect_eq(f"{name}: the app, its icon, the text and the world date and time",
                        args[:4], ["Horolune Lite", "horolune-lite", "朝市 & <b>", body])
        history = session.history()
        t.expect_eq(f"{name}: the server showed it", [(s, a) for s, _, a in history],
                    [("朝市 & <b>", "Horolune Lite")])
        if history:
            t.expect_eq(f"{name}: the server's body, markup escaped", history[0][1], body)
        # The error box's caption is the clock's name; a minimized clock is not visible.
        t.expect_eq(f"{name}: no error box", x11.search(name=CLOCK_NAME, pid=app.pid, every=True),
                    [] if minimize else [w])
        t.expect_eq(f"{name}: the clock runs on", app.process.poll(), None)
        t.expect_eq(f"{name}: ends well", app.terminate(), 0)
    finally:
        session.end()


@scenario("alarm-notification", timeout=40)
def alarm_notification(t):
    notification_run(t, "shown", minimize=False)


@scenario("alarm-minimized", timeout=40)
def alarm_minimized(t):
    notification_run(t, "minimized", minimize=True)


@scenario("alarm-activated", timeout=40)
def alarm_activated(t):
    """No server runs, but the bus starts one for the name: the first
    notification starts it, and waits for it (its capabilities) before it is
    sent."""
    notification_run(t, "activated", minimize=False, activation=True, late_limit_ms=1500)


def bell_run(t, name, bus):
    """Without a notification server (a bus without one, or no bus at all) the
    alarm rings the bell, once, and nothing else happens."""
    session = Session(t, name, server=False) if bus else None
    if not bus:
        os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
    try:
        at_ms, time_text, _ = alarm_ahead(t, 4)
        app = app_with_alarms(t, name, [(time_text, "", 0, 1, "鐘")])
        w = app.start()
        if not w:
            t.fail(f"{name}: start", app.log_head())
            return
        wait_s = max(1.0, at_ms / 1000 - now_s() + 2)
        bells, bells_err = t.path(f"{name}-bells"), t.path(f"{name}-bells.err")
        watcher = t.probe.watch_bells(str(math.ceil(wait_s)), bells, bells_err)
        watcher.wait()
        with open(bells) as f:
            t.expect_eq(f"{name}: the bell rings once", f.read().strip(), "1")
        t.expect_eq(f"{name}: no error box, no other window",
                    x11.search(pid=app.pid, every=True), [w])
        t.expect_eq(f"{name}: the clock runs on", app.process.poll(), None)
        t.expect_eq(f"{name}: ends well", app.terminate(), 0)
        with open(app.log, encoding="utf-8", errors="replace") as f:
            lines = [line for line in f if "notification" in line or "bus" in line]
        t.expect(f"{name}: one line said so at most", len(lines) <= 1, lambda: "".join(lines))
        if session:
            t.expect_eq(f"{name}: nothing was sent", session.notify_calls(), [])
    finally:
        if session:
            session.end()


@scenario("alarm-no-server", timeout=40)
def alarm_no_server(t):
    bell_run(t, "no-server", bus=True)


@scenario("alarm-no-bus", timeout=40)
def alarm_no_bus(t):
    bell_run(t, "no-bus", bus=False)


def window_shot(t, window, name):
    """A screenshot of one window with the window manager's frame."""
    x, y, w, h = x11.geometry(window)
    left, right, top, bottom = x11.frame_extents(window)
    commands.run(["import", "-window", "root", "-crop",
                  f"{w + left + right}x{h + top + bottom}+{x - left}+{y - top}", "+repage",
                  t.path(f"{name}.png")])


def planner_run(t, name, ratio):
    """The planner window from the menu by its access key, its size at the
    screen's scale, an alarm added by keys, saved, and listed again after a
    restart."""
    session = Session(t, name, server=False, accessibility=True)
    try:
        planner_steps(t, name, ratio)
    finally:
        session.end()


# Qt tells screen readers of its windows once the desktop asks it to.
ACCESSIBLE = ["env", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"]


def planner_steps(t, name, ratio):
    app = t.app(name, 100, 80, 0)
    w = app.start(ACCESSIBLE)
    if not w:
        t.fail(f"{name}: start", app.log_head())
        return
    click_menu_keys(w, "p")
    planner = x11.first(wait_until(lambda: x11.search(name=PLANNER_NAME, pid=app.pid, every=True), 5))
    if not planner:
        t.fail(f"{name}: the planner opens", "no window")
        t.shot(f"{name}-no-planner")
        return
    pause(0.5)
    t.shot(f"{name}-planner")
    a11y = Accessibility()
    t.expect_eq(f"{name}: no alarms yet", check_rows(t, name, a11y, "予定表"), [])
    px, py, pw, ph = x11.geometry(planner)
    # Sixteen rows of a 12-pixel font and the alarm list: at least this tall, at the scale.
    t.expect(f"{name}: the planner at the screen's scale", ph >= 480 * ratio // 100 and pw >= 380 * ratio // 100,
             lambda: f"{pw} x {ph}")
    # Its frame, title bar included, on the screen, just below the clock.
    left, _, top, _ = x11.frame_extents(planner)
    t.expect(f"{name}: on the screen", px - left >= 0 and py - top >= 0 and px + pw <= 2560 and py + ph <= 1600,
             lambda: f"{(px, py, pw, ph)}, frame {left} {top}")
    cx, cy, cw, ch = x11.geometry(w)
    t.expect(f"{name}: below the clock, not over it", py - top >= cy + ch, lambda: f"{py - top} above {cy + ch}")
    t.expect_eq(f"{name}: no taskbar button of its own (transient for the clock)",
                x11.xprop(planner, "WM_TRANSIENT_FOR").split()[-1:], [x11.hex_id(w)])

    # Moved elsewhere and behind the clock (the clock activated), the menu
    # again brings the same window forward.
    x11.xdotool("windowmove", planner, 700 * ratio // 100, 300)
    pause(0.3)
    x11.xdotool("windowactivate", "--sync", w)
    pause(0.2)
    click_menu_keys(w, "p")
    t.expect_eq(f"{name}: one planner", x11.search(name=PLANNER_NAME, pid=app.pid, every=True), [planner])
    t.expect(f"{name}: brought to the front",
             wait_until(lambda: x11.active_window() == x11.hex_id(planner), 3), lambda: x11.active_window())

    # Add: Alt+A opens the editor; the hour, Tab, the minute, Enter.
    x11.xdotool("windowactivate", "--sync", planner)
    x11.xdotool("key", "alt+a")
    editor = x11.first(wait_until(lambda: x11.search(name=EDITOR_NAME, pid=app.pid, every=True), 5))
    if not editor:
        t.fail(f"{name}: the editor opens", "no window")
        return
    pause(0.3)
    t.shot(f"{name}-editor")
    window_shot(t, editor, f"{name}-editor-window")
    x11.xdotool("key", "ctrl+a")
    x11.xdotool("type", "6")
    x11.xdotool("key", "Tab", "ctrl+a")
    x11.xdotool("type", "30")
    x11.xdotool("key", "alt+m")
    x11.xdotool("type", "nightmarket")
    x11.xdotool("key", "Return")
    wait_until(lambda: not x11.search(name=EDITOR_NAME, pid=app.pid, every=True), 3)
    saved = wait_until(lambda: "Time=6:30" in app.config_text() or "Time=06:30" in app.config_text(), 3)
    t.expect(f"{name}: the alarm is saved", saved, lambda: app.config_text()[-300:])
    text = app.config_text()
    t.expect(f"{name}: with its keys", all(k in text for k in ("[AlarmList]", "AlarmCount=1", "[Alarm1]",
                                                                "Text=nightmarket", "On=1", "Lead=0")),
             lambda: text[-300:])
    before = settings.encode(settings_lines(100, 80, 0))
    t.expect(f"{name}: the rest of the file byte for byte", app.config_bytes().startswith(before),
             lambda: app.config_text()[:300])
    pause(0.3)
    t.shot(f"{name}-added")
    window_shot(t, planner, f"{name}-window")
    t.expect_eq(f"{name}: the alarm listed", check_rows(t, name, a11y, "予定表"),
                [["6:30", "毎日", "なし", "nightmarket"]])

    # Esc closes it; a restart lists the alarm again.
    x11.xdotool("windowactivate", "--sync", planner)
    x11.xdotool("key", "Escape")
    t.expect(f"{name}: Esc closes it",
             wait_until(lambda: not x11.search(name=PLANNER_NAME, pid=app.pid, every=True), 3), "still open")
    t.expect_eq(f"{name}: ends well", app.terminate(), 0)
    w = app.start(ACCESSIBLE)
    if not w:
        t.fail(f"{name}: restart", app.log_head())
        return
    click_menu_keys(w, "p")
    planner = x11.first(wait_until(lambda: x11.search(name=PLANNER_NAME, pid=app.pid, every=True), 5))
    t.expect(f"{name}: the planner opens again", planner, "no window")
    pause(0.5)
    t.shot(f"{name}-restarted")
    t.expect_eq(f"{name}: the alarm listed after the restart", check_rows(t, name, Accessibility(), "予定表"),
                [["6:30", "毎日", "なし", "nightmarket"]])
    t.expect_eq(f"{name}: ends well after the restart", app.terminate(), 0)


@scenario("planner-100", timeout=60, screen=PLANNER_SCREEN)
def planner_100(t):
    planner_run(t, "planner-100", 100)


@scenario("planner-200", timeout=60, screen=PLANNER_SCREEN)
def planner_200(t):
    commands.run(["xrdb", "-merge"], input="Xft.dpi: 192\n")
    planner_run(t, "planner-200", 200)


@scenario("alarm-english", timeout=40)
def alarm_english(t):
    """With English saved, an alarm without a text of its own arrives as
    "Alarm" with the world date and time in English."""
    session = Session(t, "english")
    try:
        at_ms, time_text, _ = alarm_ahead(t, 4)
        english = json.loads(commands.output([t.cli, "time", "--json", "--language", "en", "--at", reading(at_ms)]))
        hour, minute = time_text.split(":")
        body = f"{english['hint']} {hour}:{minute}"
        app = t.app("english", 100, 80, 0)
        with open(app.config, "wb") as f:
            f.write(settings.encode(settings_lines(100, 80, 0) + ["", "[Display]", "Language=en", ""]
                                    + alarm_sections([(time_text, "", 0, 1, "")])))
        w = app.start()
        if not w:
            t.fail("english: start", app.log_head())
            return
        wait_until(lambda: session.notify_calls(), max(0.0, (at_ms / 1000) - now_s()) + 3)
        calls = session.notify_calls()
        t.expect_eq("english: one notification", len(calls), 1)
        if calls:
            t.expect_eq("english: the summary and the world date and time in English", calls[0][1][:4],
                        ["Horolune Lite", "horolune-lite", "Alarm", body])
        t.expect_eq("english: ends well", app.terminate(), 0)
    finally:
        session.end()
