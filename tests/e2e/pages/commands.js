(async () => {
  const T = window.__TRELLIS__;
  const playback = "plugin:audio-session|begin_playback";
  await report("begin_playback", await outcome(T.invoke(playback)));
  await report("end_recording", await outcome(T.invoke("plugin:audio-session|end_recording", {})));
  await report("raw-bytes", await outcome(T.invoke(playback, new Uint8Array([0, 255, 1]))));
  await report("raw-bytes-read-as-args", await outcome(T.invoke("plugin:event|listen", new Uint8Array([1]).buffer)));
  await report("unknown-command", await outcome(T.invoke("plugin:audio-session|nope")));
  await report("unknown-app-command", await outcome(T.invoke("nope")));

  const hostile = '"); window.__pwned = true; ("';
  await report("json-not-js", await outcome(T.invoke("plugin:audio-session|" + hostile)));
  await report("json-not-js-evaluated", window.__pwned === true);

  await report("malformed", await raw_ipc(playback, {
    method: "POST", headers: { "Content-Type": "application/json" }, body: "{not json",
  }));
  await report("after-malformed", await outcome(T.invoke(playback)));
  await report("oversized", await raw_ipc(playback, {
    method: "POST", headers: { "Content-Type": "application/octet-stream" }, body: new Uint8Array(17 * 1024 * 1024),
  }));
  await report("after-oversized", await outcome(T.invoke(playback)));
  await report("get", await raw_ipc(playback, { method: "GET" }));

  const many = await Promise.all(Array.from({ length: 200 }, () => outcome(T.invoke(playback))));
  await report("many-in-flight", many.filter((o) => JSON.stringify(o) === '{"ok":{"active":false}}').length);

  const received = [];
  const unlisten = await T.listen("corvane://settings", (event) => received.push(event));
  const payload = { text: hostile, list: [1, null, "</script>"] };
  await report("emit", await outcome(T.invoke("plugin:event|emit", { event: "corvane://settings", payload })));
  for (let i = 0; i < 50 && received.length === 0; ++i) await sleep(50);
  await report("event-received", received.map((e) => ({ event: e.event, payload: e.payload })));
  await unlisten();
  await outcome(T.invoke("plugin:event|emit", { event: "corvane://settings", payload: 2 }));
  await sleep(300);
  await report("events-after-unlisten", received.length);
  await report("bad-event-name", await outcome(T.listen("two words", () => {})));

  await report("window-open", window.open("/elsewhere", "_blank") === null);
  await report("geolocation", await new Promise((resolve) => {
    if (!navigator.geolocation) return resolve("unavailable");
    navigator.geolocation.getCurrentPosition(() => resolve("granted"), (error) => resolve(error.code), { timeout: 5000 });
  }));
  await report("notification", typeof Notification === "undefined" ? "unavailable" : await Notification.requestPermission());
  await report("done", true);
})();
