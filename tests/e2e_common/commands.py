"""The programs a scenario runs: short commands whose output it reads, and
long-running ones it starts and ends. Every error output goes to a file in
the scenario's folder, where the sanitizer reports are looked for."""

import signal
import subprocess

_errors = None  # the binary file the short commands' error output goes to
_started = []  # every long-running process, ended when the scenario ends


def log_errors_to(path):
    global _errors
    _errors = open(path, "ab")


def run(args, env=None, cwd=None, timeout=60, input=None, read_errors=False):
    """Runs a command to its end; its CompletedProcess, stdout as text (and
    stderr when read_errors, which the caller then looks at). A command that
    cannot start or does not end in time gives status 127."""
    errors = subprocess.PIPE if read_errors else _errors or subprocess.DEVNULL
    try:
        return subprocess.run([str(a) for a in args], env=env, cwd=cwd, timeout=timeout, input=input,
                              stdout=subprocess.PIPE, stderr=errors,
                              stdin=subprocess.DEVNULL if input is None else None,
                              text=True, errors="replace", check=False)
    except (OSError, subprocess.TimeoutExpired) as e:
        return subprocess.CompletedProcess(args, 127, "", str(e))


def output(args, **kw):
    """A command's standard output, its last line end removed."""
    return run(args, **kw).stdout.rstrip("\n")


def succeeds(args, **kw):
    return run(args, **kw).returncode == 0


def start(args, log_path=None, env=None, cwd=None, err_path=None, **kw):
    """Starts a program whose output goes to log_path (appended), or nowhere,
    its error output there too or to err_path; it is ended with the scenario
    if it still runs."""
    out = open(log_path, "ab") if log_path else subprocess.DEVNULL
    err = open(err_path, "ab") if err_path else subprocess.STDOUT
    try:
        process = subprocess.Popen([str(a) for a in args], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, **kw)
    finally:
        for f in (out, err):
            if hasattr(f, "close"):
                f.close()
    _started.append(process)
    return process


def end(process, timeout=10):
    """SIGTERM, then SIGKILL after timeout seconds; the exit status."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
    return process.wait()


def end_all():
    """Ends whatever the scenario started and still runs, the last started first."""
    for process in reversed(_started):
        if process.poll() is None:
            process.kill()
            process.wait()
    _started.clear()


def alive(pid):
    """True while the process runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rpartition(")")[2].split()[0] != "Z"
    except OSError:
        return False
