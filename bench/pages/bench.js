// One command, called from the page and answered, again and again; the same work on both programs.
// The page is served cross-origin isolated, so that its clock ticks in tens of microseconds (in
// whole milliseconds otherwise) and each call can be timed on its own.
const bare = location.pathname === "/bare";
let key = "plugin:audio-session|begin_playback";
const call = bare
  ? () => fetch("bare://localhost/" + encodeURIComponent(key), {
      method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({}),
    }).then(async (answer) => JSON.parse(await answer.text()))
  : () => window.__TRELLIS__.invoke(key);
const check = (answer) => answer !== undefined && (answer.active === false || typeof answer === "string");

async function report(name, value) {
  await fetch("/report", { method: "POST", headers: { "Content-Type": "text/plain" }, body: JSON.stringify({ name, value }) });
}

async function proceed(step) {
  for (;;) {
    if ((await fetch("/proceed?step=" + step)).status === 200) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function checkedCall() {
  const answer = await call();
  if (!check(answer)) throw new Error("wrong answer: " + JSON.stringify(answer));
}

// Calls per second with `inFlight` calls always in flight, over `total` calls.
async function throughput(total, inFlight) {
  let next = 0;
  const started = performance.now();
  const worker = async () => {
    while (next++ < total) await checkedCall();
  };
  await Promise.all(Array.from({ length: inFlight }, worker));
  return total / ((performance.now() - started) / 1000);
}

window.addEventListener("load", async () => {
  await report("loaded", performance.timeOrigin + performance.now());
  await proceed("calls");
  try {
    const params = await (await fetch("/params")).json();
    key = params.key;
    for (let i = 0; i < 300; ++i) await checkedCall();

    // One call in flight. Each sample is the mean of a block of calls (a block of one: each call).
    // The harness may trace the program while these run; it says when it is ready.
    await report("sequential", 1);
    await proceed("sequential");
    const latencies = [];
    for (let i = 0; i < params.sequential / params.block; ++i) {
      const start = performance.now();
      for (let j = 0; j < params.block; ++j) await checkedCall();
      latencies.push((performance.now() - start) / params.block);
    }
    await report("sequential_done", 1);
    latencies.sort((a, b) => a - b);
    const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
    const results = { median_ms: at(0.5), p99_ms: at(0.99), clock_isolated: self.crossOriginIsolated ? 1 : 0 };
    for (const inFlight of params.in_flight) {
      await throughput(Math.min(params.concurrent, 4 * inFlight), inFlight);  // warm-up
      results["calls_per_second_" + inFlight] = await throughput(params.concurrent, inFlight);
    }
    await report("results", results);
  } catch (error) {
    await report("failed", String(error && error.stack ? error.stack : error));
  }
});
