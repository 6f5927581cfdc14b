"""What a scenario leaves behind: screenshots, and the sanitizers' reports in
the logs of the programs it ran."""

import os
import re
import subprocess

# AddressSanitizer's and LeakSanitizer's reports and summaries name their
# sanitizer; UndefinedBehaviorSanitizer built with -fno-sanitize-recover ends
# the program after one "runtime error:" line and names nothing.
_REPORT = re.compile(rb"Sanitizer|runtime error:")


def screenshot(path, env=None):
    """The whole X screen (DISPLAY of env) as a PNG at path; a failed shot is
    no failed check."""
    subprocess.run(["import", "-window", "root", path], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=30, check=False)


def _is_text(path):
    # Pictures and programs hold NUL bytes; the logs and settings do not.
    try:
        with open(path, "rb") as f:
            return b"\0" not in f.read(4096)
    except OSError:
        return False


def sanitizer_reports(folder):
    """Every file under folder (the scenario's programs write their output
    there) that holds a sanitizer report, as (path, excerpt) pairs: the first
    three report lines, each with the five lines after it."""
    found = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(top, name)
            if os.path.islink(path) or not os.path.isfile(path) or not _is_text(path):
                continue
            with open(path, "rb") as f:
                lines = f.read().splitlines()
            hits = [i for i, line in enumerate(lines) if _REPORT.search(line)][:3]
            if hits:
                excerpt = b"\n".join(b"\n".join(lines[i:i + 6]) for i in hits)
                found.append((path, excerpt.decode("utf-8", "replace")))
    return found
