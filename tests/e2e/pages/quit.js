(async () => {
  const T = window.__TRELLIS__;
  await report("bridge", typeof T);
  await report("prefers-dark", matchMedia("(prefers-color-scheme: dark)").matches);
  await report("theme", await outcome(T.invoke("plugin:window|theme")));
  await report("done", true);
})();
