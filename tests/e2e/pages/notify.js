(async () => {
  const T = window.__TRELLIS__;
  const options = { title: "Visit at 10:30", body: "Bring the \"blue\" folder </script>" };
  let started = performance.now();
  const refused = await outcome(T.invoke("plugin:notification|notify", { options }));
  await step("no-service", { outcome: refused, ms: Math.round(performance.now() - started) });
  await report("notify", await outcome(T.invoke("plugin:notification|notify", { options })));
})();
