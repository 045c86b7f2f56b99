// Links the opener's click handling decides on; each is placed where the driver clicks it.
(async () => {
  const links = {
    blank: { href: "https://example.com/blank", target: "_blank" },
    option: { href: "https://example.com/option", target: "_blank" },
    meta: { href: "https://example.com/meta", target: "_blank" },
    ftp: { href: "ftp://example.com/ftp", target: "_blank" },
    ctrl: { href: "https://example.com/ctrl" },
  };
  const rects = {};
  let top = 40;
  for (const [name, attributes] of Object.entries(links)) {
    const a = document.createElement("a");
    a.id = name;
    a.textContent = name;
    Object.assign(a, attributes);
    a.style.cssText = `position:absolute;left:40px;top:${top}px;width:300px;height:40px;display:block`;
    document.body.appendChild(a);
    rects[name] = { x: 40, y: top };
    top += 80;
    // Seen before the opener's own listener decides, so the driver knows the click landed, and
    // with which keys held.
    a.addEventListener("click", (event) => {
      const keys = ["alt", "ctrl", "meta", "shift"].filter((key) => event[key + "Key"]);
      report("clicked-" + name, keys);
    });
  }
  // A link left to the web view would ask for a new window, which is refused: the page stays.
  await step("links", { rects, innerHeight: window.innerHeight });
  await report("still-here", document.getElementById("blank") !== null);
})();
