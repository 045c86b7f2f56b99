// The page side of the command bridge, injected at document start into every frame.
(function () {
  "use strict";
  if (window.__TRELLIS__) return;

  // Requests towards the bridge's scheme leave with a body of plain bytes. WebKitGTK crashes the
  // application process when the handler of a custom URI scheme asks for a body that holds a Blob
  // (a Blob, a File, a FormData with a file): it resolves the body's blob references where the
  // engine keeps no blob registry. Such a body looks like any other in the request's headers, so
  // the page side has to stop it: fetch sends the bytes of whatever body it was given, and
  // XMLHttpRequest refuses a Blob body. The engine's own functions are taken here, before any page
  // script runs, so a page that later replaces globals or prototypes reaches nothing past this;
  // what the engine is handed is checked by brand, never by what the page's objects say they are.
  const bridgeScheme = "ipc:";
  const self = window;
  const apply = Reflect.apply;
  const construct = Reflect.construct;
  const getterOf = (prototype, name) => Object.getOwnPropertyDescriptor(prototype, name).get;
  const toText = String;
  const NativeTypeError = TypeError;
  const NativeURL = URL;
  const urlProtocol = getterOf(URL.prototype, "protocol");
  const documentBase = getterOf(Node.prototype, "baseURI");
  const theDocument = document;
  const nativeFetch = fetch;
  const NativeRequest = Request;
  const requestUrl = getterOf(Request.prototype, "url");
  const requestMethod = getterOf(Request.prototype, "method");
  const requestBytes = Request.prototype.arrayBuffer;
  const bufferLength = getterOf(ArrayBuffer.prototype, "byteLength");
  const blobSize = getterOf(Blob.prototype, "size");
  const formDataForEach = FormData.prototype.forEach;
  const sliceOf = Array.prototype.slice;
  const xhrOpen = XMLHttpRequest.prototype.open;
  const xhrSend = XMLHttpRequest.prototype.send;
  const towardsBridge = new WeakSet();
  const markBridge = WeakSet.prototype.add;
  const unmarkBridge = WeakSet.prototype.delete;
  const isMarkedBridge = WeakSet.prototype.has;

  // Whether a URL text, resolved as fetch and XMLHttpRequest resolve it, names the bridge's scheme.
  function namesBridge(text) {
    try {
      return apply(urlProtocol, new NativeURL(text, apply(documentBase, theDocument, [])), []) === bridgeScheme;
    } catch (_) {
      return false;
    }
  }

  function isBlob(value) {
    try {
      apply(blobSize, value, []);
      return true;
    } catch (_) {
      return false;
    }
  }

  function holdsBlob(body) {
    if (isBlob(body)) return true;
    let found = false;
    try {
      apply(formDataForEach, body, [(value) => { found = found || isBlob(value); }]);
    } catch (_) {
      return false;  // not a FormData
    }
    return found;
  }

  const guards = {
    async fetch(input, init) {
      if (arguments.length === 0) return apply(nativeFetch, self, []);
      // The URL is read once: what is checked is what the engine is given.
      let resource;
      let towards;
      try {
        towards = apply(requestUrl, input, []);
        resource = input;
      } catch (_) {
        resource = toText(input);
        towards = resource;
      }
      const args = arguments.length > 1 ? [resource, init] : [resource];
      if (!namesBridge(towards)) return apply(nativeFetch, self, args);
      const request = construct(NativeRequest, args);
      const method = apply(requestMethod, request, []);
      if (method === "GET" || method === "HEAD") return apply(nativeFetch, self, [request]);
      let bytes;
      try {
        bytes = await apply(requestBytes, request, []);
      } catch (error) {
        // The engine reads no FormData that holds a Blob.
        throw new NativeTypeError("IPC requests cannot carry a FormData with a file: send the file's bytes instead ("
                                  + toText(error) + ")");
      }
      apply(bufferLength, bytes, []);  // throws unless the engine's own ArrayBuffer came back
      return apply(nativeFetch, self, [construct(NativeRequest, [request, { __proto__: null, body: bytes }])]);
    },
    open(method, url) {
      if (arguments.length < 2) return apply(xhrOpen, this, arguments);
      const args = apply(sliceOf, arguments, []);
      args[1] = toText(url);
      const opened = apply(xhrOpen, this, args);
      apply(namesBridge(args[1]) ? markBridge : unmarkBridge, towardsBridge, [this]);
      return opened;
    },
    send(body) {
      if (apply(isMarkedBridge, towardsBridge, [this]) && holdsBlob(body)) {
        throw new NativeTypeError(
          "IPC requests through XMLHttpRequest cannot carry a Blob or a FormData with a file: send the bytes instead");
      }
      return apply(xhrSend, this, arguments);
    },
  };
  self.fetch = guards.fetch;
  XMLHttpRequest.prototype.open = guards.open;
  XMLHttpRequest.prototype.send = guards.send;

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
    const init = { method: "POST", body, headers: { "Content-Type": type } };
    const url = "ipc://localhost/" + encodeURIComponent(cmd);
    // A body that is a string holds no Blob, so it goes to the engine as it is, without the guard's
    // copy of its bytes (a second Request and a read of the first): that copy costs about as much as
    // the rest of the call. Everything else takes the guarded road.
    const sent = typeof body === "string" ? apply(nativeFetch, self, [url, init]) : guards.fetch(url, init);
    return sent.then(readAnswer, (error) => {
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
