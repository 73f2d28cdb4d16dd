// Installing and playing offline: registers the service worker that keeps this build's files. The worker
// script is always fetched anew (updateViaCache), and each load asks whether it changed, so a new build is
// kept during this visit and played from the next load (the browser's own check waits for an idle worker,
// which a running game seldom leaves it).
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .then((registration) => registration.update())
      .catch((error) => console.warn('ostrel: no offline play:', error));
  });
}
