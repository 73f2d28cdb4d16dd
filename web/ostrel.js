// The page's side of the game: the Module settings Emscripten's loader reads, the page's events the game
// follows (visibility, hiding, resizing, the first touch for sound), its dialogs, and window.ostrel for scripts.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('ostrel-status');
  var resolveReady;
  var runtimeUp = false;

  // Scripts wait on this; it resolves once the main scene is up and the game takes touches.
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  function call(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    var f = runtimeUp && Module['_' + name];
    return f ? f.apply(null, args) : undefined;
  }

  var Module = window.Module = {
    canvas: canvas,
    // No argument: the page is the player.
    arguments: [],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (status && text) status.textContent = text; },
    onRuntimeInitialized: function () { runtimeUp = true; },
    ostrelReady: function () {
      if (status) status.remove();
      status = null;
      resolveReady();
    },
    ostrelShowDialog: showDialog,
    ostrelCloseDialog: closeDialog,
    onAbort: function (what) {
      if (status) status.textContent = 'The game stopped: ' + what;
    }
  };

  // ---- the page's own gestures never reach the board ----
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // ---- sound: browsers allow it only after a touch, a click or a key ----
  function audioContext() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  function unlockSound() {
    var context = audioContext();
    if (context && context.state === 'suspended' && document.visibilityState === 'visible') context.resume();
    if (context && context.state === 'running') {
      ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
        document.removeEventListener(type, unlockSound, true);
      });
    }
  }
  ['pointerdown', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockSound, true);
  });

  // ---- the page's life: hidden is the phone's background; hiding and closing save ----
  // Hidden, the page is silent at once (portals require it): the game pauses its mixer, and the browser's audio
  // stops too, so that nothing is even computed; what it stopped comes back with the page.
  var suspendedWhileHidden = false;
  function followVisibility() {
    var visible = document.visibilityState === 'visible';
    var context = audioContext();
    if (!context) return;
    if (!visible && context.state === 'running') {
      suspendedWhileHidden = true;
      context.suspend();
    } else if (visible && suspendedWhileHidden) {
      suspendedWhileHidden = false;
      context.resume();
    }
  }
  document.addEventListener('visibilitychange', function () {
    call('ostrel_web_visibility', document.visibilityState === 'visible' ? 1 : 0);
    followVisibility();
  });
  window.addEventListener('pagehide', function () { call('ostrel_web_pagehide'); });
  window.addEventListener('pageshow', function () {
    if (document.visibilityState === 'visible') call('ostrel_web_visibility', 1);
    followVisibility();
  });
  window.addEventListener('resize', function () { call('ostrel_web_viewport_changed'); });
  window.addEventListener('orientationchange', function () { call('ostrel_web_viewport_changed'); });
  if (window.visualViewport) window.visualViewport.addEventListener('resize', function () { call('ostrel_web_viewport_changed'); });

  // ---- held sideways: the game decides when (WebLayout), pauses, and has the page ask for the phone upright ----
  var upright = document.getElementById('ostrel-upright');
  Module['ostrelTurnUpright'] = function (ask) { if (upright) upright.hidden = !ask; };
  // An installed page (or one in fullscreen) may hold itself upright; a browser tab is refused, which is fine.
  function lockPortrait() {
    var orientation = screen.orientation;
    var installed = document.fullscreenElement || ['standalone', 'fullscreen'].some(function (mode) {
      return window.matchMedia && window.matchMedia('(display-mode: ' + mode + ')').matches;
    });
    if (!installed || !orientation || !orientation.lock) return;
    try {
      orientation.lock('portrait').catch(function () {});
    } catch (e) {}
  }
  lockPortrait();
  document.addEventListener('fullscreenchange', lockPortrait);

  // ---- the game's message boxes as the page's modal dialogs ----
  var dialogs = {};
  function showDialog(handle, box) {
    var dialog = document.createElement('dialog');
    dialog.className = 'ostrel-dialog';
    var title = document.createElement('h2');
    title.textContent = box.title || '';
    var text = document.createElement('p');
    text.textContent = box.message || '';
    var row = document.createElement('div');
    row.className = 'buttons';
    var answered = false;
    function answer(button) {
      if (answered) return;
      answered = true;
      delete dialogs[handle];
      if (dialog.open) dialog.close();
      dialog.remove();
      call('ostrel_web_dialog_answer', handle, button);
    }
    (box.buttons || []).forEach(function (label, index) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.addEventListener('click', function () { answer(index); });
      row.appendChild(b);
      if (index === box.returnButton) b.autofocus = true;
    });
    dialog.addEventListener('cancel', function (e) {
      e.preventDefault();
      if (box.escapeButton >= 0) answer(box.escapeButton);
    });
    dialog.appendChild(title);
    dialog.appendChild(text);
    dialog.appendChild(row);
    document.body.appendChild(dialog);
    dialogs[handle] = dialog;
    dialog.showModal();
  }
  function closeDialog(handle) {
    var dialog = dialogs[handle];
    if (!dialog) return;
    delete dialogs[handle];
    if (dialog.open) dialog.close();
    dialog.remove();
  }

  // ---- window.ostrel: the automation console for scripts ----
  window.ostrel = {
    ready: ready,
    // The same answer --console gives for LINE, as JSON text. The command runs at once, between two of the
    // page's frames; the frames it runs (run, tap, drag...) are the console's own fixed-time frames, not drawn.
    command: function (line) {
      return ready.then(function () {
        return Module.ccall('ostrel_web_command', 'string', ['string'], [String(line)]);
      });
    },
    // The frame callback's own durations over the last frames (ms, oldest first).
    frameStats: function () {
      return JSON.parse(runtimeUp ? Module.ccall('ostrel_web_frame_stats', 'string', [], []) : '[]');
    },
    // How many frames have been timed since the page started; with frameStats, a script reads every frame's time.
    frameCount: function () {
      return runtimeUp ? Module.ccall('ostrel_web_frames_timed', 'number', [], []) : 0;
    }
  };
})();
