#!/usr/bin/env python3
"""The start command without a display: scripts/start.sh runs the program on an Xvfb of its own
and must end with the program's status and leave nothing running (Xvfb, the session bus, the
program and its web processes), whether the program quits, fails to start or is interrupted.

    start_command_test.py --script scripts/start.sh --program build/src/corvane-os --case NAME

The cases with a stand-in program (CORVANE_START_PROGRAM) check the status and the clean-up; the
cases with the real program also wait for its window. The test process is the child subreaper of
everything start.sh starts, so that whatever start.sh leaves behind is reparented here and seen.
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36

# name: (program, what the test does once the program runs, the status start.sh must end with)
CASES = {
    "program-quits": ("stand-in:exit 0", "nothing", 0),
    "program-fails-to-start": ("stand-in:echo 'cannot start' >&2; exit 3", "nothing", 3),
    "program-killed": ("stand-in:kill -KILL $$", "nothing", 128 + signal.SIGKILL),
    "ctrl-c": ("stand-in:exec sleep 600", "sigint", 128 + signal.SIGINT),
    "sigterm": ("stand-in:exec sleep 600", "sigterm", 128 + signal.SIGTERM),
    "real-program-quit": ("real", "ctrl+q", 0),
    "real-program-ctrl-c": ("real", "sigint", 128 + signal.SIGINT),
}


# The start command's output, shown with a failure.
start_log = None


def fail(message):
    if start_log and os.path.exists(start_log):
        with open(start_log) as f:
            print(f.read(), end="")
    print(f"FAIL: {message}")
    sys.exit(1)


def descendants_left():
    """The processes reparented here (start.sh has ended), reaping those that have exited."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            break
    left = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if int(fields[1]) == os.getpid() and fields[0] != "Z":
            left.append((int(entry), command))
    return left


def wait_for_window(display, start, deadline=90):
    ends = time.monotonic() + deadline
    while time.monotonic() < ends and start.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Corvane$"],
                               env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
        if found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.3)
    fail("the program's window did not appear")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--case", required=True, choices=CASES)
    args = parser.parse_args()
    program, action, expected = CASES[args.case]

    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        fail("cannot become the child subreaper")
    # start.sh can pass on only a SIGINT that it did not inherit ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)

    home = tempfile.mkdtemp(prefix="corvane-start-")
    try:
        if program == "real":
            program_path = args.program
        else:
            os.makedirs(os.path.join(home, "bin"))
            program_path = os.path.join(home, "bin", "stand-in")
            with open(program_path, "w") as f:
                f.write("#!/bin/sh\n" + program.split(":", 1)[1] + "\n")
            os.chmod(program_path, 0o755)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(CORVANE_START_PROGRAM=program_path, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=home)
        global start_log
        log_path = start_log = os.path.join(home, "start.log")
        with open(log_path, "w") as log:
            # In a process group of its own, as a terminal's foreground job is: Ctrl+C there signals
            # the whole group.
            start = subprocess.Popen(["bash", args.script], env=env, stdout=log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
            try:
                display = None
                ends = time.monotonic() + 60
                while display is None and time.monotonic() < ends and start.poll() is None:
                    with open(log_path) as f:
                        found = re.search(r"the window opens on Xvfb (:\d+)", f.read())
                    display = found.group(1) if found else None
                    time.sleep(0.1)
                if display is None and action != "nothing":
                    fail("start.sh did not start the program on Xvfb")
                if program == "real":
                    window = wait_for_window(display, start)
                elif action != "nothing":
                    time.sleep(1)  # the stand-in has started by now
                if action == "sigint":
                    os.killpg(start.pid, signal.SIGINT)
                elif action == "sigterm":
                    start.send_signal(signal.SIGTERM)
                elif action == "ctrl+q":
                    # Quit once the start command has taken its screenshot of the window.
                    ends = time.monotonic() + 60
                    while time.monotonic() < ends and start.poll() is None:
                        with open(log_path) as f:
                            if "screenshot of the window:" in f.read():
                                break
                        time.sleep(0.2)
                    subprocess.run(["xdotool", "key", "--window", window, "ctrl+q"],
                                   env=dict(os.environ, DISPLAY=display), check=True)
                try:
                    status = start.wait(60)
                except subprocess.TimeoutExpired:
                    start.kill()
                    start.wait()
                    fail("start.sh did not end within 60 s")
            finally:
                if start.poll() is None:
                    start.kill()
                    start.wait()

        print(f"start.sh exited with {status}")
        # What start.sh stopped may take a moment to go; what is still there after that was left.
        ends = time.monotonic() + 15
        left = descendants_left()
        while left and time.monotonic() < ends:
            time.sleep(0.2)
            left = descendants_left()
        for pid, _ in left:
            os.kill(pid, signal.SIGKILL)
        if left:
            fail("left running: " + "; ".join(f"{pid} {command}" for pid, command in left))
        if status != expected:
            fail(f"start.sh exited with {status}, expected the program's {expected}")
        with open(log_path) as f:
            if re.search(r"X connection to \S+ broken", f.read()):
                fail("the display was stopped under the program")
        if program == "real" and action == "ctrl+q":
            shot = os.path.join(os.path.dirname(os.path.dirname(program_path)), "screenshots", "start.png")
            if not os.path.exists(shot):
                fail(f"no screenshot at {shot}")
        with open(log_path) as f:
            print(f.read(), end="")
        print("PASS")
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
