// Counts its loads in session storage (kept across a reload), reports each settings event with the
// hash it found, and how much of the window the page leaves to the menu bar.
(async () => {
  const T = window.__TRELLIS__;
  const load = Number(sessionStorage.getItem("loads") || "0") + 1;
  sessionStorage.setItem("loads", String(load));
  let events = 0;
  await T.listen("corvane://settings", (event) => {
    events += 1;
    report(`settings-event-${load}-${events}`, { event: event.event, payload: event.payload, hash: location.hash });
  });
  await report(`ready-${load}`, { innerHeight: window.innerHeight, hash: location.hash });
})();
