// The web page's side of the program. emcc puts this script in front of the
// program's own (--pre-js), so it runs in the program's scope, before the
// program starts: it keeps the program's current directory in the browser's
// storage, draws the pictures the program hands over on the canvas, collects
// the key presses of the canvas for the program, and works the page's file
// buttons. What a key means and what the screen shows is the program's.
var orbitekaPage = (function () {
  'use strict';

  // The program's current directory, kept in IndexedDB; the example
  // molecules and help files lie in the script's own files.
  var DIR = '/orbiteka';
  var EXAMPLES = '/examples';
  // The text screen's cursor blinks as the PC adapter's did (16 frames on,
  // 16 off at 60 Hz).
  var BLINK_MS = 267;
  // The keys the page takes from the browser besides those that type a
  // character; the program decides what each means.
  var NAMED_KEYS = [
    'Enter', 'Escape', 'Backspace', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
    'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Cancel', 'Pause',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12'
  ];
  // Modifier bits, as platform/web/web_keys.h reads them.
  var CTRL = 1, ALT = 2, SHIFT = 4;

  var canvas = null;
  var context = null;
  var plain = null;   // the picture, and the same with the cursor (or null)
  var withCursor = null;
  var cursorShown = false;
  var blinkTimer = null;
  var keys = [];      // key presses not yet read: {key, modifiers}
  var wake = null;    // resumes the program waiting for a key
  var ended = false;
  var stored = null;  // what the directory held when last written through
  var storing = false;
  var storeAgain = false;

  function element(id) { return document.getElementById(id); }

  function say(text) {
    var line = element('status');
    if (line) line.textContent = text;
  }

  // --- The screen.

  // The canvas holds the PC's pixels (640x350 or 640x200); it is shown at
  // the monitor's 4:3, as large as the area beside the buttons allows, in
  // whole device pixels and without smoothing, so every PC pixel stays sharp.
  function fit() {
    if (!canvas) return;
    var area = element('area').getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var width = Math.floor(area.width * ratio);
    var height = Math.floor(area.height * ratio);
    if (width * 3 > height * 4) width = Math.floor(height * 4 / 3);
    height = Math.floor(width * 3 / 4);
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  }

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

  // Shows a picture of the program's (RGBA bytes at plainAt in its memory);
  // with cursorAt, the same with the cursor, which then blinks.
  function show(plainAt, cursorAt, width, height) {
    if (!canvas) return;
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
  }

  // --- The keys.

  function onKey(event) {
    if (ended || event.metaKey || event.isComposing) return;
    var typed = Array.from(event.key).length === 1;
    if (!typed && NAMED_KEYS.indexOf(event.key) < 0) return;
    // The browser's own use of these keys (help, find, scrolling, the
    // address bar) is the program's while the canvas has the focus.
    event.preventDefault();
    event.stopPropagation();
    var modifiers = (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
        (event.shiftKey ? SHIFT : 0);
    keys.push({key: event.key, modifiers: modifiers});
    if (wake) {
      var resume = wake;
      wake = null;
      running(true);
      resume();
    }
  }

  // The page's body says whether the program is at work or waits for a key
  // that has not come yet (data-program "running", "waiting", "ended").
  function running(yes) {
    document.body.dataset.program = yes ? 'running' : 'waiting';
  }

  // The next key press for the program: its name as UTF-8 at keyAt (size
  // bytes at most), its modifiers as the result.
  function nextKey(keyAt, size) {
    return new Promise(function (resolve) {
      function give() {
        var press = keys.shift();
        stringToUTF8(press.key, keyAt, size);
        resolve(press.modifiers);
      }
      if (keys.length > 0) {
        give();
      } else {
        wake = give;
        running(false);
      }
    });
  }

  function ended_() {
    ended = true;
    document.body.dataset.program = 'ended';
    stopBlinking();
    paint(plain);
    var line = element('ended');
    if (line) {
      line.textContent = 'program ended, reload to start again';
      line.hidden = false;
    }
  }

  // --- The files.

  function isFile(path) {
    try {
      return FS.isFile(FS.stat(path).mode);
    } catch (e) {
      return false;
    }
  }

  function filesIn(dir) {
    var names;
    try {
      names = FS.readdir(dir);
    } catch (e) {
      return [];
    }
    return names.filter(function (name) { return isFile(dir + '/' + name); }).sort();
  }

  function isMolecule(name) { return /\.dat$/i.test(name); }

  // The directory as a text that changes with every file written or removed.
  function contents() {
    return filesIn(DIR).map(function (name) {
      var stat = FS.stat(DIR + '/' + name);
      return name + ':' + stat.size + ':' + stat.mtime.getTime();
    }).join('/');
  }

  function listMolecules() {
    var list = element('files');
    if (!list) return;
    var chosen = list.value;
    list.textContent = '';
    filesIn(DIR).filter(isMolecule).forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      list.appendChild(option);
    });
    if (chosen) list.value = chosen;
    if (!list.value && list.options.length > 0) list.selectedIndex = 0;
    element('download').disabled = list.options.length === 0;
  }

  // Writes the directory through to IndexedDB when it has changed; the
  // page's body says "stored" once all that was asked is written.
  function storeFiles() {
    var now = contents();
    if (now === stored) return;
    stored = now;
    listMolecules();
    writeThrough();
  }

  function writeThrough() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    document.body.dataset.files = 'storing';
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) say('The files could not be stored in this browser.');
      if (storeAgain) {
        storeAgain = false;
        writeThrough();
      } else {
        document.body.dataset.files = 'stored';
      }
    });
  }

  function restoreExamples() {
    filesIn(EXAMPLES).forEach(function (name) {
      FS.writeFile(DIR + '/' + name, FS.readFile(EXAMPLES + '/' + name));
    });
  }

  function upload(event) {
    var chosen = Array.from(event.target.files || []);
    var refused = chosen.filter(function (file) { return !isMolecule(file.name); });
    var taken = chosen.filter(function (file) { return isMolecule(file.name); });
    Promise.all(taken.map(function (file) {
      return file.arrayBuffer().then(function (bytes) {
        FS.writeFile(DIR + '/' + file.name, new Uint8Array(bytes));
      });
    })).then(function () {
      event.target.value = '';
      storeFiles();
      if (refused.length > 0) {
        say('Only .DAT files are taken; not ' + refused.map(function (f) { return f.name; }).join(', '));
      } else if (taken.length > 0) {
        say('Uploaded ' + taken.map(function (f) { return f.name; }).join(', '));
      }
      canvas.focus();
    });
  }

  function download() {
    var name = element('files').value;
    if (!name || !isFile(DIR + '/' + name)) return;
    var blob = new Blob([FS.readFile(DIR + '/' + name)], {type: 'application/octet-stream'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    canvas.focus();
  }

  // --- The start: the directory is read back from IndexedDB (a new one
  // gets the example molecules) and made current before the program runs.
  function openFiles() {
    FS.mkdir(DIR);
    FS.mount(FS.filesystems.IDBFS, {}, DIR);
    addRunDependency('orbiteka-files');
    FS.syncfs(true, function (error) {
      if (error) say('This browser keeps no files for the page: they last until it is closed.');
      if (filesIn(DIR).length === 0) restoreExamples();
      FS.chdir(DIR);
      storeFiles();
      removeRunDependency('orbiteka-files');
    });
  }

  function setUp() {
    canvas = element('screen');
    context = canvas.getContext('2d');
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('mousedown', function () { canvas.focus(); });
    window.addEventListener('resize', fit);
    element('upload').addEventListener('change', upload);
    element('download').addEventListener('click', download);
    element('examples').addEventListener('click', function () {
      restoreExamples();
      storeFiles();
      say('The example molecules are back.');
      canvas.focus();
    });
    fit();
    canvas.focus();
  }

  setUp();
  // After the script's own start steps, which lay out its embedded files.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(openFiles);

  return {show: show, nextKey: nextKey, storeFiles: storeFiles, ended: ended_};
})();
