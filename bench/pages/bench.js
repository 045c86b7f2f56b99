// One command, called from the page and answered, again and again; the same work on both programs.
// The page is served cross-origin isolated, so that its clock ticks in tens of microseconds (in
// whole milliseconds otherwise) and each call can be timed on its own.
const bare = location.pathname === "/bare";
let key = "plugin:audio-session|begin_playback";
// With --direct-fetch the shell's page calls fetch itself, as the bare page does, instead of the
// bridge's invoke: the page's fetch is the bridge's guarded one, which copies every body bound for
// the bridge's scheme into a second request (invoke sends a plain body past it).
const fetchCall = (scheme) => () => fetch(scheme + "://localhost/" + encodeURIComponent(key), {
  method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({}),
}).then(async (answer) => JSON.parse(await answer.text()));
let call = bare ? fetchCall("bare") : () => window.__TRELLIS__.invoke(key);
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

// Bodies and answers of growing size. A JSON body is {"pad": "x..."} of that many bytes, sent as
// the shell's invoke sends it (the text of JSON.stringify); a raw one is that many bytes. The answer
// is an image's RGBA data, a JSON array of numbers whose text has about that many bytes: the shell
// answers it from an image made of those numbers, the bare program holds the same text ready.
const sizes = [1024, 64 * 1024, 1024 * 1024, 8 * 1024 * 1024];
const callsOfSize = (size) => (size <= 64 * 1024 ? 100 : size <= 1024 * 1024 ? 20 : 8);

async function medianOf(count, once) {
  await once();  // warm-up
  const times = [];
  for (let i = 0; i < count; ++i) {
    const start = performance.now();
    await once();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

// Every answer counts, a refusal too: what is timed is the body's road and the answer's.
const settled = (promise) => promise.then(() => true, () => true);

function bodyCall(kind, size) {
  const payload = kind === "json" ? { pad: "x".repeat(size - '{"pad":""}'.length) } : new Uint8Array(size);
  if (!bare) return () => settled(window.__TRELLIS__.invoke(key, payload));
  const init = kind === "json"
    ? () => ({ method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(payload) })
    : () => ({ method: "POST", headers: { "Content-Type": "application/octet-stream" }, body: payload });
  const url = "bare://localhost/" + encodeURIComponent(key);
  return () => fetch(url, init()).then(async (answer) => JSON.parse(await answer.text()));
}

async function answerCall(size) {
  const count = 4 * Math.floor(size / 3.57 / 4);
  const rgba = Array.from({ length: count }, (_, i) => i % 256);
  const check = (answer) => {
    if (!Array.isArray(answer) || answer.length !== count) throw new Error("wrong RGBA answer");
  };
  if (bare) {
    const url = "bare://localhost/rgba/" + count;
    const once = () => fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ rid: 1 }) })
      .then(async (answer) => check(JSON.parse(await answer.text())));
    return { once, close: async () => {} };
  }
  const rid = await window.__TRELLIS__.invoke("plugin:image|new", { rgba, width: count / 4, height: 1 });
  const once = () => window.__TRELLIS__.invoke("plugin:image|rgba", { rid }).then(check);
  return { once, close: () => window.__TRELLIS__.invoke("plugin:resources|close", { rid }) };
}

async function sizedCalls() {
  const results = {};
  for (const size of sizes) {
    results["json_body_" + size + "_ms"] = await medianOf(callsOfSize(size), bodyCall("json", size));
    results["raw_body_" + size + "_ms"] = await medianOf(callsOfSize(size), bodyCall("raw", size));
    const answer = await answerCall(size);
    results["rgba_answer_" + size + "_ms"] = await medianOf(callsOfSize(size), answer.once);
    await answer.close();
  }
  return results;
}

window.addEventListener("load", async () => {
  await report("loaded", performance.timeOrigin + performance.now());
  await proceed("calls");
  try {
    const params = await (await fetch("/params")).json();
    key = params.key;
    if (!bare && params.direct_fetch) call = fetchCall("ipc");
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
    if (params.sizes) Object.assign(results, await sizedCalls());
    await report("results", results);
  } catch (error) {
    await report("failed", String(error && error.stack ? error.stack : error));
  }
});
