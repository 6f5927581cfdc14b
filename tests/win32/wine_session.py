#!/usr/bin/env python3
"""Runs one command with a Wine prefix and an X display of its own, so that the
Windows tests of the win64 build run side by side under ctest -j.

The prefix is a fresh copy of a template that make-prefix.sh made once (the
ctest fixture wine.prefix); it has its own wineserver, ended with the run, and
the display is a Xvfb of the run's own, on a free display number.

From the environment (set per test by tests/win32/CMakeLists.txt):
  HOROLUNE_WINE_TEMPLATES  the folder make-prefix.sh filled
  HOROLUNE_WINE_DPI        96 (default) or 192: which of its prefixes to copy;
                           at 192 HOROLUNE_HIDPI_PREFIX names the copy too
  HOROLUNE_WINE_WORK       emptied, then holds the copy, the display's log and
                           whatever the command writes there

Usage: wine_session.py COMMAND [ARG ...]   (as the tests' emulator: wine ...)
"""

import os
import shutil
import signal
import subprocess
import sys

GEOMETRY = "1280x800x24"


def start_xvfb(log):
    """Starts Xvfb on a free display; gives the process and its number."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", GEOMETRY,
                             "-noreset", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:  # Xvfb ended before it had a display
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.wait()
        raise RuntimeError(f"Xvfb did not start (status {xvfb.returncode}); see {log.name}")
    return xvfb, number.decode().strip()


def main():
    if len(sys.argv) < 2:
        print("usage: wine_session.py COMMAND [ARG ...]", file=sys.stderr)
        return 2
    templates = os.environ["HOROLUNE_WINE_TEMPLATES"]
    dpi = os.environ.get("HOROLUNE_WINE_DPI", "96")
    work = os.environ["HOROLUNE_WINE_WORK"]
    template = os.path.join(templates, "prefix" if dpi == "96" else f"prefix-{dpi}dpi")
    if not os.path.isdir(template):
        print(f"wine_session.py: no template prefix {template} (the test wine.prefix makes it)",
              file=sys.stderr)
        return 1

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    prefix = os.path.join(work, "prefix")
    subprocess.run(["cp", "-a", template, prefix], check=True)

    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               TZ="UTC")
    env.pop("HOROLUNE_HIDPI_PREFIX", None)
    if dpi != "96":
        env["HOROLUNE_HIDPI_PREFIX"] = prefix

    # ctest ends a test that runs out of time with SIGTERM: the display and the
    # wineserver still go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    command = None
    with open(os.path.join(work, "xvfb.log"), "wb") as log:
        xvfb, number = start_xvfb(log)
        try:
            env["DISPLAY"] = ":" + number
            subprocess.run(["xsetroot", "-solid", "black"], env=env, check=True, timeout=30)
            command = subprocess.Popen(sys.argv[1:], env=env)
            return command.wait()
        finally:
            if command and command.poll() is None:
                command.kill()
                command.wait()
            subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
            xvfb.terminate()
            xvfb.wait()
            # The copy is as large as the template; what the test wrote stays.
            shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
