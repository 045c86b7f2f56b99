// Reports to the test server that served the page; text/plain keeps cross-origin posts simple.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function report(name, value) {
  const line = document.getElementById("log");
  if (line) line.textContent += name + ": " + JSON.stringify(value) + "\n";
  await fetch("/report", {
    method: "POST",
    headers: { "Content-Type": "text/plain" },
    body: JSON.stringify({ name, value: value === undefined ? null : value }),
  });
}

// The settled form of a promise: {ok: value} or {err: reason}.
async function outcome(promise) {
  try {
    return { ok: await promise };
  } catch (error) {
    return { err: error instanceof Error ? "Error: " + error.message : error };
  }
}

// Reports, then waits until the driver lets the page go on (after it looked at the window).
async function step(name, value) {
  await report(name, value);
  for (;;) {
    const answer = await fetch("/proceed?step=" + encodeURIComponent(name));
    if (answer.status === 200) return;
    await sleep(100);
  }
}

// A raw request to the bridge's transport, for what invoke never sends.
async function raw_ipc(key, init) {
  try {
    const answer = await fetch("ipc://localhost/" + encodeURIComponent(key), init);
    return { status: answer.status, body: JSON.parse(await answer.text()) };
  } catch (error) {
    return { failed: String(error) };
  }
}

window.addEventListener("error", (event) => report("page-error", String(event.message)));
window.addEventListener("unhandledrejection", (event) => report("page-error", String(event.reason)));
