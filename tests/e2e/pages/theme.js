(async () => {
  const T = window.__TRELLIS__;
  const dark = matchMedia("(prefers-color-scheme: dark)");
  const changed = () => new Promise((resolve) => dark.addEventListener("change", resolve, { once: true }));
  const state = async () => ({ dark: dark.matches, theme: (await outcome(T.invoke("plugin:window|theme"))).ok });

  await step("start", await state());
  let change = changed();
  await report("set-light", await outcome(T.invoke("plugin:window|set_theme", { value: "light" })));
  await Promise.race([change, sleep(3000)]);
  await step("light", await state());
  change = changed();
  await report("set-dark", await outcome(T.invoke("plugin:window|set_theme", { value: "dark" })));
  await Promise.race([change, sleep(3000)]);
  await step("dark", await state());
  change = changed();
  await report("set-none", await outcome(T.invoke("plugin:window|set_theme", { value: null })));
  await Promise.race([change, sleep(3000)]);
  await report("none", await state());
  await report("done", true);
})();
