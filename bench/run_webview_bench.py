#!/usr/bin/env python3
"""Runs the shell and the bare WebKitGTK program on the same page, in alternating rounds, and prints
both with their ratio: the round trip of one command call (median and p99 of thousands of calls, one
in flight), calls per second with 64 and with 1,000 in flight, the time from process start to the
page's load, and the resident memory of the program's processes (UI, web and network processes)
after the load. Every figure is the median over the rounds; the spread over the rounds is printed
beside it. Nothing here passes or fails on a time: it prints what it measured.

With --stages (root, and perf from linux-perf), each program is traced while the calls with one
in flight run: perf's probes on the engine's entry points for a scheme request (its method read,
where every program's handler begins, and its finish) split each round trip into the time in the
program (callback to finish) and the rest (from the finish until the page's next call reaches the
program: the engine's processes delivering the answer and sending the next request).

Then (unless --no-sizes) calls with bodies of 1 KiB, 64 KiB, 1 MiB and 8 MiB, JSON and raw bytes,
and answers of an image's RGBA data whose JSON text has about those sizes (the bare program answers
the same text, held ready): the median time of one such call, each size on its own."""

import argparse
import http.server
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")


class State:
    def __init__(self, params):
        self.cond = threading.Condition()
        self.reports = {}
        self.released = set()
        self.params = params

    def reset(self):
        with self.cond:
            self.reports = {}
            self.released = set()

    def release(self, *steps):
        with self.cond:
            self.released.update(steps)

    def wait(self, name, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while name not in self.reports:
                if "failed" in self.reports:
                    raise RuntimeError("the page failed: " + str(self.reports["failed"]))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(f"no {name!r} report")
                self.cond.wait(left)
            return self.reports[name]


def serve(port, state):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send(self, status, body=b"", kind="text/plain"):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            # Cross-origin isolated: the page's clock then ticks in tens of microseconds.
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path in ("/", "/bare"):
                self.send(200, open(os.path.join(PAGES, "bench.html"), "rb").read(), "text/html")
            elif path == "/bench.js":
                self.send(200, open(os.path.join(PAGES, "bench.js"), "rb").read(), "text/javascript")
            elif path == "/params":
                self.send(200, json.dumps(state.params).encode(), "application/json")
            elif path == "/proceed":
                step = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("step", [""])[0]
                with state.cond:
                    self.send(200 if step in state.released else 204)
            else:
                self.send(404)

        def do_POST(self):
            message = json.loads(self.rfile.read(int(self.headers.get("Content-Length", 0))))
            with state.cond:
                state.reports[message["name"]] = message["value"]
                state.cond.notify_all()
            self.send(204)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def resident_kib(root, names):
    """VmRSS of the program's own processes and its WebKit helpers under `root`."""
    total = 0
    for pid in descendants(root):
        comm = comm_of(pid)
        if not any(comm.startswith(n) for n in names):
            continue
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


PROBES = ("webkit_uri_scheme_request_get_http_method", "webkit_uri_scheme_request_finish_with_response")


def add_probes(bare):
    """Probes on the engine's scheme-request entry points; returns the events, or None (with why)."""
    library = next((line.split("=>")[1].split()[0] for line in
                    subprocess.run(["ldd", bare], capture_output=True, text=True).stdout.splitlines()
                    if "libwebkit2gtk" in line and "=>" in line), None)
    if not library:
        return None, "the engine's library was not found"
    events = []
    for function in PROBES:
        event = "corvane_bench:" + function[len("webkit_uri_scheme_request_"):]
        subprocess.run(["perf", "probe", "-q", "-d", event], capture_output=True)
        added = subprocess.run(["perf", "probe", "-q", "-x", library, "-a", f"{event}={function}"],
                               capture_output=True, text=True)
        if added.returncode != 0:
            return None, added.stderr.strip() or "perf probe failed"
        events.append(event)
    return events, None


def remove_probes():
    subprocess.run(["perf", "probe", "-q", "-d", "corvane_bench:*"], capture_output=True)


def stages_of(trace):
    """Median microseconds from each call's callback to its finish, and from the finish to the next
    callback, from `perf script` lines of the two probes."""
    in_program, after_finish = [], []
    began = finished = None
    for line in trace.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        time_s, event = float(fields[0].rstrip(":")), fields[1]
        if "get_http_method" in event:
            if finished is not None:
                after_finish.append((time_s - finished) * 1e6)
            began, finished = time_s, None
        elif began is not None and finished is None:
            finished = time_s
            in_program.append((time_s - began) * 1e6)
    if not in_program or not after_finish:
        return {}
    return {"in_program_us": statistics.median(in_program), "after_finish_us": statistics.median(after_finish)}


def run_once(command, state, env, names, probes=None):
    state.reset()
    home = tempfile.mkdtemp(prefix="corvane-bench-")
    run_env = dict(env, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"))
    started = time.time()
    proc = subprocess.Popen(["dbus-run-session", "--", *command], env=run_env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        loaded = state.wait("loaded", 60) / 1000.0
        time.sleep(1.0)
        memory = resident_kib(proc.pid, names)
        stages = {}
        if probes:
            state.release("calls")
            state.wait("sequential", 60)
            program = next(pid for pid in descendants(proc.pid) if comm_of(pid).startswith(names[0]))
            data = os.path.join(home, "stages.data")
            tracer = subprocess.Popen(["perf", "record", "-q", "-o", data, *sum((["-e", e] for e in probes), []),
                                       "-p", str(program)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)  # until perf is attached
            state.release("sequential")
            state.wait("sequential_done", 300)
            tracer.send_signal(signal.SIGINT)
            tracer.wait(30)
            stages = stages_of(subprocess.run(["perf", "script", "-i", data, "-F", "time,event"],
                                              capture_output=True, text=True).stdout)
        else:
            state.release("calls", "sequential")
        results = state.wait("results", 300)
        return {"startup_ms": (loaded - started) * 1000, "resident_mib": memory / 1024, **stages, **results}
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(10)
        subprocess.run(["rm", "-rf", home])


def comm_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def spread(values):
    return f"{min(values):.3f}-{max(values):.3f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--origin", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sequential", type=int, default=5000, help="calls timed with one in flight")
    parser.add_argument("--concurrent", type=int, default=20000, help="calls per throughput run")
    parser.add_argument("--in-flight", type=int, nargs="+", default=[64, 1000])
    parser.add_argument("--key", default="plugin:audio-session|begin_playback",
                        help="the command the shell's page calls")
    parser.add_argument("--block", type=int, default=1, help="sequential calls per timed sample")
    parser.add_argument("--direct-fetch", action="store_true",
                        help="the shell's page calls fetch itself (through the bridge's guard), not invoke")
    parser.add_argument("--no-sizes", action="store_true",
                        help="leave out the calls with bodies and answers of 1 KiB to 8 MiB")
    parser.add_argument("--stages", action="store_true",
                        help="trace each program's calls with one in flight (root and perf needed)")
    args = parser.parse_args()
    probes = None
    if args.stages:
        probes, why = add_probes(args.bare)
        if not probes:
            print(f"no stage breakdown: {why}", flush=True)

    state = State({"sequential": args.sequential, "concurrent": args.concurrent, "in_flight": args.in_flight,
                   "block": args.block, "key": args.key, "sizes": not args.no_sizes,
                   "direct_fetch": args.direct_fetch})
    server = serve(urllib.parse.urlsplit(args.origin).port, state)
    env = dict(os.environ, NO_AT_BRIDGE="1", GTK_A11Y="none", GDK_BACKEND="x11")
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    programs = {
        "bare": ([args.bare, args.origin + "/bare"], ["bare-webkit", "WebKit"]),
        "bare-later": ([args.bare, "--answer-later", args.origin + "/bare"], ["bare-webkit", "WebKit"]),
        "bare-thread": ([args.bare, "--answer-from-thread", args.origin + "/bare"], ["bare-webkit", "WebKit"]),
        "shell": ([args.shell], [os.path.basename(args.shell)[:15], "WebKit"]),
    }
    runs = {name: [] for name in programs}
    for round_number in range(args.rounds):
        # Every other round in the opposite order, so that no program always runs first.
        order = list(programs) if round_number % 2 == 0 else list(reversed(programs))
        for name in order:
            command, names = programs[name]
            result = run_once(command, state, env, names, probes)
            runs[name].append(result)
            print(f"round {round_number + 1} {name}: " + ", ".join(f"{k} {v:.3f}" for k, v in result.items()), flush=True)
    server.shutdown()
    if probes:
        remove_probes()

    if not all(r.get("clock_isolated") for rs in runs.values() for r in rs):
        print("\nwarning: the page was not cross-origin isolated; its clock ticked in whole milliseconds")
    metrics = [("median round trip (ms)", "median_ms", False), ("p99 round trip (ms)", "p99_ms", False)]
    metrics += [(f"calls per second, {n} in flight", f"calls_per_second_{n}", True) for n in args.in_flight]
    metrics += [("start to load finished (ms)", "startup_ms", False),
                ("resident memory after load (MiB)", "resident_mib", False)]
    if not args.no_sizes:
        for size, size_name in ((1024, "1 KiB"), (64 * 1024, "64 KiB"), (1024 * 1024, "1 MiB"), (8 * 1024 * 1024, "8 MiB")):
            metrics += [(f"JSON body {size_name}, one call (ms)", f"json_body_{size}_ms", False),
                        (f"raw body {size_name}, one call (ms)", f"raw_body_{size}_ms", False),
                        (f"RGBA answer {size_name}, one call (ms)", f"rgba_answer_{size}_ms", False)]
    if all("in_program_us" in r for rs in runs.values() for r in rs):
        metrics += [("in the program: callback to finish (us)", "in_program_us", False),
                    ("after it: finish to next call (us)", "after_finish_us", False)]
    print(f"\nmedians over {args.rounds} alternating rounds (spread: lowest-highest round); "
          f"{args.sequential} calls with one in flight, each timed{'' if args.block == 1 else f' in blocks of {args.block}'}; "
          f"{args.concurrent} calls per throughput run\n")
    names = ("bare", "bare-later", "bare-thread", "shell")
    print(f"{'metric':40} {'bare':>10} {'bare-later':>11} {'bare-thread':>11} {'shell':>10} {'shell/bare':>11}"
          f" {'shell/later':>12} {'shell/thread':>12}   {'spread bare':>19} {'spread shell':>19}")
    for label, key, higher_is_better in metrics:
        bare, later, thread, shell = (statistics.median(r[key] for r in runs[name]) for name in names)

        # A ratio above 1 says the shell is worse by that factor, whichever way the metric runs. It is
        # taken round by round, between runs made one after the other, and the median of those is
        # printed: the load of a shared machine drifts less within a round than across the run.
        def ratio(base_name):
            pairs = zip(runs["shell"], runs[base_name])
            return statistics.median(b[key] / s[key] if higher_is_better else s[key] / b[key] for s, b in pairs)

        print(f"{label:40} {bare:10.3f} {later:11.3f} {thread:11.3f} {shell:10.3f} {ratio('bare'):10.2f}x"
              f" {ratio('bare-later'):11.2f}x {ratio('bare-thread'):11.2f}x"
              f"   {spread([r[key] for r in runs['bare']]):>19} {spread([r[key] for r in runs['shell']]):>19}")
    print("\nbare: answers inside the engine's scheme callback (the baseline); bare-later: answers from the next"
          " pass of the\nmain loop; bare-thread: hands each call to a worker thread, which hands the answer back"
          " to the main loop\n(the two hops of a command task). Ratios (median over the rounds of each round's ratio): how many times the bare"
          " program's cost\nthe shell pays (for calls per second, the bare rate over the shell's), so 1.00x is a tie"
          " and above it the\nshell is slower.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
