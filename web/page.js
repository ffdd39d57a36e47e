// The web page's side of the program: its start and the glue between its
// parts. emcc puts this script in front of the program's own (--pre-js), so
// it runs in the program's scope, before the program starts: it lays out
// the screen and the panel, draws the pictures the program hands over on
// the canvas and mirrors the screen's text for assistive technology, shows
// the program's notices, works the panel's buttons and the end, saves the
// worksheet picture, and starts the program's WebAssembly. Its parts, put
// in front of it: the files kept in the browser (web/page_files.js), the
// keys, the pointer and the key pad (web/page_input.js), the lesson panel
// (web/lesson_panel.js) and the pad's letters (web/key_pad_letters.js);
// the import panel (web/import_panel.js) follows it and uses what it
// returns. What a key means and what the screen shows is the program's.
var orbitekaPage = (function () {
  'use strict';

  // The text screen's cursor blinks as the PC adapter's did (16 frames on,
  // 16 off at 60 Hz).
  var BLINK_MS = 267;

  var canvas = null;
  var context = null;
  var plain = null;   // the picture, and the same with the cursor (or null)
  var withCursor = null;
  var cursorShown = false;
  var blinkTimer = null;
  var shownText = '';
  var startAgain = null;  // resumes the program's entry after the end
  var unsaved = false;    // the molecule differs from the last one written or read

  var files = orbitekaPageParts.files({say: say, notice: notice});
  var input = orbitekaPageParts.input({
    say: say,
    unsaved: function () { return unsaved; },
    statusRow: function () { return shownText.split('\n')[24] || ''; }
  });

  function element(id) { return document.getElementById(id); }

  function say(text) {
    var line = element('status');
    if (line) line.textContent = text;
  }

  // --- The layout: the screen at 4:3, as large as the window allows, with
  // the panel beside it where that leaves the screen the more room, else
  // under it.

  function remSize() {
    return parseFloat(getComputedStyle(document.documentElement).fontSize) || 14;
  }

  function layout() {
    var width = window.innerWidth;
    var height = window.innerHeight;
    var padShown = !element('pad').hidden;
    var em = remSize();
    var sideWidth = (padShown ? 21 : 16) * em;
    // What the panel needs under the screen: its buttons, and the pad's keys.
    var underHeight = (padShown ? 22 : 11) * em;
    var beside = Math.min(width - sideWidth, height * 4 / 3);
    var under = Math.min(width, (height - underHeight) * 4 / 3);
    var area = element('area');
    if (under > beside * 1.05) {
      document.body.dataset.layout = 'under';
      area.style.height = Math.floor(Math.min(width * 3 / 4 + 10, height - underHeight)) + 'px';
    } else {
      document.body.dataset.layout = 'beside';
      area.style.height = '';
    }
    fit();
  }

  // The canvas holds the PC's pixels (640x350 or 640x200); it is shown at
  // the monitor's 4:3, as large as its room allows, in whole device pixels
  // and without smoothing, so every PC pixel stays sharp.
  function fit() {
    if (!canvas) return;
    var area = element('area');
    var box = area.getBoundingClientRect();
    var style = getComputedStyle(area);
    var padX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    var padY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    var ratio = window.devicePixelRatio || 1;
    var width = Math.floor((box.width - padX) * ratio);
    var height = Math.floor((box.height - padY) * ratio);
    if (width * 3 > height * 4) width = Math.floor(height * 4 / 3);
    height = Math.floor(width * 3 / 4);
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  }

  // --- The screen.

  function paint(pixels) {
    if (!context || !pixels) return;
    var image = context.createImageData(canvas.width, canvas.height);
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
  }

  function stopBlinking() {
    if (blinkTimer !== null) clearInterval(blinkTimer);
    blinkTimer = null;
  }

  // The screen's rows as text for assistive technology; the status line
  // (the last row) is announced when it changes.
  function mirror(text) {
    if (text === shownText) return;
    var before = shownText.split('\n')[24] || '';
    shownText = text;
    element('rows').textContent = text;
    var status = text.split('\n')[24] || '';
    if (status !== before) element('status-line').textContent = status.trim();
  }

  // Shows a picture of the program's (RGBA bytes at plainAt in its memory);
  // with cursorAt, the same with the cursor, which then blinks. text is the
  // screen's 25 rows.
  function show(plainAt, cursorAt, width, height, text) {
    if (!canvas) return;
    var loading = element('loading');
    if (loading) loading.remove();
    var bytes = width * height * 4;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
    }
    plain = HEAPU8.slice(plainAt, plainAt + bytes);
    withCursor = cursorAt ? HEAPU8.slice(cursorAt, cursorAt + bytes) : null;
    stopBlinking();
    cursorShown = withCursor !== null;
    paint(cursorShown ? withCursor : plain);
    if (withCursor) {
      blinkTimer = setInterval(function () {
        cursorShown = !cursorShown;
        paint(cursorShown ? withCursor : plain);
      }, BLINK_MS);
    }
    mirror(text);
  }

  // A notice of the program's: the last few stay in the panel, the newest
  // announced.
  function notice(text) {
    var log = element('notices');
    var line = document.createElement('p');
    line.textContent = text;
    log.appendChild(line);
    while (log.childNodes.length > 3) log.removeChild(log.firstChild);
    // Where the log has a height of its own, the newest notice's start shows.
    log.scrollTop = line.offsetTop - log.offsetTop;
  }

  function showPad(yes) {
    element('pad').hidden = !yes;
    element('pad-switch').setAttribute('aria-expanded', yes ? 'true' : 'false');
    element('pad-switch').textContent = yes ? 'Hide the key pad' : 'Key pad';
    document.body.dataset.pad = yes ? 'shown' : 'hidden';
    layout();
  }

  // --- The end, and a new start in the same directory.

  function ended_() {
    input.end();
    document.body.dataset.program = 'ended';
    stopBlinking();
    paint(plain);
    element('ended').hidden = false;
    element('again').focus();
    return new Promise(function (resolve) { startAgain = resolve; });
  }

  function restart() {
    if (!startAgain) return;
    var resume = startAgain;
    startAgain = null;
    input.startAgain();
    unsaved = false;
    element('ended').hidden = true;
    input.running(true);
    canvas.focus();
    resume();
  }

  // --- The worksheet picture: the program makes it, the page saves it.

  // The picture's file name: the molecule's name where the work window
  // shows it (its row 1 from column 50, the screen's row 5 from column 51),
  // in capitals as its molecule file is named, WATER.png; orbiteka.png for
  // a molecule without a name.
  function pictureName() {
    var row = Array.from(shownText.split('\n')[5] || '');
    var name = row.slice(51, 72).join('').trim().toUpperCase()
        .replace(/[^A-Z0-9_-]+/g, '_').replace(/^_+|_+$/g, '');
    return (name || 'orbiteka') + '.png';
  }

  function savePicture(rgbaAt, width, height) {
    if (width === 0 || height === 0) {
      say('There is no picture to save yet: choose a monitor first.');
      return;
    }
    var drawing = document.createElement('canvas');
    drawing.width = width;
    drawing.height = height;
    var image = drawing.getContext('2d').createImageData(width, height);
    image.data.set(HEAPU8.subarray(rgbaAt, rgbaAt + width * height * 4));
    drawing.getContext('2d').putImageData(image, 0, 0);
    var name = pictureName();
    drawing.toBlob(function (blob) {
      files.downloadBlob(blob, name);
      say('The picture is saved as ' + name + '.');
    }, 'image/png');
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(function () {
        say('This browser does not allow full screen here.');
      });
    }
  }

  function setUp() {
    canvas = element('screen');
    context = canvas.getContext('2d');
    input.attach(canvas);
    window.addEventListener('resize', layout);
    files.attach();
    element('again').addEventListener('click', restart);
    element('picture').addEventListener('click', input.askPicture);
    element('pad-switch').addEventListener('click', function () {
      showPad(element('pad').hidden);
    });
    var full = element('fullscreen');
    if (document.fullscreenEnabled) {
      full.addEventListener('click', toggleFullscreen);
      document.addEventListener('fullscreenchange', function () {
        full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
        layout();
      });
    } else {
      full.hidden = true;
    }
    // Leaving the page with a molecule not written since it changed asks first.
    // So does leaving while a file is on its way to the storage, or with a
    // file the storage could not take.
    window.addEventListener('beforeunload', function (event) {
      var storing = document.body.dataset.files === 'storing' ||
          (files.hasStorage() && files.filesChanged());
      if (!storing && (!unsaved || input.hasEnded())) return;
      event.preventDefault();
      event.returnValue = '';
    });
    input.buildPad();
    showPad(input.isTouchDevice());
    canvas.focus();
  }

  // --- The program's WebAssembly: it comes in this script gzipped, in
  // base64 (orbitekaWasm); the browser inflates it as it compiles it.
  function startWasm(imports, started) {
    var failed = function (why) {
      var loading = element('loading');
      if (loading) loading.textContent = why;
    };
    if (!window.DecompressionStream) {
      failed('This browser is too old for the program: it cannot unpack it.');
      return {};
    }
    var text = atob(orbitekaWasm);
    orbitekaWasm = null;  // its memory back
    var packed = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    var wasm = new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')),
        {headers: {'Content-Type': 'application/wasm'}});
    var made = WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(wasm, imports)
        : wasm.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    made.then(function (result) { started(result.instance, result.module); }, function () {
      failed('The program could not be started in this browser.');
    });
    return {};
  }

  setUp();
  Module.instantiateWasm = startWasm;
  // After the script's own start steps, which lay out its embedded files.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(files.openFiles);

  return {
    show: show, nextKey: input.nextKey, quiet: input.quiet, breathe: input.breathe,
    filesChanged: files.filesChanged, storeFiles: files.storeFiles,
    notice: notice, savePicture: savePicture, ended: ended_,
    setUnsaved: function (yes) { unsaved = !!yes; },
    // Whether a finger's drag on the screen is the program's now.
    takeFingerDrags: input.takeFingerDrags,
    // The lesson panel's text (web/lesson_panel.js draws it), and its
    // buttons' keys.
    lessonPanel: function (text) { orbitekaLessonPanel.show(text); },
    press: input.give,
    // For the import panel (web/import_panel.js): the screen's rows as text
    // (empty while the program is not running), the names of the folder's
    // files, and a file put into the folder (the promise is kept once the
    // browser has stored it).
    screenText: function () { return input.hasEnded() ? '' : shownText; },
    folderNames: files.folderNames,
    putFile: files.putFile
  };
})();
