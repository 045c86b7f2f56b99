(async () => {
  const T = window.__TRELLIS__;
  await report("theme", await outcome(T.invoke("plugin:window|theme")));
})();
