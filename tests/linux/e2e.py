#!/usr/bin/env python3
"""End-to-end scenarios of the clock window (horolune-lite) on a virtual X
display, one scenario a run: its own Xvfb, with openbox (and picom) when the
scenario wants them, xdotool for the pointer and the keys, xwininfo, xprop and
x11-probe for positions, shapes, titles, pixels and the bell. Each scenario
writes its own skins and settings into WORK and runs portable copies of the
program beside them; its screenshots and every program's log stay there.
ctest runs each scenario as a test of its own (label gui).

Usage: e2e.py --list
       e2e.py --program HOROLUNE_LITE --cli HOROLUNE --probe X11_PROBE --build BUILD_DIR
              --work WORK SCENARIO
--list prints each scenario's name and time limit in seconds, for CMake.
"""

import argparse
import importlib
import os
import pkgutil
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from e2e_common import commands, x11  # noqa: E402
from e2e_common.artifacts import sanitizer_reports, screenshot  # noqa: E402

import clock  # noqa: E402
import scenarios  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_scenarios():
    for module in pkgutil.iter_modules(scenarios.__path__):
        importlib.import_module(f"scenarios.{module.name}")
    return clock.SCENARIOS


def environment(work, runtime):
    """The clock's surroundings: a throwaway home, configuration and runtime
    folder, no Wayland, and the leak checker told what is not the clock's."""
    home = os.path.join(work, "home")
    os.makedirs(home)
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_RUNTIME_DIR=runtime)
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        os.environ.pop(name, None)
    # Qt's and the desktop libraries' own lifetime allocations are not the clock's.
    os.environ["ASAN_OPTIONS"] = "detect_leaks=1"
    os.environ["LSAN_OPTIONS"] = (f"suppressions={os.path.join(SOURCE, 'tools', 'lsan-linux-gui.supp')}"
                                  ":print_suppressions=0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", action="store_true", help="print each scenario's name and time limit")
    parser.add_argument("--program", help="the clock window's program, horolune-lite")
    parser.add_argument("--cli", help="the horolune tool")
    parser.add_argument("--probe", help="x11-probe")
    parser.add_argument("--build", help="the build tree, which the installed scenario installs")
    parser.add_argument("--work", help="the scenario's folder, emptied first")
    parser.add_argument("scenario", nargs="?")
    args = parser.parse_args()
    found = load_scenarios()
    if args.list:
        for name, s in found.items():
            print(name, s["timeout"])
        return 0
    if args.scenario not in found or None in (args.program, args.cli, args.probe, args.build, args.work):
        parser.error(f"a scenario of: {' '.join(found)}, with --program, --cli, --probe, --build and --work")
    chosen = found[args.scenario]

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chmod(work, 0o755)
    # The runtime folder holds the clocks' sockets, whose paths must stay short.
    runtime = tempfile.mkdtemp(prefix="horolune-gui-")
    environment(work, runtime)
    commands.log_errors_to(os.path.join(work, "commands.log"))
    display = x11.Display(work, chosen["screen"])
    run = clock.Run(args.scenario, os.path.abspath(args.program), os.path.abspath(args.cli),
                    os.path.abspath(args.probe), os.path.abspath(args.build), SOURCE, work, display)
    started = time.monotonic()
    try:
        print(f"{args.scenario} on {display.start()} (program: {run.program})", flush=True)
        if chosen["window_manager"]:
            display.start_window_manager()
        chosen["run"](run)
    except Exception:  # noqa: BLE001 - a scenario that breaks off is a failure, shown whole
        run.fail("the scenario ran to its end", traceback.format_exc())
        screenshot(run.path("broken-off.png"))
    finally:
        commands.end_all()
        shutil.rmtree(runtime, ignore_errors=True)
    # Sanitizer reports end the program with a failure status, which the checks
    # see; their text is in the logs.
    for path, excerpt in sanitizer_reports(work):
        run.fail(f"sanitizers: {os.path.relpath(path, work)}", "\n" + excerpt)
    elapsed = time.monotonic() - started
    if run.failures:
        print(f"{run.failures} check(s) of {args.scenario} failed ({elapsed:.1f} s); "
              f"screenshots and logs in {work}")
        return 1
    print(f"{args.scenario} passed ({elapsed:.1f} s); screenshots in {work}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
