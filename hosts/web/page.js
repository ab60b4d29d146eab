// The page of the browser build. Before the game's main runs it mounts the settings store
// (IndexedDB) and reads it, and fetches the first group of package files named in files.json;
// the other groups load while the first scene shows, from its first frame on (the game holds its
// frames while it needs a file that is not there yet). main gets the options of the page's
// address, named as the headless host's: frames, shot-every, scene, lang, clock, size, host
// (repeatable) and touches (the script's text), after "?" or "#".
//
// A test page (its address names `frames`) sends its frames to its own server: POST /shot?frame=N
// (the canvas as PNG), POST /log (the game's log lines) and, after the last frame, POST /done
// ("frames=N elapsed_ms=T first_frame_ms=F", or "error=TEXT" when the game cannot run).
'use strict';

(function () {
  // Options come after "?" or, when long (a touch script), after "#": request lines have a limit.
  const query = new URLSearchParams(window.location.search.slice(1) + '&' + window.location.hash.slice(1));
  const testPage = query.has('frames');
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const packageRoot = '/package'; // the game's package folder; files under its "android" path
  const dataFolder = '/data'; // the writable folder, mounted on IndexedDB
  const parallelFetches = 6;

  // Requests the end of a test waits for.
  const pending = new Set();
  function post(path, body, type) {
    const request = fetch(path, { method: 'POST', body: body, headers: { 'Content-Type': type } }).catch(
      (e) => console.error('page: ' + path + ': ' + e)
    );
    pending.add(request);
    request.finally(() => pending.delete(request));
    return request;
  }

  let logLines = [];
  let logTimer = null;
  function flushLog() {
    logTimer = null;
    if (logLines.length === 0) return;
    post('/log', logLines.join('\n') + '\n', 'text/plain; charset=utf-8');
    logLines = [];
  }
  function log(line) {
    console.log(line);
    if (!testPage) return;
    logLines.push(line);
    if (logTimer === null) logTimer = setTimeout(flushLog, 200);
  }

  function showStatus(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // Package files: fetched beside the page, written to the file system under packageRoot.
  let groupsTotal = 1;
  let groupsDone = 0;
  let filesDone = 0;
  let filesTotal = 0;
  async function download(name) {
    const response = await fetch('android/' + name.split('/').map(encodeURIComponent).join('/'));
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }
  // The module, the listing and the first group's files are asked for at once (index.html names
  // them as preloads, so the browser has them on the way before this script runs): on a slow
  // network each round trip after another would cost the first frame. The module compiles while
  // it arrives; the files wait in memory until the file system is there.
  const moduleUrl = 'vantrel.wasm';
  let moduleCompiled = 'while arriving'; // or 'whole'
  const compiledModule = WebAssembly.compileStreaming(fetch(moduleUrl, { credentials: 'same-origin' })).catch(
    async (e) => {
      // A server that sends the module with another media type: compiled once it is all in.
      moduleCompiled = 'whole';
      log('page: the module could not be compiled while it arrived (' + e.message + '); compiling it whole');
      const response = await fetch(moduleUrl, { credentials: 'same-origin' });
      if (!response.ok) throw new Error(moduleUrl + ': HTTP ' + response.status);
      return WebAssembly.compile(await response.arrayBuffer());
    }
  );
  const early = new Map();
  const listing = fetch('files.json').then((response) => {
    if (!response.ok) throw new Error('files.json: HTTP ' + response.status);
    return response.json();
  });
  listing
    .then((json) => {
      for (const name of (json.groups[0] || { files: [] }).files) {
        const data = download(name);
        data.catch(() => {}); // reported when it is written
        early.set(name, data);
      }
    })
    .catch(() => {}); // reported by boot
  async function fetchFile(name) {
    const data = await (early.get(name) || download(name));
    early.delete(name);
    const path = packageRoot + '/android/' + name;
    Module.FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    Module.FS.writeFile(path, data);
  }
  async function fetchGroup(group, showProgress) {
    const queue = group.files.slice();
    filesTotal += queue.length;
    async function worker() {
      while (queue.length > 0) {
        const name = queue.shift();
        try {
          await fetchFile(name);
        } catch (e) {
          // The game logs the missing file where it needs it and goes on without it.
          log('page: package file ' + name + ' could not be fetched (' + e.message + ')');
        }
        ++filesDone;
        if (showProgress) showStatus('Loading ' + filesDone + ' / ' + filesTotal);
      }
    }
    const workers = [];
    for (let i = 0; i < parallelFetches; ++i) workers.push(worker());
    await Promise.all(workers);
    ++groupsDone;
  }

  // The settings store: read from IndexedDB before main, copied back after every save. A copy
  // asked for while one runs is made once more after it.
  let syncing = false;
  let syncAgain = false;
  let syncWaiters = [];
  function syncStore() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      if (err) log('page: the saved game could not be written to IndexedDB (' + err + ')');
      syncing = false;
      if (syncAgain) {
        syncAgain = false;
        syncStore();
      } else {
        syncWaiters.splice(0).forEach((resolve) => resolve());
      }
    });
  }
  function storeSynced() {
    return syncing ? new Promise((resolve) => syncWaiters.push(resolve)) : Promise.resolve();
  }
  function mountStore() {
    const FS = Module.FS;
    FS.mkdir(dataFolder);
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    return new Promise((resolve) =>
      FS.syncfs(true, (err) => {
        if (err) log('page: no saved game could be read from IndexedDB (' + err + '); the game starts afresh');
        resolve();
      })
    );
  }

  function mainArguments() {
    const args = [];
    for (const name of ['frames', 'shot-every', 'scene', 'lang', 'clock', 'size', 'fit']) {
      if (query.has(name)) args.push('--' + name, query.get(name));
    }
    // host=NAME=VALUE, repeatable: an answer of the platform bridge (isShowWave=false, ...).
    for (const answer of query.getAll('host')) args.push('--host', answer);
    if (!query.has('lang')) {
      args.push('--lang', (navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en');
    }
    if (query.has('touches')) {
      Module.FS.writeFile('/touches.txt', query.get('touches'));
      args.push('--touches', '/touches.txt');
    }
    args.push('--package', packageRoot, '--data', dataFolder);
    return args;
  }

  // The browser's back gesture is the game's Back key: the page keeps one history entry of its own
  // above where it was opened, taken again after each Back. Browsers only honour an entry made
  // after the player touched the page, so it is made at the first touch, click or key.
  let historyArmed = false;
  function armHistory() {
    if (historyArmed) return;
    historyArmed = true;
    window.history.pushState({ vantrel: 'game' }, '');
  }
  window.addEventListener('popstate', () => {
    if (!historyArmed) return;
    window.history.pushState({ vantrel: 'game' }, '');
    if (Module._vt_web_back) Module._vt_web_back();
  });
  for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, armHistory, { capture: true });
  window.addEventListener('pagehide', () => {
    if (Module._vt_web_page_hidden) Module._vt_web_page_hidden();
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && Module._vt_web_page_shown) Module._vt_web_page_shown();
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Touch first: the page never scrolls, zooms or selects under a finger (the canvas's own
  // touches are the game's: its handlers take them), and the first touch asks for the whole
  // screen in landscape where the browser allows it (a test page stays as it was opened).
  for (const type of ['touchmove', 'gesturestart', 'gesturechange', 'dblclick', 'selectstart']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener('contextmenu', (e) => e.preventDefault());
  // What became of the requests, for a person reading the console and for tests: "" not asked
  // yet, then "asked", "granted" or "refused (why)".
  const wholeScreen = { fullscreen: '', orientation: '' };
  function askForTheWholeScreen() {
    if (wholeScreen.fullscreen || testPage) return;
    // A browser grants them only while the player's gesture is active: a mouse's from its press
    // on, a finger's only from its lift (touchend, pointerup); a finger's touchstart is none, so
    // the request waits for it.
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    const root = document.documentElement;
    const outcome = (what, result, e) => {
      wholeScreen[what] = result + (e ? ' (' + (e.message || e) + ')' : '');
      log('page: ' + what + ' ' + wholeScreen[what]);
    };
    const lock = () => {
      if (!screen.orientation || !screen.orientation.lock) return outcome('orientation', 'refused', 'no lock here');
      wholeScreen.orientation = 'asked';
      screen.orientation.lock('landscape').then(
        () => outcome('orientation', 'granted'),
        (e) => outcome('orientation', 'refused', e)
      );
    };
    if (!root.requestFullscreen) {
      outcome('fullscreen', 'refused', 'no full screen here');
      lock();
      return;
    }
    wholeScreen.fullscreen = 'asked';
    let asked;
    try {
      asked = root.requestFullscreen({ navigationUI: 'hide' });
    } catch (e) {
      asked = Promise.reject(e);
    }
    // Locked in either case: some browsers lock only in full screen, others without it too.
    Promise.resolve(asked).then(
      () => {
        outcome('fullscreen', 'granted');
        lock();
      },
      (e) => {
        outcome('fullscreen', 'refused', e);
        lock();
      }
    );
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'keydown']) {
    window.addEventListener(type, askForTheWholeScreen, { capture: true });
  }
  const turnText = document.getElementById('turn-text');
  const language = query.get('lang') || ((navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en');
  if (language === 'zh') turnText.textContent = '\u8bf7\u628a\u624b\u673a\u6a2a\u8fc7\u6765';

  // The phone's keyboard. While a text field of the game is open the hidden input has the focus,
  // so the keyboard shows; what it types goes to the field: plain insertions at once, a
  // composition (an input method's syllables becoming characters) when it is committed, the delete
  // and return keys as such. The input keeps one space, so the delete key has something to delete
  // on keyboards that report nothing on an empty field. The field keeps its own length rule.
  const textInput = document.getElementById('text-input');
  const kKeep = ' ';
  let textOpen = false;
  let composing = false;
  function resetTextInput() {
    textInput.value = kKeep;
    textInput.setSelectionRange(kKeep.length, kKeep.length);
  }
  function typeText(text) {
    if (text && Module._vt_web_insert_text) Module.ccall('vt_web_insert_text', null, ['string'], [text]);
  }
  function deleteBackward() {
    if (Module._vt_web_delete_backward) Module._vt_web_delete_backward();
  }
  textInput.addEventListener('beforeinput', (e) => {
    if (e.isComposing || e.inputType === 'insertCompositionText') return; // committed at compositionend
    e.preventDefault();
    if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText' || e.inputType === 'insertFromPaste') {
      typeText(e.data || (e.dataTransfer ? e.dataTransfer.getData('text/plain') : ''));
    } else if (e.inputType === 'deleteContentBackward' || e.inputType === 'deleteWordBackward') {
      deleteBackward();
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      typeText('\n');
    }
  });
  textInput.addEventListener('compositionstart', () => {
    composing = true;
  });
  textInput.addEventListener('compositionend', (e) => {
    composing = false;
    typeText(e.data);
    resetTextInput();
  });
  // Browsers without beforeinput: whatever reached the input's value is taken from it.
  textInput.addEventListener('input', () => {
    if (composing) return;
    const value = textInput.value;
    if (value.startsWith(kKeep) && value.length > kKeep.length) typeText(value.slice(kKeep.length));
    else if (value.length < kKeep.length) deleteBackward();
    resetTextInput();
  });
  textInput.addEventListener('keydown', (e) => {
    // Escape (the Back key) still reaches the game; every other key is the input's.
    if (e.key === 'Escape') return;
    e.stopPropagation();
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      typeText('\n');
    }
  });
  textInput.addEventListener('blur', () => {
    // A tap elsewhere on the page must not take the keyboard away while the field is open.
    if (textOpen) setTimeout(() => textOpen && textInput.focus({ preventScroll: true }), 0);
  });

  let fetchLater = null;

  // The manifest (installing the page) and the icons, linked once the first frame is drawn.
  function linkManifest() {
    for (const [rel, href, sizes] of [
      ['manifest', 'manifest.webmanifest', ''],
      ['icon', 'icons/icon-48.png', '48x48'],
      ['apple-touch-icon', 'icons/icon-192.png', ''],
    ]) {
      const link = document.createElement('link');
      link.rel = rel;
      link.href = href;
      if (sizes) link.setAttribute('sizes', sizes);
      document.head.appendChild(link);
    }
  }

  // Installed and offline: once the whole package is in (so the worker's own fetches never slow
  // the first frame down), the service worker (sw.js) is registered; it keeps this build for the
  // next visit. A test page has none unless its address says sw=on, so its fetches stay its own.
  const serviceWorkerWanted = !testPage || query.get('sw') === 'on';
  function keepForOffline() {
    if (!serviceWorkerWanted || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker
      .register('sw.js')
      .then((registration) => log('page: the service worker is registered for ' + registration.scope))
      .catch((e) => log('page: no service worker (' + e.message + '); the next visit needs the network'));
  }

  async function boot() {
    try {
      const groups = (await listing).groups;
      groupsTotal = groups.length;
      await mountStore();
      // The splash shows while the later groups load; another start scene waits for all of them.
      const scene = query.get('scene') || 'splash';
      const first = scene === 'splash' ? groups.slice(0, 1) : groups;
      for (const group of first) await fetchGroup(group, true);
      showStatus('');
      // The later groups start once the first frame is drawn, so that they do not slow it down.
      const later = groups.slice(first.length);
      fetchLater = async () => {
        for (const group of later) await fetchGroup(group, false);
        keepForOffline();
      };
      if (later.length === 0) keepForOffline();
      Module.callMain(mainArguments());
    } catch (e) {
      vantrelPage.fail('The game could not be loaded: ' + e.message);
    }
  }

  // What the game (hosts/web/WebPage.cpp) calls.
  window.vantrelPage = {
    wholeScreen: wholeScreen,
    get moduleCompiled() {
      return moduleCompiled;
    },
    sizeGiven: () => query.has('size'),
    filesReady: () => groupsDone >= groupsTotal,
    firstFrameDrawn: () => {
      if (fetchLater) fetchLater();
      fetchLater = null;
      linkManifest();
    },
    holdCanvasSize: (width, height) => {
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    },
    postShot: (frame) => {
      // The drawing buffer is kept on a test page, so it still holds the frame just drawn.
      const shot = new Promise((resolve) => canvas.toBlob(resolve, 'image/png')).then((blob) =>
        post('/shot?frame=' + frame, blob, 'image/png')
      );
      pending.add(shot);
      shot.finally(() => pending.delete(shot));
    },
    syncStore: syncStore,
    storeSynced: storeSynced,
    textInput: (open) => {
      textOpen = open;
      if (open) {
        resetTextInput();
        textInput.focus({ preventScroll: true });
      } else {
        composing = false;
        textInput.blur();
      }
    },
    finish: async (summary) => {
      await storeSynced();
      flushLog();
      while (pending.size > 0) await Promise.all(Array.from(pending));
      await fetch('/done', { method: 'POST', body: summary + '\n', headers: { 'Content-Type': 'text/plain' } }).catch(
        () => {}
      );
    },
    fail: (message) => {
      log('page: ' + message);
      showStatus(message);
      if (testPage) vantrelPage.finish('error=' + message);
    },
  };

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    print: log,
    printErr: log,
    onRuntimeInitialized: boot,
    // The module compiled above, instantiated with the imports of vantrel.js once that has run.
    instantiateWasm: (imports, receive) => {
      compiledModule
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((e) => vantrelPage.fail('The game could not be loaded: ' + e.message));
      return {}; // the exports follow through receive
    },
  };
})();
