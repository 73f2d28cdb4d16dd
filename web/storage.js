// Where the game is kept, as the player sees it: one tab of a browser profile holds the game at a time (so that
// two never overwrite each other's saves), and the player hears once when the browser keeps nothing of it.
// The game's side is in engine/Backends/Web/Browser/WebBackend.cpp: it mounts the store only once this script
// lets it (Module.ostrelClaimStore), tells it where the store lives (Module.ostrelStorageReport) and when it
// has handed the game over (Module.ostrelHandedOver).
(function () {
  'use strict';
  var Module = window.Module;
  if (!Module) return;

  var LOCK = 'ostrel-merge-game';
  var TAKE_BACK = 'ostrel-play-here';  // sessionStorage: this tab asked for the game back, and reloaded
  var TEXTS = {
    elsewhereTitle: 'The game is open in another tab',
    elsewhere: 'Ostrel Merge plays in one tab at a time, so that one tab never overwrites the other\u2019s ' +
      'progress.\nPlay here, and the other tab saves your game and stops.',
    moving: 'Moving the game here\u2026',
    goneTitle: 'The game continues in another tab',
    gone: 'Your progress was saved, and this tab has stopped so that the two never overwrite each other.',
    playHere: 'Play here',
    notKeptTitle: 'Your progress will not be kept',
    notKept: 'This browser does not let the game store anything, so it plays from memory: when you close the ' +
      'page, this game is gone. Allowing this site to keep data (cookies and site data) lets it keep your progress.',
    privateTitle: 'Private window',
    private: 'This looks like a private window: the browser forgets your progress when the window closes. ' +
      'Play in a normal window to keep it.',
    play: 'Play'
  };

  // ---- the page's notices (the same look as the game's dialogs) ----
  function notice(title, text, buttons) {
    var dialog = document.createElement('dialog');
    dialog.className = 'ostrel-dialog ostrel-notice';
    var h = document.createElement('h2');
    h.textContent = title;
    var p = document.createElement('p');
    p.textContent = text;
    var row = document.createElement('div');
    row.className = 'buttons';
    buttons.forEach(function (button) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = button.label;
      b.addEventListener('click', function () { button.action(dialog, p, b); });
      row.appendChild(b);
    });
    // Escape closes only notices that have nothing left to decide.
    dialog.addEventListener('cancel', function (e) { if (buttons.length !== 1 || !buttons[0].dismisses) e.preventDefault(); });
    dialog.appendChild(h);
    dialog.appendChild(p);
    dialog.appendChild(row);
    document.body.appendChild(dialog);
    dialog.showModal();
    return dialog;
  }
  function dismiss(dialog) {
    if (dialog.open) dialog.close();
    dialog.remove();
  }

  // ---- one tab at a time ----
  // The tab that plays holds a Web Lock for as long as it plays; another tab asks it, over a BroadcastChannel,
  // to let go. Where a browser has no Web Locks the channel alone finds the playing tab (two tabs opened at the
  // very same moment may then both play); where it has neither, every tab plays.
  var channel = null;
  try { channel = 'BroadcastChannel' in window ? new BroadcastChannel('ostrel-merge') : null; } catch (e) {}
  var locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
  var playing = false;
  var handingOver = false;
  var release = null;

  function tookBack() {
    try {
      var asked = sessionStorage.getItem(TAKE_BACK) === '1';
      sessionStorage.removeItem(TAKE_BACK);
      return asked;
    } catch (e) { return false; }
  }

  function handOver(save) {
    if (!playing || handingOver) return;
    handingOver = true;
    var stop = Module['_ostrel_web_hand_over'];
    if (stop) stop(save ? 1 : 0); else Module.ostrelHandedOver();
  }

  Module.ostrelHandedOver = function () {
    if (!playing) return;
    playing = false;
    if (release) release();
    release = null;
    if (channel) channel.postMessage({ type: 'gone' });
    document.querySelectorAll('dialog.ostrel-dialog').forEach(dismiss);
    notice(TEXTS.goneTitle, TEXTS.gone, [{ label: TEXTS.playHere, action: function () {
      try { sessionStorage.setItem(TAKE_BACK, '1'); } catch (e) {}
      location.reload();
    } }]);
  };

  if (channel) {
    channel.onmessage = function (e) {
      var kind = e.data && e.data.type;
      if (kind === 'take') handOver(true);
      else if (kind === 'who' && playing) channel.postMessage({ type: 'here' });
    };
  }

  Module.ostrelClaimStore = function (go) {
    var started = false;
    function start() {
      if (started) return;
      started = true;
      playing = true;
      go();
    }
    // Held until this tab hands the game over (or closes); the lock taken from this tab without asking
    // (another tab waited in vain for an answer) stops it at once.
    function hold(lock) {
      if (!lock) return undefined;
      if (started) return undefined;  // the game came here another way meanwhile
      return new Promise(function (resolve) { release = resolve; start(); });
    }
    function lost(error) {
      if (playing && error && error.name === 'AbortError') handOver(false);
      else if (!started) start();  // locks refused (a page that may store nothing): nothing to share
    }
    function take() {
      if (channel) channel.postMessage({ type: 'take' });
      if (locks) {
        locks.request(LOCK, hold).catch(lost);
        // A tab that never answers (frozen in the background) has its lock taken after a while.
        setTimeout(function () { if (!started) locks.request(LOCK, { steal: true }, hold).catch(lost); }, 5000);
      } else {
        var waited = setTimeout(start, 5000);
        channel.addEventListener('message', function (e) {
          if (e.data && e.data.type === 'gone') { clearTimeout(waited); start(); }
        });
      }
    }
    function elsewhere() {
      notice(TEXTS.elsewhereTitle, TEXTS.elsewhere, [{ label: TEXTS.playHere, action: function (dialog, text, button) {
        text.textContent = TEXTS.moving;
        button.disabled = true;
        take();
        var shown = setInterval(function () { if (started) { clearInterval(shown); dismiss(dialog); } }, 50);
      } }]);
    }
    if (tookBack()) return take();
    if (locks) {
      try {
        locks.request(LOCK, { ifAvailable: true }, function (lock) {
          if (lock) return hold(lock);
          elsewhere();
          return undefined;
        }).catch(lost);
      } catch (e) { start(); }
    } else if (channel) {
      var answered = false;
      var listen = function (e) { if (e.data && e.data.type === 'here') answered = true; };
      channel.addEventListener('message', listen);
      channel.postMessage({ type: 'who' });
      setTimeout(function () {
        channel.removeEventListener('message', listen);
        if (answered) elsewhere(); else start();
      }, 300);
    } else {
      start();
    }
  };

  // ---- storage refused, or a private window ----
  // A private window is told apart as far as browsers let a page: Firefox before its private windows had
  // service workers offered none there (a secure page has them everywhere else), and Safari refuses the
  // origin's private file system with "unknown transient reason". Chromium and today's Firefox report the same
  // storage quota in both, on purpose, and are not told apart: a guess from a smaller quota would also name a
  // phone with a nearly full disk private.
  function looksPrivate() {
    var agent = navigator.userAgent;
    if (window.isSecureContext && !('serviceWorker' in navigator) && /Firefox\//.test(agent)) return Promise.resolve(true);
    var storage = navigator.storage;
    if (/Safari\//.test(agent) && !/Chrom(e|ium)\//.test(agent) && storage && storage.getDirectory) {
      return storage.getDirectory().then(function () { return false; },
        function (e) { return /unknown transient reason/i.test(String(e && e.message)); });
    }
    return Promise.resolve(false);
  }

  var told = false;
  Module.ostrelStorageReport = function (mode) {
    if (told) return;
    if (mode === 'memory') {
      told = true;
      notice(TEXTS.notKeptTitle, TEXTS.notKept, [{ label: TEXTS.play, dismisses: true, action: dismiss }]);
      return;
    }
    looksPrivate().then(function (isPrivate) {
      if (!isPrivate || told || !playing) return;
      told = true;
      notice(TEXTS.privateTitle, TEXTS.private, [{ label: TEXTS.play, dismisses: true, action: dismiss }]);
    }, function () {});
  };
})();
