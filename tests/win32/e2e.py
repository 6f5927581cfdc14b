#!/usr/bin/env python3
"""End-to-end scenarios of the Windows program under Wine on a virtual X display.

Each scenario is a ctest test of the win64 build (wine.NAME), run through
wine_session.py, which provides DISPLAY and WINEPREFIX (a fresh copy of the
template prefix, with the Japanese font replacements) and, for the
high-density scenarios, HOROLUNE_HIDPI_PREFIX (there the same prefix, whose
screen has 192 dpi). HOROLUNE_CLI names the native horolune, whose faces the
windows are compared with (build/debug's by default). Real
pointer and key input comes from xdotool; horolune-probe.exe looks at the
windows from inside Wine. Each scenario writes its own skins and config.txt into a fresh
folder next to a copy of the .exe.

The scenarios are in scenarios/*.py (and any *_scenarios.py beside this
file), their helpers in wine_clock.py; this file runs them.

Usage: e2e.py BIN_DIR WORK_DIR [scenario ...]
       e2e.py --list   (one line a scenario: its name and the dpi of its prefix)
"""

import glob
import importlib
import os
import pkgutil
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# A scenario module that imports its helpers from e2e gets this running file,
# not a second copy of it.
sys.modules.setdefault("e2e", sys.modules[__name__])

from e2e_common import commands  # noqa: E402
from e2e_common.artifacts import sanitizer_reports  # noqa: E402
from e2e_common.checks import Checks  # noqa: E402
import wine_clock  # noqa: E402
from wine_clock import *  # noqa: E402,F401,F403  (the helpers, by the names e2e.py gave them)
from wine_clock import HIDPI_SCENARIOS, SCENARIOS, BrokenOff, screenshot  # noqa: E402
import scenarios  # noqa: E402


def load_scenarios():
    """Imports every scenario module, each of which registers its scenarios;
    their helpers are this module's names too."""
    names = [f"scenarios.{m.name}" for m in pkgutil.iter_modules(scenarios.__path__)]
    here = os.path.dirname(os.path.abspath(__file__))
    names += sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(here, "*_scenarios.py")))
    for name in names:
        module = importlib.import_module(name)
        names = {k: v for k, v in vars(module).items() if not k.startswith("_") and k not in globals()}
        globals().update(names)


def main():
    global BIN, WORK, PROBE, EXE
    load_scenarios()
    if sys.argv[1:] == ["--list"]:
        for name, _ in SCENARIOS:
            print(name, 96)
        for name, _ in HIDPI_SCENARIOS:
            print(name, 192)
        return 0
    if len(sys.argv) < 3:
        print("usage: e2e.py BIN_DIR WORK_DIR [scenario ...] | e2e.py --list", file=sys.stderr)
        return 2
    BIN, WORK = sys.argv[1], sys.argv[2]
    only = sys.argv[3:]
    known = [n for n, _ in SCENARIOS + HIDPI_SCENARIOS]
    unknown = [n for n in only if n not in known]
    if unknown:
        print(f"e2e.py: no scenario {' '.join(unknown)}; see e2e.py --list", file=sys.stderr)
        return 2
    PROBE = os.path.join(BIN, "horolune-probe.exe")
    EXE = os.path.join(BIN, "horolune-lite.exe")
    wine_clock.BIN, wine_clock.WORK, wine_clock.PROBE, wine_clock.EXE = BIN, WORK, PROBE, EXE
    os.makedirs(WORK, exist_ok=True)
    os.environ["TZ"] = "UTC"
    os.makedirs(os.path.join(WORK, "logs"), exist_ok=True)
    commands.log_errors_to(os.path.join(WORK, "logs", "commands.log"))
    prefixes = {"normal": os.environ["WINEPREFIX"], "hidpi": os.environ.get("HOROLUNE_HIDPI_PREFIX")}
    failed = []
    runs = [(n, r, "normal") for n, r in SCENARIOS] + [(n, r, "hidpi") for n, r in HIDPI_SCENARIOS]
    for name, run, prefix in runs:
        if only and name not in only:
            continue
        if prefixes[prefix] is None:
            print(f"[ SKIP ] {name}: no HOROLUNE_HIDPI_PREFIX", flush=True)
            failed.append(name)
            continue
        os.environ["WINEPREFIX"] = prefixes[prefix]
        t0 = time.time()
        wine_clock.CHECKS = checks = Checks()
        print(f"[ RUN  ] {name}", flush=True)
        try:
            run()
        except BrokenOff:
            pass  # its check is reported
        except Exception:  # noqa: BLE001 - a scenario that breaks off is a failure, shown whole
            checks.fail("the scenario ran to its end", traceback.format_exc())
        finally:
            commands.end_all()
        if checks.failures:
            failed.append(name)
            screenshot(f"failed-{name}.png")
            print(f"[ FAIL ] {name} ({time.time() - t0:.1f} s): {checks.failures} check(s) failed",
                  flush=True)
        else:
            print(f"[  OK  ] {name} ({time.time() - t0:.1f} s)", flush=True)
    # The native horolune is a sanitized build; Wine's programs are not. The
    # prefix (wine_session.py's, beside the scenarios' folders) is Wine's own.
    folders = [os.path.join(WORK, entry) for entry in sorted(os.listdir(WORK)) if entry != "prefix"]
    reports = [r for folder in folders if os.path.isdir(folder) for r in sanitizer_reports(folder)]
    for path, excerpt in reports:
        print(f"FAIL  sanitizers: {os.path.relpath(path, WORK)}\n{excerpt}", flush=True)
        failed.append("sanitizers")
    if failed:
        print("failed: " + " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
