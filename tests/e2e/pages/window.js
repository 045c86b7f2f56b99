(async () => {
  const T = window.__TRELLIS__;
  await report("bridge", typeof T);
  await report("prefers-dark", matchMedia("(prefers-color-scheme: dark)").matches);
  await report("theme", await outcome(T.invoke("plugin:window|theme")));
  await report("title", await outcome(T.invoke("plugin:window|title")));
  await report("inner_size", await outcome(T.invoke("plugin:window|inner_size")));
  await report("scale_factor", await outcome(T.invoke("plugin:window|scale_factor")));
  await report("is_visible", await outcome(T.invoke("plugin:window|is_visible")));
  const monitor = await outcome(T.invoke("plugin:window|primary_monitor"));
  await report("primary_monitor", monitor.ok ? { size: monitor.ok.size, position: monitor.ok.position } : monitor);
  await report("webviews", await outcome(T.invoke("plugin:webview|get_all_webviews")));
  // A PNG the page's own canvas encodes, decoded by the native side.
  const canvas = document.createElement("canvas");
  canvas.width = 2;
  canvas.height = 1;
  const context = canvas.getContext("2d");
  context.fillStyle = "rgb(255, 0, 0)";
  context.fillRect(0, 0, 1, 1);
  const png = new Uint8Array(await (await new Promise((resolve) => canvas.toBlob(resolve, "image/png"))).arrayBuffer());
  const rid = await outcome(T.invoke("plugin:image|from_bytes", { bytes: Array.from(png) }));
  await report("png", rid.ok ? {
    size: await outcome(T.invoke("plugin:image|size", { rid: rid.ok })),
    rgba: await outcome(T.invoke("plugin:image|rgba", { rid: rid.ok })),
  } : rid);
  await report("done", true);
})();
