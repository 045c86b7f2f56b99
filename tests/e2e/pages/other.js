(async () => {
  const where = new URLSearchParams(location.search).get("in");
  if (where === "worker") {
    // A worker of this origin's page, run inside the live page's frame: it posts a Blob to the bridge.
    const url = location.origin + "/worker.js";
    const worker = new Worker(url);
    const answer = await new Promise((resolve) => {
      worker.onmessage = (event) => {
        const { answer, location: at, relative } = event.data;
        resolve({ ...answer, location: at === url ? "its own" : at, relative });
      };
      worker.onerror = (event) => resolve({ workerError: String(event.message) });
    });
    window.parent.postMessage({ from: "worker", answer }, "*");
    return;
  }
  const T = window.__TRELLIS__;
  const keys = ["plugin:audio-session|begin_playback", "plugin:window|theme", "plugin:window|set_theme",
                "plugin:event|listen", "plugin:notification|notify", "plugin:deep-link|get_current", "save_and_open_ics"];
  const answers = {};
  for (const key of keys) {
    answers[key] = T ? await outcome(T.invoke(key, { value: "light", event: "x", handler: 1 })) : "no bridge";
  }
  await report(where, answers);
  if (where === "frame") window.parent.postMessage("reported", "*");
  else await report("done", true);
})();
