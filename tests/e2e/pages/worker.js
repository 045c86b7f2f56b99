// A worker that posts a Blob to the bridge, then reports where it runs and what a URL relative to
// it reaches. Classic and module workers alike load it.
(async () => {
  let answer;
  try {
    const sent = await fetch("ipc://localhost/" + encodeURIComponent("plugin:healthkit|is_available"),
                             { method: "POST", body: new Blob(["{}"]) });
    answer = { status: sent.status, body: JSON.parse(await sent.text()) };
  } catch (error) {
    answer = { failed: String(error) };
  }
  let relative;
  try {
    relative = (await fetch("worker.js?again")).status;
  } catch (error) {
    relative = String(error);
  }
  postMessage({ answer, location: self.location.href, relative });
})();
