(async () => {
  // The other origin's page, first in a frame of the live page, then as the top page.
  window.addEventListener("message", (event) => {
    if (event.origin === window.OTHER_ORIGIN && event.data === "reported") {
      location.href = window.OTHER_ORIGIN + "/other?in=top";
    }
  });
  const frame = document.createElement("iframe");
  frame.src = window.OTHER_ORIGIN + "/other?in=frame";
  document.body.appendChild(frame);
})();
