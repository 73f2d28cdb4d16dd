// Installing and playing offline: registers the service worker that keeps this build's files. The worker
// script is always fetched anew (updateViaCache), and each load asks whether it changed, so a new build is
// kept during this visit and played from the next load (the browser's own check waits for an idle worker,
// which a running game seldom leaves it).
'use strict';
if ('serviceWorker' in navigator) {
  const register = () => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
    .then((registration) => registration.update())
    .catch((error) => console.warn('ostrel: no offline play:', error));
  if (navigator.serviceWorker.controller) {
    // A later start: the browser's own update may wait a minute after it starts, so the worker is asked to
    // look for a new build at once; what it finds is played from the next start.
    navigator.serviceWorker.controller.postMessage('ostrel-look-for-update');
    register();
  } else {
    // The first visit: once the game's own downloads are in, so that the worker's copy does not compete.
    const loaded = window.ostrel && window.ostrel.downloaded ||
      new Promise((resolve) => window.addEventListener('load', resolve));
    loaded.then(register, register);
  }
}
