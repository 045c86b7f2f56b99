(async () => {
  const T = window.__TRELLIS__;
  for (const key of ["plugin:sql|execute", "plugin:haptics|vibrate", "plugin:window|close", "save_and_open_ics"]) {
    await report(key, await outcome(T.invoke(key, {})));
  }
  await report("done", true);
})();
