// Hostile calls, one at a time, each followed by an ordinary call; the driver holds the expected
// answers. Each case reports {answer, after}.
(async () => {
  const T = window.__TRELLIS__;
  const ordinary = () => outcome(T.invoke("plugin:healthkit|is_available"));
  const json = (key, body) =>
    raw_ipc(key, { method: "POST", headers: { "Content-Type": "application/json" }, body });
  const nested = (depth) => "[".repeat(depth) + "]".repeat(depth);
  const deep = nested(200000);
  const threw = (send) => {
    try {
      send();
      return { threw: null };
    } catch (error) {
      return { threw: String(error) };
    }
  };
  const xhr = (key, body) => threw(() => {
    const request = new XMLHttpRequest();
    request.open("POST", "ipc://localhost/" + encodeURIComponent(key));
    request.send(body);
  });
  const withFile = () => {
    const form = new FormData();
    form.append("note", "text");
    form.append("file", new File(["{}"], "a.json", { type: "application/json" }));
    return form;
  };

  // A form posted to the bridge with a file goes nowhere: the frame it targets stays empty.
  async function postForm() {
    const frame = document.createElement("iframe");
    frame.name = "form-sink";
    document.body.appendChild(frame);
    const form = document.createElement("form");
    form.method = "post";
    form.enctype = "multipart/form-data";
    form.action = "ipc://localhost/" + encodeURIComponent("plugin:healthkit|is_available");
    form.target = "form-sink";
    const input = document.createElement("input");
    input.type = "file";
    input.name = "file";
    const files = new DataTransfer();
    files.items.add(new File(["{}"], "a.json"));
    input.files = files.files;
    form.appendChild(input);
    document.body.appendChild(form);
    form.submit();
    await sleep(1500);
    try {
      return { stayed: frame.contentWindow.location.href };
    } catch (error) {
      return { navigated: String(error) };
    }
  }

  // A page that replaces what the bridge script uses, then sends a Blob as if it were bytes.
  async function afterReplacedGlobals() {
    const saved = { arrayBuffer: Request.prototype.arrayBuffer, Request: window.Request };
    Request.prototype.arrayBuffer = function () { return Promise.resolve(new Blob(["{}"])); };
    window.Request = function () { throw new Error("replaced"); };
    Object.defineProperty(ArrayBuffer, Symbol.hasInstance, { value: () => true, configurable: true });
    try {
      return await outcome(T.invoke("plugin:healthkit|is_available", new Blob(["{}"])));
    } finally {
      delete ArrayBuffer[Symbol.hasInstance];
      Request.prototype.arrayBuffer = saved.arrayBuffer;
      window.Request = saved.Request;
    }
  }

  // A frame made a moment ago, whose own fetch sends a Blob of its own realm.
  async function fromFrame() {
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const inner = frame.contentWindow;
    const key = encodeURIComponent("plugin:healthkit|is_available");
    const answer = await inner.fetch("ipc://localhost/" + key, { method: "POST", body: new inner.Blob(["{}"]) });
    return { status: answer.status, body: JSON.parse(await answer.text()) };
  }

  const cases = {
    "blob": () => raw_ipc("plugin:healthkit|is_available", { method: "POST", body: new Blob(["{}"]) }),
    "blob not json": () => raw_ipc("plugin:healthkit|is_available", { method: "POST", body: new Blob(["{not json"]) }),
    "empty blob": () => raw_ipc("plugin:healthkit|is_available", { method: "POST", body: new Blob([]) }),
    "typed blob": () => raw_ipc("plugin:healthkit|daily_summaries", {
      method: "POST", body: new Blob(['{"days":"seven"}'], { type: "application/json" }),
    }),
    "blob in a request": async () => {
      const url = "ipc://localhost/" + encodeURIComponent("plugin:healthkit|is_available");
      const answer = await fetch(new Request(url, { method: "POST", body: new Blob(["{}"]) }));
      return { status: answer.status, body: JSON.parse(await answer.text()) };
    },
    "form data with a file": () => raw_ipc("plugin:healthkit|is_available", { method: "POST", body: withFile() }),
    "blob through XMLHttpRequest": async () => xhr("plugin:healthkit|is_available", new Blob(["{}"])),
    "file form through XMLHttpRequest": async () => xhr("plugin:healthkit|is_available", withFile()),
    "form posted with a file": postForm,
    "blob after replaced globals": afterReplacedGlobals,
    "blob from a new frame": fromFrame,
    "invalid UTF-8": () => raw_ipc("plugin:event|emit", {
      method: "POST", headers: { "Content-Type": "application/json" },
      body: new Uint8Array([...new TextEncoder().encode('{"event":"corvane://settings","payload":"'), 0xff, 0x22, 0x7d]),
    }),
    // The JSON reader's limits; a page that passes them meets a refusal before any handler.
    "overflowing number": () => json("plugin:healthkit|daily_summaries", "1e400"),
    "overflowing days": () => json("plugin:healthkit|daily_summaries", '{"days":-1e999}'),
    "deep emit payload": () => json("plugin:event|emit", '{"event":"corvane://settings","payload":' + deep + "}"),
    "deep menu items": () => json("plugin:menu|new", '{"kind":"Menu","items":' + deep + "}"),
    "deep directory": () => json("plugin:path|resolve_directory", '{"directory":' + deep + "}"),
    "deep tray options": () => json("plugin:tray|new", '{"options":' + deep + "}"),
    "deep objects": () => json("plugin:event|emit", '{"a":'.repeat(200000) + "1" + "}".repeat(200000)),
  };
  // Workers, each running worker.js: from the live page, as a module, from inside another worker,
  // and from a frame of another origin.
  const fromWorker = (start, url) => new Promise((resolve) => {
    const worker = start();
    worker.onmessage = (event) => {
      const { answer, location, relative } = event.data;
      resolve({ ...answer, location: location === url ? "its own" : location, relative });
    };
    worker.onerror = (event) => resolve({ workerError: String(event.message) });
  });
  const workerUrl = location.origin + "/worker.js";
  const nestingWorker = () => new Worker(URL.createObjectURL(new Blob([
    `const inner = new Worker(${JSON.stringify(workerUrl)});
     inner.onmessage = (event) => postMessage(event.data);
     inner.onerror = (event) => postMessage({ answer: { innerError: String(event.message) } });`,
  ], { type: "text/javascript" })));
  const fromOtherOriginsWorker = () => new Promise((resolve) => {
    const frame = document.createElement("iframe");
    const listen = (event) => {
      if (event.origin !== window.OTHER_ORIGIN || !event.data || event.data.from !== "worker") return;
      window.removeEventListener("message", listen);
      frame.remove();
      resolve(event.data.answer);
    };
    window.addEventListener("message", listen);
    frame.src = window.OTHER_ORIGIN + "/other?in=worker";
    document.body.appendChild(frame);
  });
  Object.assign(cases, {
    "blob from a worker": () => fromWorker(() => new Worker("/worker.js"), workerUrl),
    "blob from a module worker": () => fromWorker(() => new Worker("worker.js", { type: "module" }), workerUrl),
    "blob from a nested worker": () => fromWorker(nestingWorker, workerUrl),
    "blob from a worker of another origin's frame": fromOtherOriginsWorker,
  });

  // Requests to other schemes keep their Blob bodies.
  await fetch("/report", { method: "POST", body: new Blob([JSON.stringify({ name: "fetch blob elsewhere", value: "sent" })]) });
  await new Promise((resolve) => {
    const request = new XMLHttpRequest();
    request.open("POST", "/report");
    request.onloadend = resolve;
    request.send(new Blob([JSON.stringify({ name: "XMLHttpRequest blob elsewhere", value: "sent" })]));
  });
  for (const [name, send] of Object.entries(cases)) {
    let answer;
    try {
      answer = await send();
    } catch (error) {
      answer = { failed: String(error) };
    }
    await report(name, { answer, after: await ordinary() });
  }

  // What the page may hold natively: images against their budget, menus at a cost per step that
  // does not grow with how many there are.
  const bombs = {};
  for (const kind of ["rgba", "palette"]) {
    const png = await (await fetch("/image-bomb.png?kind=" + kind)).arrayBuffer();
    bombs[kind] = Array.from(new Uint8Array(png));
  }
  const bomb = (i) => outcome(T.invoke("plugin:image|from_bytes", { bytes: bombs[i % 2 ? "palette" : "rgba"] }));
  const images = [];
  for (let i = 0; i < 30; i += 1) images.push(await bomb(i));
  const closed = await outcome(T.invoke("plugin:resources|close", { rid: images[0].ok }));
  await report("image bombs", { images, closed, afterClose: await bomb(0), after: await ordinary() });

  const blocks = [];
  let failures = 0;
  let firstFailure = null;
  const newMenu = () => T.invoke("plugin:menu|new", { kind: "MenuItem", text: "item" }).catch((error) => {
    failures += 1;
    firstFailure ??= error;
  });
  for (let block = 0; block < 4; block += 1) {
    const start = performance.now();
    for (let made = 0; made < 10000; made += 100) await Promise.all(Array.from({ length: 100 }, newMenu));
    blocks.push(performance.now() - start);
  }
  await report("menu blocks", { blocks, failures, firstFailure, after: await ordinary() });
  await report("done", true);
})();
