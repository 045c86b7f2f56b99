// The page side of the command bridge, injected at document start into every frame.
(function () {
  "use strict";
  if (window.__TRELLIS__) return;

  const callbacks = new Map();

  function newCallbackId() {
    const ids = new Uint32Array(1);
    do {
      window.crypto.getRandomValues(ids);
    } while (ids[0] === 0 || callbacks.has(ids[0]));
    return ids[0];
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, { callback, once });
    return id;
  }

  // The native side hands event deliveries here; `data` is an already parsed JSON value.
  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    if (typeof entry.callback === "function") entry.callback(data);
  }

  async function readAnswer(response) {
    const text = await response.text();
    let value;
    try {
      value = JSON.parse(text);
    } catch (_) {
      value = text;
    }
    if (response.ok) return value;
    throw value;
  }

  function invoke(cmd, args = {}) {
    let body;
    let type;
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      body = args;
      type = "application/octet-stream";
    } else {
      body = JSON.stringify(args);
      type = "application/json";
    }
    return fetch("ipc://localhost/" + encodeURIComponent(cmd), {
      method: "POST",
      body,
      headers: { "Content-Type": type },
    }).then(readAnswer, (error) => {
      throw "IPC request failed: " + String(error && error.message ? error.message : error);
    });
  }

  async function unlisten(event, eventId) {
    await invoke("plugin:event|unlisten", { event, eventId });
  }

  async function listen(event, handler) {
    const handlerId = transformCallback(handler);
    let eventId;
    try {
      eventId = await invoke("plugin:event|listen", { event, target: { kind: "Any" }, handler: handlerId });
    } catch (error) {
      callbacks.delete(handlerId);
      throw error;
    }
    return async () => {
      callbacks.delete(handlerId);
      await unlisten(event, eventId);
    };
  }

  Object.defineProperty(window, "__TRELLIS__", {
    value: Object.freeze({ invoke, transformCallback, listen, unlisten, __runCallback: runCallback }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
