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
  //
  // No script of ours runs in a worker unless the worker begins with it, so every dedicated worker
  // a page (or a worker) starts is started from a first script that installs these same guards and
  // then runs the page's worker script from its own URL. This function is that script's body too:
  // it uses nothing from outside itself. `scriptUrl` is null in a frame, and the worker script's
  // URL in a worker, where the guards stand in for the script's URL wherever the engine would use
  // the first script's.
  function installGuards(scriptUrl, guardText) {
    const bridgeScheme = "ipc:";
    const scope = self;
    const apply = Reflect.apply;
    const construct = Reflect.construct;
    const getterOf = (prototype, name) => Object.getOwnPropertyDescriptor(prototype, name).get;
    const toText = String;
    const toJson = JSON.stringify;
    const NativeTypeError = TypeError;
    const NativeURL = URL;
    const urlHref = getterOf(URL.prototype, "href");
    const urlProtocol = getterOf(URL.prototype, "protocol");
    const inFrame = scriptUrl === null;
    const documentBase = inFrame ? getterOf(Node.prototype, "baseURI") : null;
    const theDocument = inFrame ? document : null;
    const nativeFetch = fetch;
    const NativeRequest = Request;
    const requestUrl = getterOf(Request.prototype, "url");
    const requestMethod = getterOf(Request.prototype, "method");
    const requestBytes = Request.prototype.arrayBuffer;
    const bufferLength = getterOf(ArrayBuffer.prototype, "byteLength");
    const NativeBlob = Blob;
    const blobSize = getterOf(Blob.prototype, "size");
    const formDataForEach = FormData.prototype.forEach;
    const sliceOf = Array.prototype.slice;
    const mapOf = Array.prototype.map;
    const hasXhr = typeof XMLHttpRequest === "function";
    const xhrOpen = hasXhr ? XMLHttpRequest.prototype.open : null;
    const xhrSend = hasXhr ? XMLHttpRequest.prototype.send : null;
    const NativeWorker = typeof Worker === "function" ? Worker : null;
    const objectUrlOf = URL.createObjectURL;
    const revokeObjectUrl = URL.revokeObjectURL;
    const towardsBridge = new WeakSet();
    const markBridge = WeakSet.prototype.add;
    const unmarkBridge = WeakSet.prototype.delete;
    const isMarkedBridge = WeakSet.prototype.has;

    const baseUrl = () => (inFrame ? apply(documentBase, theDocument, []) : scriptUrl);
    // A URL text resolved as the engine resolves it for this frame or this worker's script.
    function resolved(text) {
      return new NativeURL(text, baseUrl());
    }
    // The absolute form of a URL text; the text itself when it is no URL, for the engine to refuse.
    function absolute(text) {
      try {
        return apply(urlHref, resolved(text), []);
      } catch (_) {
        return text;
      }
    }

    // Whether a URL text, resolved as fetch and XMLHttpRequest resolve it, names the bridge's scheme.
    function namesBridge(text) {
      try {
        return apply(urlProtocol, resolved(text), []) === bridgeScheme;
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
        if (arguments.length === 0) return apply(nativeFetch, scope, []);
        // The URL is read once: what is checked is what the engine is given.
        let resource;
        let towards;
        try {
          towards = apply(requestUrl, input, []);
          resource = input;
        } catch (_) {
          towards = absolute(toText(input));
          resource = towards;
        }
        const args = arguments.length > 1 ? [resource, init] : [resource];
        if (!namesBridge(towards)) return apply(nativeFetch, scope, args);
        const request = construct(NativeRequest, args);
        const method = apply(requestMethod, request, []);
        if (method === "GET" || method === "HEAD") return apply(nativeFetch, scope, [request]);
        let bytes;
        try {
          bytes = await apply(requestBytes, request, []);
        } catch (error) {
          // The engine reads no FormData that holds a Blob.
          throw new NativeTypeError("IPC requests cannot carry a FormData with a file: send the file's bytes instead ("
                                    + toText(error) + ")");
        }
        apply(bufferLength, bytes, []);  // throws unless the engine's own ArrayBuffer came back
        return apply(nativeFetch, scope, [construct(NativeRequest, [request, { __proto__: null, body: bytes }])]);
      },
      open(method, url) {
        if (arguments.length < 2) return apply(xhrOpen, this, arguments);
        const args = apply(sliceOf, arguments, []);
        args[1] = absolute(toText(url));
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
    scope.fetch = guards.fetch;
    if (hasXhr) {
      XMLHttpRequest.prototype.open = guards.open;
      XMLHttpRequest.prototype.send = guards.send;
    }

    if (NativeWorker) {
      const Guarded = function Worker(url, options) {
        if (new.target === undefined) return apply(NativeWorker, this, arguments);  // throws as the engine's
        const args = apply(sliceOf, arguments, []);
        if (args.length === 0) return construct(NativeWorker, args, new.target);
        const target = absolute(toText(url));
        let protocol;
        try {
          protocol = apply(urlProtocol, new NativeURL(target), []);
        } catch (_) {
          return construct(NativeWorker, args, new.target);  // the engine refuses it
        }
        // A data: worker has an opaque origin, whose calls are refused before their body is read;
        // started from a first script of ours it would run with this one's origin.
        if (protocol === "data:") return construct(NativeWorker, args, new.target);
        // The options are read once, and the engine is given what was read.
        const given = options === undefined || options === null ? {} : options;
        const type = given.type === undefined ? "classic" : toText(given.type);
        const copied = { __proto__: null, type, credentials: given.credentials, name: given.name };
        if (copied.credentials === undefined) delete copied.credentials;
        if (copied.name === undefined) delete copied.name;
        const install = "(" + guardText + ")(" + toJson(target) + ", " + toJson(guardText) + ");\n";
        const run = type === "module" ? "await import(" + toJson(target) + ");\n"
                                      : "importScripts(" + toJson(target) + ");\n";
        const first = apply(objectUrlOf, NativeURL, [new NativeBlob([install + run], { type: "text/javascript" })]);
        try {
          return construct(NativeWorker, [first, copied], new.target);
        } catch (_) {
          // The frame's content-security policy forbids a worker from a blob: URL: the worker starts
          // as the page asked, without the guards.
          return construct(NativeWorker, args, new.target);
        } finally {
          // The worker holds the script's blob from here on; the URL would keep it for the page's life.
          apply(revokeObjectUrl, NativeURL, [first]);
        }
      };
      Guarded.prototype = NativeWorker.prototype;
      Object.defineProperty(NativeWorker.prototype, "constructor", { value: Guarded, writable: true, configurable: true });
      scope.Worker = Guarded;
    }

    if (inFrame) return guards;

    // In the worker: its URL is the page's script's, not the first script's.
    const nativeImportScripts = scope.importScripts;
    if (typeof nativeImportScripts === "function") {
      scope.importScripts = function importScripts() {
        return apply(nativeImportScripts, scope, apply(mapOf, arguments, [(url) => absolute(toText(url))]));
      };
    }
    const GuardedRequest = function Request(input, init) {
      if (new.target === undefined) return apply(NativeRequest, this, arguments);  // throws as the engine's
      const args = apply(sliceOf, arguments, []);
      try {
        apply(requestUrl, input, []);
      } catch (_) {
        if (args.length > 0) args[0] = absolute(toText(input));
      }
      return construct(NativeRequest, args, new.target);
    };
    GuardedRequest.prototype = NativeRequest.prototype;
    Object.defineProperty(NativeRequest.prototype, "constructor", { value: GuardedRequest, writable: true, configurable: true });
    scope.Request = GuardedRequest;
    const place = resolved(scriptUrl);
    const location = Object.create(WorkerLocation.prototype);
    for (const name of ["href", "origin", "protocol", "host", "hostname", "port", "pathname", "search", "hash"]) {
      Object.defineProperty(location, name, { value: place[name], enumerable: true });
    }
    Object.defineProperty(location, "toString", { value: function toString() { return place.href; } });
    Object.defineProperty(scope, "location", { get: function location_() { return location; }, configurable: true });
    return guards;
  }

  const self = window;
  const apply = Reflect.apply;
  const nativeFetch = fetch;
  const byteLengthOf = (prototype) => Object.getOwnPropertyDescriptor(prototype, "byteLength").get;
  const bufferBytes = byteLengthOf(ArrayBuffer.prototype);
  const viewBytes = byteLengthOf(Object.getPrototypeOf(Uint8Array.prototype));
  const dataViewBytes = byteLengthOf(DataView.prototype);
  function isBranded(getter, value) {
    try {
      apply(getter, value, []);
      return true;
    } catch (_) {
      return false;
    }
  }
  // Whether the engine itself takes `value` for an ArrayBuffer, a typed array or a DataView: each
  // getter throws on anything else, whatever its prototype says.
  function isBytes(value) {
    return isBranded(bufferBytes, value) || isBranded(viewBytes, value) || isBranded(dataViewBytes, value);
  }
  const guards = installGuards(null, apply(Function.prototype.toString, installGuards, []));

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
    // A body that is a string or the engine's own bytes holds no Blob, so it goes to the engine as
    // it is, without the guard's copy of its bytes (a second Request and a read of the first): that
    // copy costs about as much as the rest of the call. Everything else takes the guarded road.
    const plain = typeof body === "string" || isBytes(body);
    const sent = plain ? apply(nativeFetch, self, [url, init]) : guards.fetch(url, init);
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
