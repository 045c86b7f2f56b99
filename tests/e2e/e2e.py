#!/usr/bin/env python3
"""End-to-end tests of the program: a real window under Xvfb on a page served here on 127.0.0.1.

The live page (pages/live.html with the scenario's script) calls commands through
window.__TRELLIS__ and reports each result by POSTing to this server; the driver compares them
with the exact expected answers and looks at the window with xdotool, xwininfo, xprop and a
screenshot, which it keeps as an artefact.
"""

import argparse
import ast
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
SCREEN = (1600, 1000)


class Reports:
    """What the pages reported, and the steps the driver let them go on from."""

    def __init__(self):
        self.cond = threading.Condition()
        self.values = {}
        self.released = set()

    def add(self, name, value):
        with self.cond:
            self.values.setdefault(name, value)
            self.cond.notify_all()

    def wait(self, name, timeout=30):
        deadline = time.monotonic() + timeout
        with self.cond:
            while name not in self.values:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"the page did not report {name!r}; it reported {sorted(self.values)}")
                self.cond.wait(left)
            return self.values[name]

    def release(self, step):
        with self.cond:
            self.released.add(step)


def serve(port, role, scenario, other_origin, reports):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send(self, status, body=b"", content_type="text/plain"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def page_file(self, name, content_type, prefix=b""):
            with open(os.path.join(PAGES, name), "rb") as f:
                self.send(200, prefix + f.read(), content_type)

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            if url.path == "/proceed":
                step = urllib.parse.parse_qs(url.query).get("step", [""])[0]
                with reports.cond:
                    released = step in reports.released
                self.send(200 if released else 204)
            elif url.path == "/harness.js":
                self.page_file("harness.js", "text/javascript")
            elif url.path == "/worker.js":
                self.page_file("worker.js", "text/javascript")
            elif url.path == "/image-bomb.png":
                kind = urllib.parse.parse_qs(url.query).get("kind", [""])[0]
                if kind in IMAGE_BOMB_KINDS:
                    self.send(200, image_bomb(kind), "image/png")
                else:
                    self.send(404, b"not found")
            elif role == "live" and url.path == "/":
                self.page_file("live.html", "text/html")
            elif role == "live" and url.path == "/scenario.js":
                prefix = f"window.OTHER_ORIGIN = {json.dumps(other_origin)};\n".encode()
                self.page_file(f"{SCRIPTS.get(scenario, scenario)}.js", "text/javascript", prefix)
            elif role == "other" and url.path == "/other":
                self.page_file("other.html", "text/html")
            elif role == "other" and url.path == "/other.js":
                self.page_file("other.js", "text/javascript")
            else:
                self.send(404, b"not found")

        def do_POST(self):
            length = int(self.headers.get("Content-Length", 0))
            body = self.rfile.read(length)
            if self.path == "/report":
                message = json.loads(body)
                reports.add(message["name"], message["value"])
                self.send(204)
            else:
                self.send(404)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# A PNG of a few kilobytes that declares 4096 x 4096 pixels, all zero: decoded, 64 MiB of RGBA.
# "rgba": 8-bit RGBA rows; "palette": 1-bit rows of a one-colour palette, 2 KB on the wire.
IMAGE_BOMB_SIDE = 4096
IMAGE_BOMB_KINDS = {"rgba": (8, 6, IMAGE_BOMB_SIDE * 4, b""), "palette": (1, 3, IMAGE_BOMB_SIDE // 8, b"\0\0\0")}


def image_bomb(kind):
    depth, color_type, row_bytes, palette = IMAGE_BOMB_KINDS[kind]

    def chunk(name, data):
        return len(data).to_bytes(4, "big") + name + data + zlib.crc32(name + data).to_bytes(4, "big")

    rows = zlib.compressobj(9)
    row = bytes(1 + row_bytes)  # filter type 0, then the row's zero bytes
    data = b"".join(rows.compress(row) for _ in range(IMAGE_BOMB_SIDE)) + rows.flush()
    header = IMAGE_BOMB_SIDE.to_bytes(4, "big") * 2 + bytes([depth, color_type, 0, 0, 0])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + (chunk(b"PLTE", palette) if palette else b"")
            + chunk(b"IDAT", data) + chunk(b"IEND", b""))


class Display:
    """An X server of the scenario's own, on the first free display number.

    -noreset: the driver's xdotool clients come and go before the program connects, and without it
    every last client leaving regenerates the server while the program may be connecting."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()

    def run(self, *command):
        env = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(command, env=env, capture_output=True, text=True, timeout=60).stdout

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def install_test_handler(home):
    """A default application for web, mail and phone links in the program's own XDG directories:
    it records each address it is asked to open. Gives the record's path."""
    opened = os.path.join(home, "opened.txt")
    script = os.path.join(home, "record-opened")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{opened}"\n')
    os.chmod(script, 0o755)
    applications = os.path.join(home, "data", "applications")
    os.makedirs(applications, exist_ok=True)
    types = ["x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto", "x-scheme-handler/tel"]
    with open(os.path.join(applications, "corvane-e2e-handler.desktop"), "w") as f:
        f.write(f"[Desktop Entry]\nType=Application\nName=Recorder\nExec={script} %u\nNoDisplay=true\n"
                f"MimeType={';'.join(types)};\n")
    os.makedirs(os.path.join(home, "config"), exist_ok=True)
    with open(os.path.join(home, "config", "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n" + "".join(f"{t}=corvane-e2e-handler.desktop\n" for t in types))
    return opened


class Program:
    """The program under its own session bus, with its data in a temporary home.

    bus: "own" (a dbus-run-session of its own), "shared" (the driver's, so that the driver can start
    services and a second launch on it) or "none" (no session bus can be reached).
    """

    def __init__(self, command, display, artifacts, bus="own"):
        self.home = tempfile.mkdtemp(prefix="corvane-e2e-")
        self.command = command
        env = dict(os.environ, DISPLAY=display.name, NO_AT_BRIDGE="1", GTK_A11Y="none", GDK_BACKEND="x11",
                   XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        if bus != "shared":
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if bus == "none":
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.home, "no-bus")
        self.env = env
        self.opened_path = install_test_handler(self.home)
        self.log_path = os.path.join(artifacts, "program.log")
        self.log = open(self.log_path, "wb")
        self.bus_file = os.path.join(self.home, "bus-address")
        if bus == "own":
            # The session bus's address is kept so that the driver can reach the program's actions.
            wrapper = ["sh", "-c", 'printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$0"; exec "$@"', self.bus_file]
            launcher = ["dbus-run-session", "--", *wrapper]
        else:
            with open(self.bus_file, "w") as f:
                f.write(env.get("DBUS_SESSION_BUS_ADDRESS", ""))
            launcher = []
        self.proc = subprocess.Popen([*launcher, *command], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)

    def launch_again(self, *arguments, timeout=30):
        """A second start of the program, as the desktop makes it; gives its exit status."""
        return subprocess.run([self.command[0], *arguments], env=self.env, stdout=self.log,
                              stderr=subprocess.STDOUT, timeout=timeout).returncode

    def call_app(self, path, method, *arguments):
        """Calls a method of the application's objects on its session bus; `path` follows the
        application's own object path."""
        with open(self.bus_file) as f:
            address = f.read()
        names = subprocess.run(["gdbus", "call", "--address", address, "--dest", "org.freedesktop.DBus",
                                "--object-path", "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"],
                               capture_output=True, text=True, timeout=30).stdout
        app_id = next(n for n in re.findall(r"'([^']+)'", names)
                      if not n.startswith((":", "org.freedesktop", "org.a11y", "org.gtk")))
        return subprocess.run(["gdbus", "call", "--address", address, "--dest", app_id,
                               "--object-path", "/" + app_id.replace(".", "/") + path, "--method", method, *arguments],
                              capture_output=True, text=True, timeout=30)

    def activate_action(self, action, target=None):
        """Activates one of the application's actions over its session bus, as choosing the menu
        item bound to it does. `target` is the item's parameter in GVariant text."""
        return self.call_app("", "org.gtk.Actions.Activate", action, f"[<{target}>]" if target else "[]", "{}")

    def program_pid(self):
        """The process of the session that runs the program's file, under the launcher."""
        program = os.path.realpath(self.command[0])
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as f:
                    session = int(f.read().rsplit(")", 1)[1].split()[3])
                if session == self.proc.pid and os.path.realpath(f"/proc/{pid}/exe") == program:
                    return pid
            except (OSError, ValueError):
                continue
        return None

    def peak_resident_bytes(self):
        """The program's peak resident memory (VmHWM)."""
        pid = self.program_pid()
        try:
            with open(f"/proc/{pid}/status") as f:
                return 1024 * int(re.search(r"^VmHWM:\s+(\d+) kB", f.read(), re.M).group(1))
        except (OSError, TypeError, AttributeError):
            return None

    def sanitizer_quarantine_bytes(self):
        """What AddressSanitizer, where the program is built with it, keeps of the memory the
        program frees before it lets it go (its quarantine, 256 MiB unless ASAN_OPTIONS says):
        resident, but not the program's."""
        try:
            with open(f"/proc/{self.program_pid()}/maps") as f:
                if "libasan" not in f.read():
                    return 0
        except OSError:
            return 0
        found = re.search(r"(?:^|:)quarantine_size_mb=(\d+)", os.environ.get("ASAN_OPTIONS", ""))
        return (int(found.group(1)) if found else 256) * 1024 * 1024

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


class Checks:
    def __init__(self):
        self.failed = []

    def expect(self, name, got, want):
        if got == want:
            print(f"PASS {name}")
        else:
            print(f"FAIL {name}: got {got!r}, want {want!r}")
            self.failed.append(name)

    def truth(self, name, condition, detail=""):
        self.expect(name + (f" ({detail})" if detail else ""), bool(condition), True)


def find_window(display, title="^Corvane$"):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        ids = display.run("xdotool", "search", "--onlyvisible", "--name", title).split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    raise TimeoutError("no window titled " + title)


def geometry(display, window):
    info = display.run("xwininfo", "-id", window)
    value = lambda label: re.search(label + r":\s+(\S+)", info).group(1)
    return {"x": int(value("Absolute upper-left X")), "y": int(value("Absolute upper-left Y")),
            "width": int(value("Width")), "height": int(value("Height")), "map": value("Map State")}


def screenshot(display, artifacts, name):
    path = os.path.join(artifacts, name + ".png")
    display.run("import", "-window", "root", path)
    return path


def luminance(path, x, y):
    text = subprocess.run(["convert", path, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    channels = [float(c.rstrip("%")) * (2.55 if c.endswith("%") else 1)
                for c in re.search(r"\(([^)]*)\)", text).group(1).split(",")[:3]]
    return (0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2]) / 255


def check_dark(checks, name, display, artifacts, window, dark):
    """The menu bar (GTK's theme) and the page's Canvas background (prefers-color-scheme)."""
    box = geometry(display, window)
    path = screenshot(display, artifacts, name)
    for part, (dx, dy) in {"menu bar": (box["width"] - 20, 8), "page": (box["width"] // 2, box["height"] - 40)}.items():
        level = luminance(path, box["x"] + dx, box["y"] + dy)
        checks.truth(f"{name}: the {part} is {'dark' if dark else 'light'}", (level < 0.35) == dark, f"luminance {level:.2f}")


def scenario_window(checks, reports, display, artifacts, program):
    window = find_window(display)
    box = geometry(display, window)
    checks.expect("size", (box["width"], box["height"]), (1280, 820))
    checks.expect("centred", (box["x"], box["y"]), ((SCREEN[0] - 1280) // 2, (SCREEN[1] - 820) // 2))
    checks.expect("visible", box["map"], "IsViewable")
    hints = display.run("xprop", "-id", window, "WM_NORMAL_HINTS")
    checks.truth("minimum size 1024 x 700", "program specified minimum size: 1024 by 700" in hints, hints.strip())
    checks.truth("no maximum size", "maximum size" not in hints, hints.strip())
    checks.expect("title", display.run("xprop", "-id", window, "_NET_WM_NAME").strip(),
                  '_NET_WM_NAME(UTF8_STRING) = "Corvane"')
    icon = display.run("xprop", "-id", window, "_NET_WM_ICON")
    checks.truth("the default window icon", "Icon (32 x 32)" in icon, icon.splitlines()[0] if icon else "")
    motif = display.run("xprop", "-id", window, "_MOTIF_WM_HINTS")
    # GTK sets Motif hints only to take decorations away.
    checks.truth("decorated", "not found" in motif or "no such atom" in motif, motif.strip())
    checks.expect("bridge", reports.wait("bridge"), "object")
    checks.expect("prefers-color-scheme dark", reports.wait("prefers-dark"), True)
    checks.expect("window theme", reports.wait("theme"), {"ok": "dark"})
    checks.expect("window title", reports.wait("title"), {"ok": "Corvane"})
    checks.expect("window inner size", reports.wait("inner_size"), {"ok": {"width": 1280, "height": 820}})
    checks.expect("scale factor", reports.wait("scale_factor"), {"ok": 1})
    checks.expect("window visible", reports.wait("is_visible"), {"ok": True})
    checks.expect("primary monitor", reports.wait("primary_monitor"),
                  {"size": {"width": SCREEN[0], "height": SCREEN[1]}, "position": {"x": 0, "y": 0}})
    checks.expect("web views", reports.wait("webviews"), {"ok": [{"label": "main", "windowLabel": "main"}]})
    checks.expect("PNG decoded", reports.wait("png"),
                  {"size": {"ok": {"width": 2, "height": 1}}, "rgba": {"ok": [255, 0, 0, 255, 0, 0, 0, 0]}})
    reports.wait("done")
    time.sleep(0.5)
    focus = display.run("xdotool", "getwindowfocus", "-f").strip()
    checks.expect("focused", focus, window)
    check_dark(checks, "window", display, artifacts, window, dark=True)


def scenario_commands(checks, reports, display, artifacts, program):
    find_window(display)
    reports.wait("done", timeout=60)
    expected = {
        "begin_playback": {"ok": {"active": False}},
        "end_recording": {"ok": {"active": False}},
        "raw-bytes": {"ok": {"active": False}},
        "raw-bytes-read-as-args": {"err": "invalid args `event` for command `listen`: command listen expected a "
                                          "value for key event but the IPC call used a bytes payload"},
        # The live page is refused what the permission set does not grant, before any handler looks.
        "unknown-command": {"err": "Command plugin:audio-session|nope not allowed by ACL"},
        "unknown-app-command": {"err": "Command nope not allowed by ACL"},
        "json-not-js": {"err": 'Command plugin:audio-session|"); window.__pwned = true; (" not allowed by ACL'},
        "json-not-js-evaluated": False,
        "after-malformed": {"ok": {"active": False}},
        "oversized": {"status": 413, "body": "IPC request body is larger than 16 MiB"},
        "after-oversized": {"ok": {"active": False}},
        "get": {"status": 405, "body": "IPC requests must use POST, not GET"},
        "many-in-flight": 200,
        "emit": {"ok": None},
        "event-received": [{"event": "corvane://settings",
                            "payload": {"text": '"); window.__pwned = true; ("', "list": [1, None, "</script>"]}}],
        "events-after-unlisten": 1,
        "bad-event-name": {"err": "invalid args `event` for command `listen`: Event name must include only "
                                  "alphanumeric characters, `-`, `/`, `:` and `_`."},
        "window-open": True,
        "geolocation": 1,
        "notification": "denied",
    }
    for name, want in expected.items():
        checks.expect(name, reports.wait(name), want)
    malformed = reports.wait("malformed")
    checks.expect("malformed: status", malformed.get("status"), 400)
    checks.truth("malformed: says why", str(malformed.get("body")).startswith("IPC request body is not valid JSON: "),
                 repr(malformed))
    checks.expect("page errors", reports.values.get("page-error"), None)


class Rejected:
    """A refusal as the page sees it: an error status and the error's text as a JSON string,
    which holds `mentions` when that is given."""

    def __init__(self, mentions=None):
        self.mentions = mentions

    def matches(self, answer):
        body = answer.get("body") if isinstance(answer, dict) else None
        return (isinstance(body, str) and 400 <= answer.get("status", 0) < 500
                and (self.mentions is None or self.mentions in body))

    def __repr__(self):
        return f"a refusal with a text that mentions {self.mentions!r}" if self.mentions else "a refusal with a text"


# The JSON reader's refusals of a number beyond the float range and of nesting past its limit.
OVERFLOW_TEXT = "IPC request body is not valid JSON: [json.exception.out_of_range.406] number overflow"
NESTING_TEXT = "IPC request body is not valid JSON: nesting deeper than 128 levels at byte "
NOT_JSON = "IPC request body is not valid JSON: "
XHR_BLOB = ("TypeError: IPC requests through XMLHttpRequest cannot carry a Blob or a FormData with a file: "
            "send the bytes instead")
FORM_WITH_FILE = ("TypeError: IPC requests cannot carry a FormData with a file: send the file's bytes instead "
                  "(InvalidStateError: Unable to read form data blob)")
AVAILABLE = {"available": False}

# What each hostile call of pages/hostile.js is answered with. A Blob body leaves the page as its
# bytes, so it is answered as those bytes are.
HOSTILE = {
    "blob": {"status": 200, "body": AVAILABLE},
    "blob not json": Rejected(NOT_JSON),
    "empty blob": Rejected(NOT_JSON),
    "typed blob": {"status": 400, "body": "invalid args `days` for command `daily_summaries`: "
                                          'invalid type: string "seven", expected u32'},
    "blob in a request": {"status": 200, "body": AVAILABLE},
    "form data with a file": {"failed": FORM_WITH_FILE},
    "blob through XMLHttpRequest": {"threw": XHR_BLOB},
    "file form through XMLHttpRequest": {"threw": XHR_BLOB},
    "form posted with a file": {"stayed": "about:blank"},
    "blob after replaced globals": {"ok": AVAILABLE},
    "blob from a new frame": {"status": 200, "body": AVAILABLE},
    "invalid UTF-8": Rejected(NOT_JSON),
    "overflowing number": Rejected(OVERFLOW_TEXT),
    "overflowing days": Rejected(OVERFLOW_TEXT),
    "deep emit payload": Rejected(NESTING_TEXT),
    "deep menu items": Rejected(NESTING_TEXT),
    "deep directory": Rejected(NESTING_TEXT),
    "deep tray options": Rejected(NESTING_TEXT),
    "deep objects": Rejected(NESTING_TEXT),
}

# Workers: the page's guards are the first script of every dedicated worker, and a call that the
# permission set refuses is refused before its body is read. Each worker runs pages/worker.js from
# its own URL, which it sees as its location and resolves relative URLs against.
WORKER_ANSWER = {"status": 200, "body": AVAILABLE, "location": "its own", "relative": 200}
HOSTILE.update({
    "blob from a worker": WORKER_ANSWER,
    "blob from a module worker": WORKER_ANSWER,
    "blob from a nested worker": WORKER_ANSWER,
    "blob from a worker of another origin's frame": {
        "status": 400, "body": "Command plugin:healthkit|is_available not allowed by ACL",
        "location": "its own", "relative": 200},
})


def scenario_hostile(checks, reports, display, artifacts, program):
    find_window(display)
    checks.expect("fetch sends a Blob elsewhere as it is", reports.wait("fetch blob elsewhere"), "sent")
    checks.expect("XMLHttpRequest sends a Blob elsewhere as it is", reports.wait("XMLHttpRequest blob elsewhere"), "sent")
    for name, want in HOSTILE.items():
        try:
            got = reports.wait(name, timeout=60)
        except TimeoutError:
            status = program.proc.poll()
            checks.truth(f"{name}: answered", False,
                         "the program still runs" if status is None else f"the program exited with status {status}")
            break
        answer = got["answer"]
        if isinstance(want, Rejected):
            checks.truth(f"{name}: {want!r}", want.matches(answer), repr(answer)[:300])
        else:
            checks.expect(name, answer, want)
        checks.expect(f"{name}: an ordinary call after it", got["after"], {"ok": AVAILABLE})
    check_budgets(checks, reports, program)
    checks.truth("the program still runs", program.proc.poll() is None)
    checks.expect("page errors", reports.values.get("page-error"), None)


# The images that the pages hold may have 64 Mi pixels together: four image bombs.
IMAGES_HELD = 4
IMAGE_BUDGET_TEXT = ("the images held would have more than 67108864 pixels together with this one's "
                     "16777216: close one first")


def check_budgets(checks, reports, program):
    """Thirty image bombs, and 40,000 menus made in blocks of 10,000, after the table of hostile
    calls: each is answered, and what the program holds stays bounded."""
    bombs = reports.wait("image bombs", timeout=120)
    images = bombs["images"]
    checks.truth("image bombs: the first ones are held", all("ok" in answer for answer in images[:IMAGES_HELD]),
                 repr(images[:IMAGES_HELD]))
    checks.expect("image bombs: the rest are refused", images[IMAGES_HELD:],
                  [{"err": IMAGE_BUDGET_TEXT}] * (len(images) - IMAGES_HELD))
    checks.expect("image bombs: closing one gives its pixels back", (bombs["closed"], "ok" in bombs["afterClose"]),
                  ({"ok": None}, True))
    checks.expect("image bombs: an ordinary call after them", bombs["after"], {"ok": AVAILABLE})
    peak = program.peak_resident_bytes()
    quarantine = program.sanitizer_quarantine_bytes()
    print(f"peak resident memory after the image bombs: {peak} bytes, of which up to {quarantine} bytes are the"
          " sanitizer's quarantine")
    checks.truth("image bombs: the program's peak resident memory is below 1 GB",
                 peak is not None and peak - quarantine < 10**9, f"VmHWM {peak} bytes, quarantine {quarantine} bytes")

    menus = reports.wait("menu blocks", timeout=150)
    blocks = menus["blocks"]
    print(f"menu blocks of 10,000: {', '.join(f'{ms:.0f} ms' for ms in blocks)}")
    checks.expect("40,000 menus: each made", (menus["failures"], menus["firstFailure"]), (0, None))
    # Growth, not speed: a lookup that walks every menu made makes each block slower than the last.
    checks.truth("40,000 menus: the last block takes no longer than the first",
                 blocks[-1] <= 1.5 * blocks[0] + 2000, f"{blocks[0]:.0f} ms, then {blocks[-1]:.0f} ms")
    checks.expect("40,000 menus: an ordinary call after them", menus["after"], {"ok": AVAILABLE})


def scenario_theme(checks, reports, display, artifacts, program):
    window = find_window(display)
    checks.expect("starts dark", reports.wait("start"), {"dark": True, "theme": "dark"})
    check_dark(checks, "theme-start", display, artifacts, window, dark=True)
    reports.release("start")
    checks.expect("set_theme light", reports.wait("set-light"), {"ok": None})
    checks.expect("light", reports.wait("light"), {"dark": False, "theme": "light"})
    time.sleep(0.3)
    check_dark(checks, "theme-light", display, artifacts, window, dark=False)
    reports.release("light")
    checks.expect("set_theme dark", reports.wait("set-dark"), {"ok": None})
    checks.expect("dark", reports.wait("dark"), {"dark": True, "theme": "dark"})
    time.sleep(0.3)
    check_dark(checks, "theme-dark", display, artifacts, window, dark=True)
    reports.release("dark")
    checks.expect("set_theme null", reports.wait("set-none"), {"ok": None})
    # The desktop under Xvfb asks for no dark theme.
    checks.expect("follows the desktop", reports.wait("none"), {"dark": False, "theme": "light"})


def scenario_acl(checks, reports, display, artifacts, program):
    find_window(display)
    reports.wait("done")
    for key in ["plugin:sql|execute", "plugin:haptics|vibrate", "plugin:window|close", "save_and_open_ics"]:
        checks.expect(key, reports.wait(key), {"err": f"Command {key} not allowed by ACL"})


def scenario_other_origin(checks, reports, display, artifacts, program):
    find_window(display)
    for where in ["frame", "top"]:
        answers = reports.wait(where, timeout=60)
        for key, answer in answers.items():
            checks.expect(f"{where}: {key}", answer, {"err": f"Command {key} not allowed by ACL"})


# The shortcuts that end the program: Quit, and Close Window on its only window. The shell's bar
# gives neither item a shortcut: these are the standard items' own.
ENDING_SHORTCUTS = {"quit": "ctrl+q", "close": "ctrl+w"}


def ending_scenario(name):
    def scenario(checks, reports, display, artifacts, program):
        window = find_window(display)
        reports.wait("done")
        # The loop ends and the process exits from within it.
        display.run("xdotool", "key", "--window", window, ENDING_SHORTCUTS[name])
        try:
            code = program.proc.wait(30)
        except subprocess.TimeoutExpired:
            code = "still running"
        checks.expect(f"exit status after {ENDING_SHORTCUTS[name]}", code, 0)
    return scenario


def scenario_deep_link(checks, reports, display, artifacts, program):
    find_window(display)
    checks.expect("get_current before any link", reports.wait("start"), {"ok": None})
    reports.wait("listening")
    link = 'corvane://open/settings?tab=1&q="x"</script>'
    started = time.monotonic()
    checks.expect("second launch exits 0", program.launch_again(link), 0)
    print(f"the second launch ended after {time.monotonic() - started:.2f} s")
    checks.expect("the running page receives the link", reports.wait("event"), [[link]])
    checks.expect("get_current answers it", reports.wait("current"), {"ok": [link]})
    checks.truth("the first instance still runs", program.proc.poll() is None)
    ids = display.run("xdotool", "search", "--onlyvisible", "--name", "^Corvane$").split()
    checks.expect("one window", len(ids), 1)


def scenario_deep_link_start(checks, reports, display, artifacts, program):
    find_window(display)
    checks.expect("get_current on load", reports.wait("start"), {"ok": [START_LINK]})


def wait_for_name(bus, name, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if bus.name_has_owner(name):
            return True
        time.sleep(0.1)
    return False


def scenario_notify(checks, reports, display, artifacts, program):
    import dbus  # python3-dbus, which python3-dbusmock depends on

    find_window(display)
    refused = reports.wait("no-service")
    print(f"notify without a service was answered in {refused['ms']} ms")
    checks.expect("without a service", refused["outcome"],
                  {"err": "no notification service is running on the session bus (org.freedesktop.Notifications)"})
    service = subprocess.Popen([sys.executable, "-m", "dbusmock", "--template", "notification_daemon"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        bus = dbus.SessionBus()
        checks.truth("the mock service runs", wait_for_name(bus, "org.freedesktop.Notifications"))
        reports.release("no-service")
        checks.expect("notify", reports.wait("notify"), {"ok": None})
        mock = dbus.Interface(bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
                              "org.freedesktop.DBus.Mock")
        notified = [[str(a) for a in args[:5]] for _, method, args in mock.GetCalls() if method == "Notify"]
        checks.expect("one Notify call with the title and body", [(n[3], n[4]) for n in notified],
                      [("Visit at 10:30", 'Bring the "blue" folder </script>')])
    finally:
        service.terminate()
        service.wait(10)


def scenario_no_bus(checks, reports, display, artifacts, program):
    find_window(display)
    checks.expect("the page is served and answered", reports.wait("theme"), {"ok": "dark"})


START_LINK = "corvane://open/from-the-start"
# Scenarios that share a page script, the program's arguments and the bus each one needs.
SCRIPTS = {"deep-link-start": "deep-link", "close": "quit"}
ARGUMENTS = {"deep-link-start": [START_LINK]}
BUSES = {"deep-link": "shared", "deep-link-start": "shared", "notify": "shared", "no-bus": "none"}

def map_state(display, window):
    return geometry(display, window)["map"]


def minimize(display, window):
    """Without a window manager nobody answers the iconify request that `xdotool windowminimize`
    sends to the root window, and the window stays on screen. Unmapping it is what a window
    manager does to iconify; GDK then marks the window iconified as it would under one, and
    deiconifying maps it again."""
    display.run("xdotool", "windowminimize", window)
    time.sleep(0.3)
    if map_state(display, window) == "IsViewable":
        display.run("xdotool", "windowunmap", window)
        time.sleep(0.3)


# The actions behind the two custom items, numbered in the order the bar shows them.
SETTINGS_ACTION, RELOAD_ACTION = "trellis-item-0", "trellis-item-1"


def menus(program, groups):
    """The menus of the given groups of the menu bar that GTK exports on the session bus, as
    {(group, menu): [item]}; each item a dict of its attributes and links."""
    answer = program.call_app("/menus/menubar", "org.gtk.Menus.Start", json.dumps(groups))
    # GVariant text to a Python literal: drop the type names and the variant brackets.
    text = re.sub(r"\buint32 ", "", answer.stdout).replace("<", "").replace(">", "")
    return {(group, menu): items for group, menu, items in ast.literal_eval(text)[0]}


def window_menu_items(program):
    """The items of the bar's Window submenu, section after section."""
    bar = menus(program, [0])[(0, 0)]
    group, menu = next(item[":submenu"] for item in bar if item["label"] == "Window")
    window_menu = menus(program, [group])
    return [item for section in window_menu[(group, menu)] for item in window_menu[section[":section"]]]


def bar_actions(program):
    """Every item of the bar as (submenu, label, action), in the order shown."""
    bar = menus(program, [0])[(0, 0)]
    found = []
    for submenu in bar:
        group, menu = submenu[":submenu"]
        inner = menus(program, [group])
        for section in inner[(group, menu)]:
            found += [(submenu["label"], item["label"], item.get("action"))
                      for item in inner[section[":section"]]]
    return found


def scenario_menu(checks, reports, display, artifacts, program):
    window = find_window(display)
    first = reports.wait("ready-1")
    time.sleep(0.5)
    box = geometry(display, window)
    screenshot(display, artifacts, "menu-bar")
    # The menu bar takes a strip above the web view.
    checks.truth("a menu bar above the page", 15 <= box["height"] - first["innerHeight"] <= 60,
                 f"window {box['height']}, page {first['innerHeight']}")
    display.run("xdotool", "mousemove", str(box["x"] + 30), str(box["y"] + 10), "click", "1")
    time.sleep(0.5)
    screenshot(display, artifacts, "menu-open")
    # Left from the first menu of the bar wraps round to the last, Window.
    display.run("xdotool", "key", "Left")
    time.sleep(0.5)
    screenshot(display, artifacts, "window-menu")
    display.run("xdotool", "key", "Escape")
    time.sleep(0.3)

    # A minimized (unmapped) window takes no keys, on any X desktop: the menu item is chosen
    # through its action instead, which is what the accelerator and the menu both activate.
    minimize(display, window)
    checks.expect("minimized", map_state(display, window), "IsUnMapped")
    activated = program.activate_action(SETTINGS_ACTION)
    checks.expect("settings activated", activated.returncode, 0)
    event = reports.wait("settings-event-1-1")
    checks.expect("settings event", event, {"event": "corvane://settings", "payload": None, "hash": "#/settings"})
    time.sleep(0.5)
    checks.expect("restored", map_state(display, window), "IsViewable")
    checks.expect("one settings event", "settings-event-1-2" in reports.values, False)
    screenshot(display, artifacts, "settings")

    # Control+comma on the restored window: the route again, and one more event.
    display.run("xdotool", "key", "--window", window, "ctrl+comma")
    checks.expect("ctrl+comma", reports.wait("settings-event-1-2"),
                  {"event": "corvane://settings", "payload": None, "hash": "#/settings"})
    time.sleep(0.5)
    checks.expect("one event per choice", "settings-event-1-3" in reports.values, False)

    display.run("xdotool", "key", "--window", window, "ctrl+r")
    checks.expect("ctrl+r reloads", reports.wait("ready-2")["hash"], "#/settings")

    minimize(display, window)
    checks.expect("minimized again", map_state(display, window), "IsUnMapped")
    checks.expect("reload activated", program.activate_action(RELOAD_ACTION).returncode, 0)
    checks.expect("reloaded while minimized", reports.wait("ready-3")["hash"], "#/settings")
    time.sleep(0.5)
    checks.expect("still minimized after reload", map_state(display, window), "IsUnMapped")

    # Only the two custom items are bound to actions that send menu events; every standard item
    # is bound to one of the runtime's native actions and brings no event to the listener.
    actions = bar_actions(program)
    checks.expect("items that reach the listener",
                  [(menu, label, action) for menu, label, action in actions if action.startswith("app.trellis-item-")],
                  [("Corvane", "Settings\u2026", "app." + SETTINGS_ACTION), ("View", "Reload", "app." + RELOAD_ACTION)])
    checks.expect("standard items act natively",
                  [label for menu, label, action in actions if not action.startswith("app.trellis-item-")],
                  ["About Corvane", "Services", "Hide Corvane", "Hide Others", "Show All", "Quit Corvane",
                   "Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Enter Full Screen",
                   "Minimize", "Zoom", "Close Window", "Corvane"])

    # The Window submenu of the bar lists the open window under its title; its item presents it.
    items = window_menu_items(program)
    checks.expect("the Window menu lists the window", [(i["label"], i["action"]) for i in items],
                  [("Minimize", "app.trellis-minimize"), ("Zoom", "app.trellis-maximize"),
                   ("Close Window", "app.trellis-close-window"), ("Corvane", "app.trellis-present-window")])
    checks.expect("the window item presents it",
                  program.activate_action("trellis-present-window", f"uint32 {items[-1]['target']}").returncode, 0)
    time.sleep(0.5)
    checks.expect("presented", map_state(display, window), "IsViewable")

    # The standard About item shows the desktop's About panel with the package information.
    checks.expect("about activated", program.activate_action("trellis-about").returncode, 0)
    about = find_window(display, "^About Corvane$")
    time.sleep(0.5)
    screenshot(display, artifacts, "about")
    checks.truth("about panel", about)


def scenario_links(checks, reports, display, artifacts, program):
    window = find_window(display)
    links = reports.wait("links")
    box = geometry(display, window)
    top = box["height"] - links["innerHeight"]  # the menu bar sits above the web view

    def click(name, key=None, seen_as=None):
        rect = links["rects"][name]
        display.run("xdotool", "mousemove", str(box["x"] + rect["x"] + 5), str(box["y"] + top + rect["y"] + 5))
        if key:
            display.run("xdotool", "keydown", key)
        display.run("xdotool", "click", "1")
        if key:
            display.run("xdotool", "keyup", key)
        checks.expect(f"the page saw the click on {name}", reports.wait(f"clicked-{name}"),
                      [seen_as] if seen_as else [])

    click("blank")                      # target _blank, https: opens outside
    click("option", "alt", "alt")       # Option held: left to the web view
    click("meta", "super", "meta")      # Command held (Super here): left to the web view
    click("ftp")                        # another scheme: left to the web view
    click("ctrl", "ctrl", "ctrl")       # no target, Control held: opens outside
    deadline = time.monotonic() + 10
    want = ["https://example.com/blank", "https://example.com/ctrl"]
    opened = []
    while time.monotonic() < deadline:
        if os.path.exists(program.opened_path):
            with open(program.opened_path) as f:
                opened = f.read().split()
            if len(opened) >= len(want):
                break
        time.sleep(0.2)
    time.sleep(1)  # a wrongly opened link would arrive by now
    with open(program.opened_path) if os.path.exists(program.opened_path) else open(os.devnull) as f:
        opened = f.read().split()
    checks.expect("opened with the default application", sorted(opened), want)
    reports.release("links")
    checks.expect("the page stayed", reports.wait("still-here"), True)


SCENARIOS = {
    "links": scenario_links,
    "menu": scenario_menu,
    "window": scenario_window,
    "commands": scenario_commands,
    "hostile": scenario_hostile,
    "theme": scenario_theme,
    "acl": scenario_acl,
    "other-origin": scenario_other_origin,
    "quit": ending_scenario("quit"),
    "close": ending_scenario("close"),
    "deep-link": scenario_deep_link,
    "deep-link-start": scenario_deep_link_start,
    "notify": scenario_notify,
    "no-bus": scenario_no_bus,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--origin", required=True, help="the live origin the program was built with")
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    artifacts = os.path.join(args.artifacts, args.scenario)
    os.makedirs(artifacts, exist_ok=True)
    port = urllib.parse.urlsplit(args.origin).port
    other_origin = f"http://127.0.0.1:{port + 1}"
    reports = Reports()
    servers = [serve(port, "live", args.scenario, other_origin, reports),
               serve(port + 1, "other", args.scenario, other_origin, reports)]
    display = Display()
    bus = BUSES.get(args.scenario, "own")
    if bus == "shared" and "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        parser.error(f"{args.scenario} runs on the driver's session bus: start it under dbus-run-session")
    program = Program([args.program, *ARGUMENTS.get(args.scenario, [])], display, artifacts, bus)
    checks = Checks()
    try:
        SCENARIOS[args.scenario](checks, reports, display, artifacts, program)
    except Exception as error:  # a page that never reported, a window that never came
        checks.failed.append(repr(error))
        print(f"FAIL {error!r}")
        screenshot(display, artifacts, "failure")
    finally:
        program.stop()
        display.stop()
        for server in servers:
            server.shutdown()
    if checks.failed:
        with open(program.log_path, "rb") as log:
            print("--- program output (last lines)\n" + b"".join(log.readlines()[-30:]).decode(errors="replace"))
    print(f"artefacts in {artifacts}")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
