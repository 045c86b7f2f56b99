#!/usr/bin/env python3
"""Runs the runtime probe's dev-server mode under Xvfb with port 3000 of the local machine either
served by a small development server or held closed, and checks which page the window showed and
what the server was asked.

    dev_server_probe.py PROBE serve|absent development|release

The port is fixed, so it is taken here before the probe starts and held until it ends: a
development server answering on both loopback addresses, or sockets bound without listening, so
that nothing else can answer there. When another program keeps the port, the test is skipped
(exit status 77) after a while, saying so.
"""
import errno
import http.server
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

PORT = 3000
SKIPPED = 77
PAGES = {
    "/index.html": ("text/html; charset=utf-8",
                    '<!doctype html>\n<html lang="en"><head><meta charset="utf-8">'
                    "<title>development server page</title><script src=\"/app.js\"></script>"
                    "</head><body></body></html>\n"),
    "/app.js": ("text/javascript", 'window.probeScript = "app.js from the development server";\n'),
}


def report(title, script, policy):
    return "REPORT " + json.dumps({"origin": "trellis://localhost", "policy": policy, "script": script,
                                   "theme": "light", "title": title}, separators=(",", ":"), sort_keys=True)


EMBEDDED = report("embedded page", "none", "base-uri kept")
EXPECTED = {
    ("serve", "development"): report("development server page", "app.js from the development server",
                                     "base-uri kept"),
    ("absent", "development"): report("Development server unreachable", "none", "none"),
    ("serve", "release"): EMBEDDED,
    ("absent", "release"): EMBEDDED,
}


class Handler(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):
        Handler.requests.append(self.path)
        page = PAGES.get(self.path)
        if page is None:
            self.send_error(404)
            return
        body = page[1].encode()
        self.send_response(200)
        self.send_header("Content-Type", page[0])
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server6(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


def bind_port(serve):
    """The port on both loopback addresses: servers, or bound sockets that refuse connections."""
    held = []
    try:
        for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
            try:
                if serve:
                    server_type = http.server.ThreadingHTTPServer if family == socket.AF_INET else Server6
                    server = server_type((host, PORT), Handler)
                    threading.Thread(target=server.serve_forever, daemon=True).start()
                    held.append(server)
                else:
                    sock = socket.socket(family, socket.SOCK_STREAM)
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                    held.append(sock)
                    sock.bind((host, PORT))
            except OSError as error:
                # A machine without IPv6 loopback has nothing to hold there.
                if family == socket.AF_INET6 and error.errno in (errno.EADDRNOTAVAIL, errno.EAFNOSUPPORT):
                    continue
                raise
        return held
    except OSError:
        release(held)
        raise


def release(held):
    for item in held:
        if isinstance(item, socket.socket):
            item.close()
        else:
            item.shutdown()
            item.server_close()


def take_port(serve):
    for attempt in range(60):
        try:
            return bind_port(serve)
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            last = error
        time.sleep(1)
    print(f"port {PORT} of the local machine stays in use by another program ({last}); "
          "the development-server probe cannot run")
    sys.exit(SKIPPED)


def main():
    probe, mode, kind = sys.argv[1:4]
    want_line = EXPECTED[(mode, kind)]
    held = take_port(mode == "serve")
    try:
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, XDG_DATA_HOME=f"{home}/data", XDG_CACHE_HOME=f"{home}/cache",
                       NO_AT_BRIDGE="1", GTK_A11Y="none", no_proxy="*")
            run = subprocess.run(
                ["timeout", "60", "xvfb-run", "-a", "-s", "-screen 0 1600x1000x24 -nolisten tcp",
                 "dbus-run-session", "--", probe, "dev-server"],
                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    finally:
        release(held)
    output = run.stdout
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}, want 0")
    if want_line not in output.splitlines():
        failures.append(f"no line {want_line}")
    asked = sorted(set(Handler.requests))
    want_asked = ["/app.js", "/index.html"] if (mode, kind) == ("serve", "development") else []
    if asked != want_asked:
        failures.append(f"the development server was asked for {asked}, want {want_asked}")
    if failures:
        print("\n".join(failures) + "\noutput:\n" + output)
        return 1
    print(f"{kind} build, port {PORT} {'served' if mode == 'serve' else 'closed'}: {want_line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
