(async () => {
  const where = new URLSearchParams(location.search).get("in");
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
