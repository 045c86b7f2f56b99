(async () => {
  const T = window.__TRELLIS__;
  // What a page does: the links it was started with, then a listener for the ones that follow.
  await report("start", await outcome(T.invoke("plugin:deep-link|get_current")));
  const received = [];
  await T.listen("deep-link://new-url", (event) => received.push(event.payload));
  await report("listening", true);
  while (received.length === 0) await sleep(50);
  await report("event", received);
  await report("current", await outcome(T.invoke("plugin:deep-link|get_current")));
})();
