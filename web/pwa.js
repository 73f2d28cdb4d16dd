// Installing and playing offline: registers the service worker that keeps this build's files. The worker
// script is always fetched anew (updateViaCache), so a new build is seen at the next visit.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => {
      console.warn('ostrel: no offline play:', error);
    });
  });
}
