// One command, called from the page and answered, again and again; the same work on both programs.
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

window.addEventListener("load", async () => {
  await report("loaded", performance.timeOrigin + performance.now());
  await proceed("calls");
  const params = await (await fetch("/params")).json();
  key = params.key;
  for (let i = 0; i < 300; ++i) await call();

  // The page's clock ticks in whole milliseconds: each sample is the mean of a block of calls.
  const latencies = [];
  for (let i = 0; i < params.sequential / params.block; ++i) {
    const start = performance.now();
    for (let j = 0; j < params.block; ++j) {
      const answer = await call();
      if (!check(answer)) throw new Error("wrong answer");
    }
    latencies.push((performance.now() - start) / params.block);
  }
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];

  let next = 0;
  const started = performance.now();
  const worker = async () => {
    while (next++ < params.concurrent) await call();
  };
  await Promise.all(Array.from({ length: params.in_flight }, worker));
  const elapsed = (performance.now() - started) / 1000;

  await report("results", { median_ms: at(0.5), p99_ms: at(0.99), calls_per_second: params.concurrent / elapsed });
});
