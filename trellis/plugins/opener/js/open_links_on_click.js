// Sends clicks on external links to the desktop's default application instead of letting the web
// view navigate. Needs nothing but window.__TRELLIS__.invoke.
(function () {
  "use strict";

  const externalSchemes = ["http:", "https:", "mailto:", "tel:"];

  function nearestLink(event) {
    for (const node of event.composedPath()) {
      if (node && node.nodeType === 1 && node.localName === "a") return node;
    }
    return null;
  }

  function schemeOf(address) {
    try {
      return new URL(address).protocol;
    } catch (_) {
      return null;
    }
  }

  // Registered on the window in the bubbling phase, so the page's own listeners have run and a
  // click they handled shows as defaultPrevented.
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = nearestLink(event);
    if (!link || !link.hasAttribute("href")) return;
    const address = link.href;
    if (!address) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    if (!externalSchemes.includes(schemeOf(address))) return;
    event.preventDefault();
    window.__TRELLIS__.invoke("plugin:opener|open_url", { url: address }).catch(function (error) {
      console.error(error);
    });
  });
})();
