// The page's side of the game: the Module settings Emscripten's loader reads, the page's events the game
// follows (visibility, hiding, resizing, the first touch for sound), its dialogs, and window.ostrel for scripts.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('ostrel-status');
  var loading = document.getElementById('ostrel-loading');
  var resolveReady;
  var runtimeUp = false;

  // Scripts wait on this; it resolves once the main scene is up and the game takes touches.
  var ready = new Promise(function (resolve) { resolveReady = resolve; });

  // ---- the page's settings: window.ostrelSettings, set by a hosting page before this script, and the query ----
  // sameOriginOnly (?sameorigin=1): no request leaves the page's origin (no remote configuration, so no
  // promotion picture either). remoteConfig: the remote configuration's address.
  var settings = Object.assign({}, window.ostrelSettings || {});
  var query = new URLSearchParams(window.location.search);
  if (query.has('sameorigin')) settings.sameOriginOnly = query.get('sameorigin') !== '0';
  settings.sameOriginOnly = !!settings.sameOriginOnly;
  var gameArguments = [];
  if (settings.remoteConfig && !settings.sameOriginOnly)
    gameArguments.push('--remote-config', new URL(String(settings.remoteConfig), window.location.href).href);

  // ---- the hosting page (a game portal): window.ostrelHost, see README.md ----
  var host = window.ostrelHost || null;
  function tellHost(event) {
    try {
      if (host && typeof host.event === 'function') host.event(event);
    } catch (e) { console.warn('ostrel: the host page failed on ' + event, e); }
  }
  var playing = false;
  var hostAdShowing = false;
  function followPlay() {
    var now = runtimeUp && readyDone && document.visibilityState === 'visible' && !hostAdShowing;
    if (now === playing) return;
    playing = now;
    tellHost(now ? 'playStarted' : 'playStopped');
  }
  var readyDone = false;
  var hostBanner = false;

  // A full-screen ad of the host: the game is silent and stopped until the host's promise settles.
  // rewarded(placement) resolves true when the ad was watched to its end; interstitial(placement) when it ends.
  function hostAd(kind, placement, handle) {
    var ask = host && host[kind];
    var answered = false;
    function answer(completed) {
      if (answered) return;
      answered = true;
      hostAdShowing = false;
      followVisibility();
      followPlay();
      call('ostrel_web_host_ad_done', handle, completed ? 1 : 0);
    }
    hostAdShowing = true;
    followVisibility();
    followPlay();
    var result;
    try {
      result = typeof ask === 'function' ? Promise.resolve(ask.call(host, placement)) : Promise.resolve(false);
    } catch (e) {
      result = Promise.reject(e);
    }
    result.then(function (outcome) { answer(kind === 'rewarded' ? outcome === true : outcome !== false); },
      function (e) {
        console.warn('ostrel: the host page\'s ' + kind + ' ad failed', e);
        answer(false);
      });
  }

  function call(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    var f = runtimeUp && Module['_' + name];
    return f ? f.apply(null, args) : undefined;
  }

  var Module = window.Module = {
    canvas: canvas,
    // The page is the player; its settings may name the remote configuration.
    arguments: gameArguments,
    ostrelSameOriginOnly: settings.sameOriginOnly,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // Emscripten's own words are a developer's ("Downloading data... (113103/1468640)"): the bar says it.
    setStatus: function () {},
    onRuntimeInitialized: function () {
      runtimeUp = true;
      untilFirstFrame();
    },
    ostrelReady: function () {
      readyDone = true;
      resolveReady();
      tellHost('loadingDone');
      followPlay();
    },
    ostrelPopups: followPopups,
    ostrelHostOffersAds: function () {
      return !!(host && (typeof host.rewarded === 'function' || typeof host.interstitial === 'function'));
    },
    ostrelHostAd: hostAd,
    ostrelHostBanner: function (shown) {
      if (shown === hostBanner) return;
      hostBanner = shown;
      try {
        if (host && typeof host.banner === 'function') host.banner(shown);
      } catch (e) { console.warn('ostrel: the host page failed on its banner', e); }
    },
    ostrelShowDialog: showDialog,
    ostrelCloseDialog: closeDialog,
    onAbort: function (what) {
      if (status) status.textContent = 'The game stopped: ' + what;
    }
  };

  // ---- the first visit's downloads under one bar: the module's script, the module, the data file ----
  // Each is counted as the page reads it, against its size written into the page by tools/web-finish.sh.
  var sizes = {};
  var meta = document.querySelector('meta[name="ostrel-downloads"]');
  (meta ? meta.content : '').split(/\s+/).forEach(function (entry) {
    var parts = entry.split('=');
    if (parts.length === 2 && Number(parts[1]) > 0) sizes[parts[0]] = Number(parts[1]);
  });
  var received = {};
  var arrivals = {};
  function arrival(file) {
    if (!arrivals[file]) {
      var settle;
      arrivals[file] = { promise: new Promise(function (resolve) { settle = resolve; }) };
      arrivals[file].settle = settle;
    }
    return arrivals[file];
  }
  var bar = loading && loading.querySelector('[role=progressbar]');
  var fill = loading && loading.querySelector('.fill');
  function showProgress() {
    var total = 0;
    var got = 0;
    Object.keys(sizes).forEach(function (file) {
      total += sizes[file];
      got += Math.min(received[file] || 0, sizes[file]);
    });
    var share = total ? got / total : 0;
    var percent = Math.floor(share * 100);
    if (fill) fill.style.width = (share * 100).toFixed(1) + '%';
    if (bar) bar.setAttribute('aria-valuenow', String(percent));
    if (status) status.textContent = share >= 1 ? 'Starting the game…' : total ? 'Loading the game… ' + percent + ' %' : 'Loading the game…';
  }
  function download(file, type) {
    return fetch(file, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      var headers = { 'Content-Type': type || response.headers.get('Content-Type') || 'application/octet-stream' };
      if (!response.body || !response.body.getReader) {
        received[file] = sizes[file] || 0;
        showProgress();
        arrival(file).settle();
        return response;
      }
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (part.done) {
              received[file] = Math.max(received[file] || 0, sizes[file] || 0);
              showProgress();
              arrival(file).settle();
              controller.close();
              return;
            }
            received[file] = (received[file] || 0) + part.value.byteLength;
            showProgress();
            controller.enqueue(part.value);
          });
        }
      });
      return new Response(counted, { headers: headers });
    });
  }
  function failedToLoad(error) {
    console.error('ostrel: the game could not load', error);
    if (status) status.textContent = 'The game could not load. Check the connection and reload the page.';
  }
  var downloaded = (function () {
    showProgress();
    // The module compiles while it arrives, beside the other two downloads.
    var compiled = download('ostrel-merge.wasm', 'application/wasm').then(function (response) {
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
    compiled.catch(failedToLoad);
    Module.instantiateWasm = function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(failedToLoad);
      return {};
    };
    var data = null;
    Module.getPreloadedPackage = function () {
      var bytes = data;
      data = null;
      return bytes;
    };
    var parts = Promise.all([
      download('ostrel-merge.data').then(function (response) { return response.arrayBuffer(); }),
      download('ostrel-merge.js').then(function (response) { return response.text(); })
    ]);
    parts.then(function (both) {
      data = both[0];
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([both[1]], { type: 'text/javascript' }));
      document.body.appendChild(script);
    }).catch(failedToLoad);
    return Promise.all(['ostrel-merge.wasm', 'ostrel-merge.data', 'ostrel-merge.js'].map(function (file) {
      return arrival(file).promise;
    })).then(function () {});
  })();
  // The loading screen goes with the game's first frame, so that nothing of the page lies over the game.
  function untilFirstFrame() {
    if (!loading) return;
    if (call('ostrel_web_frames_timed') > 0) {
      loading.remove();
      loading = null;
      status = null;
      return;
    }
    window.requestAnimationFrame(untilFirstFrame);
  }

  // ---- a screen reader: the game's controls as hidden buttons, its sentences in a live region ----
  // The game tells the current screen's controls (one label a line, in its keyboard's order) and what happened;
  // a click on a button presses the game's control of that place. The buttons are kept and relabelled, so a
  // reader's place among them survives a change.
  var readerControls = document.getElementById('ostrel-controls');
  var readerLive = document.getElementById('ostrel-live');
  function pressReaderControl(e) {
    call('ostrel_web_press_control', Array.prototype.indexOf.call(readerControls.children, e.currentTarget));
  }
  Module['ostrelControls'] = function (labels) {
    if (!readerControls) return;
    var names = labels ? labels.split('\n') : [];
    while (readerControls.children.length > names.length) readerControls.removeChild(readerControls.lastChild);
    names.forEach(function (name, i) {
      var button = readerControls.children[i];
      if (!button) {
        button = document.createElement('button');
        button.type = 'button';
        button.addEventListener('click', pressReaderControl);
        readerControls.appendChild(button);
      }
      if (button.textContent !== name) button.textContent = name;
    });
  };
  // The game's own keys must not also see a key that presses one of these buttons.
  if (readerControls) readerControls.addEventListener('keydown', function (e) { e.stopPropagation(); });
  Module['ostrelAnnounce'] = function (sentences) {
    if (!readerLive) return;
    sentences.split('\n').forEach(function (sentence) {
      var line = document.createElement('p');
      line.textContent = sentence;
      readerLive.appendChild(line);
    });
    while (readerLive.children.length > 4) readerLive.removeChild(readerLive.firstChild);
  };

  // ---- the phone's back key: one history entry per open popup ----
  // Back closes the topmost popup as Escape does; a popup closed by its own button takes its entry back.
  // On the board back is the browser's own: the page is left (the game saved when it was hidden).
  var popupCount = 0;
  var entries = 0;
  var backPending = false;
  var ownStepBack = false;
  function syncHistory() {
    if (backPending || ownStepBack) return;
    while (entries < popupCount) {
      entries++;
      window.history.pushState({ ostrelPopup: entries }, '');
    }
    if (entries > popupCount) {
      ownStepBack = true;
      var steps = entries - popupCount;
      entries = popupCount;
      window.history.go(-steps);
    }
  }
  function followPopups(count) {
    popupCount = count;
    if (backPending && count <= entries) backPending = false;
    syncHistory();
  }
  window.addEventListener('popstate', function () {
    if (ownStepBack) {
      ownStepBack = false;
      syncHistory();
      return;
    }
    if (entries === 0) return;
    entries--;
    backPending = true;
    call('ostrel_web_back');
    // Nothing closed (an ad over the game, a popup without a close button): its entry comes back.
    window.setTimeout(function () {
      backPending = false;
      syncHistory();
    }, 800);
  });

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
    // A host's full-screen ad has the speakers to itself, as a hidden page gives them up.
    var visible = document.visibilityState === 'visible' && !hostAdShowing;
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
    followPlay();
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
    // Resolves once the first visit's downloads are in.
    downloaded: downloaded,
    // The settings in force (see above).
    settings: settings,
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
