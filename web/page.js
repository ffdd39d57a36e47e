// The web page's side of the program. emcc puts this script in front of the
// program's own (--pre-js), so it runs in the program's scope, before the
// program starts: it keeps the program's current directory in the browser's
// storage file by file, draws the pictures the program hands over on the
// canvas and mirrors the screen's text for assistive technology, collects
// the key presses of the canvas, the key pad and the device's keyboard for
// the program, shows its notices, and works the page's buttons. What a key
// means and what the screen shows is the program's.
var orbitekaPage = (function () {
  'use strict';

  // The program's current directory; the example molecules and help files
  // lie in the script's own files.
  var DIR = '/orbiteka';
  var EXAMPLES = '/examples';
  // The text screen's cursor blinks as the PC adapter's did (16 frames on,
  // 16 off at 60 Hz).
  var BLINK_MS = 267;
  // The time without a key after which the page counts as quiet.
  var QUIET_MS = 100;
  // The keys the page takes from the browser besides those that type a
  // character; the program decides what each means. Tab and Shift-Tab move
  // the focus on through the page, and F11 is the browser's full screen.
  var NAMED_KEYS = [
    'Enter', 'Escape', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
    'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete', 'Cancel', 'Pause',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F12'
  ];
  // Modifier bits, as platform/backends/web/web_keys.h reads them; PICTURE in their
  // place asks the program for a picture of its work window, POINTER hands
  // over a mouse or touch event ("click X Y" pressed, "release X Y" let
  // go, "move X Y", "drag X Y" moved pressed, "wheelup X Y", "wheeldown X Y" at the PC screen's
  // pixels).
  var CTRL = 1, ALT = 2, SHIFT = 4;
  var PICTURE = -1, POINTER = -2;
  // The wheel's turn (in CSS pixels) that zooms one step: a mouse's notch
  // is one step, a touch pad's glide a step every so often.
  var WHEEL_STEP = 50;
  // The browser's storage: one record per file, keyed by its path, as
  // {timestamp, mode, contents} (the layout earlier versions of the page
  // kept, so their files are still found).
  var DB_NAME = '/orbiteka';
  var DB_VERSION = 21;
  var DB_STORE = 'FILE_DATA';
  var FILE_MODE = 33188;  // a plain file, rw-r--r--
  // The device keyboard's field keeps one blank, so that its Backspace
  // has something to delete.
  var TYPING_REST = ' ';
  // The key pad: [key, label, what it does], and the keys it sends.
  var PAD_KEYS = [
    ['a', 'A', 'Atom'], ['b', 'B', 'Bond'], ['h', 'H', 'Hybrid'], ['i', 'I', 'Ionize'],
    ['g', 'G', 'Group'], ['c', 'C', 'Clear'], ['v', 'V', 'View'], ['m', 'M', 'Move'],
    ['f', 'F', 'Files'], ['s', 'S', 'Setup'], ['d', 'D', 'List'], ['e', 'E', 'Expand'],
    ['n', 'N', 'Normal'], ['r', 'R', 'Read'], ['w', 'W', 'Write'], ['k', 'K', 'Check'],
    ['q', 'Q', 'Quit'],
    ['1', '1'], ['2', '2'], ['3', '3'], ['4', '4'], ['5', '5'], ['6', '6'], ['7', '7'],
    ['8', '8'], ['9', '9'], ['0', '0'],
    ['F1', 'F1', 'Help'], ['F2', 'F2', 'Lessons'], ['F3', 'F3', 'Examples'],
    ['F4', 'F4', 'TEMP.DAT'], ['F5', 'F5', 'Orbitals'], ['+', '+', 'Zoom in'],
    ['-', '\u2212', 'Zoom out'],
    ['ArrowLeft', '\u2190', 'Left'], ['ArrowUp', '\u2191', 'Up'], ['ArrowDown', '\u2193', 'Down'],
    ['ArrowRight', '\u2192', 'Right'],
    ['Escape', 'Esc', 'Back'], ['Backspace', '\u232b', 'Delete'], [' ', 'Space', 'Space', 'wide'],
    ['Enter', 'Enter', 'Enter', 'wide'],
    ['^z', 'Undo', 'Ctrl-Z'], ['^y', 'Redo', 'Ctrl-Y']
  ];

  var canvas = null;
  var context = null;
  var plain = null;   // the picture, and the same with the cursor (or null)
  var withCursor = null;
  var cursorShown = false;
  var blinkTimer = null;
  var shownText = '';
  var keys = [];      // key presses not yet read: {key, modifiers}
  var wake = null;    // resumes the program waiting for a key
  var calm = null;    // resumes the program waiting for a quiet moment
  var idle = false;   // the program does idle work, which a key stops
  var ended = false;
  var startAgain = null;  // resumes the program's entry after the end
  var unsaved = false;    // the molecule differs from the last one written or read
  var db = null;          // the browser's storage, when it keeps files
  var known = {};         // name -> size and time of the file as the storage has it
  // name -> the time of the storage's record of the file as this tab last
  // saw it (read, stored or heard of): a later record is another tab's.
  var storedAt = {};
  // name -> the size and time of a file the storage could not take, as it
  // was when a notice said so ("gone" for a deletion)
  var unkept = {};
  var toDownload = null;  // a file just named as not kept
  var storage = Promise.resolve();  // the storage's work, one step after the other
  var channel = null;     // tells the page's other tabs of the files stored
  var typingSeen = TYPING_REST;
  var wheelTurn = 0;      // the wheel's turn not yet given as a step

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

  // --- The keys.

  // Hands a key press to the program, waking it when it waits for one.
  function give(key, modifiers) {
    if (ended) return;
    keys.push({key: key, modifiers: modifiers});
    if (wake) {
      var resume = wake;
      wake = null;
      running(true);
      resume();
    } else if (calm) {
      calm(0);
    }
  }

  function modifiersOf(event) {
    return (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.shiftKey ? SHIFT : 0);
  }

  // The key presses the program takes: a typed character (with Ctrl only a
  // letter, so that the browser keeps its zoom keys), or a named key.
  function isProgramKey(event) {
    var typed = Array.from(event.key).length === 1;
    if (typed) return !event.ctrlKey || /^[a-z]$/i.test(event.key);
    return NAMED_KEYS.indexOf(event.key) >= 0;
  }

  function onKey(event) {
    if (ended || event.metaKey || event.isComposing || !isProgramKey(event)) return;
    // The browser's own use of these keys (help, find, scrolling, the
    // address bar) is the program's while the screen has the focus.
    event.preventDefault();
    event.stopPropagation();
    give(event.key, modifiersOf(event));
  }

  // The page's body says whether the program is at work or waits for a key
  // that has not come yet (data-program "running", "waiting", "ended").
  function running(yes) {
    document.body.dataset.program = yes ? 'running' : 'waiting';
  }

  // A quiet moment for the program's idle work: 1 when QUIET_MS have passed
  // with no key pressed, 0 at once when a key comes first. The program
  // takes keys meanwhile, so the page says it waits.
  function quiet() {
    return new Promise(function (resolve) {
      if (keys.length > 0) {
        resolve(0);
        return;
      }
      var timer = setTimeout(function () { calm(1); }, QUIET_MS);
      calm = function (passed) {
        idle = passed === 1;
        clearTimeout(timer);
        calm = null;
        running(true);
        resolve(passed);
      };
      running(false);
    });
  }

  // A breath for the program's idle work: the browser handles what waits
  // (a key, a redraw), then 1 to go on, or 0 when a key has come. The page
  // still says the program is at work.
  function breathe() {
    return new Promise(function (resolve) {
      if (keys.length > 0) {
        resolve(0);
        return;
      }
      setTimeout(function () { resolve(keys.length > 0 ? 0 : 1); }, 0);
    });
  }

  // The next key press for the program: its name as UTF-8 at keyAt (size
  // bytes at most), its modifiers as the result.
  function nextKey(keyAt, size) {
    idle = false;
    return new Promise(function (resolve) {
      function take() {
        var press = keys.shift();
        stringToUTF8(press.key, keyAt, size);
        resolve(press.modifiers);
      }
      if (keys.length > 0) {
        take();
      } else {
        wake = take;
        running(false);
      }
    });
  }

  // --- The pointer: the mouse and taps on the screen act as in the
  // program's window. A click or tap at a prompt picks the atom or line
  // under it; hovering an atom tells about it; the wheel zooms; in the
  // orbital view a drag (or a click or tap on each) from a free orbital to
  // one of another atom bonds them.

  // The PC screen's pixel under a pointer event (the canvas holds the
  // screen's pixels, shown stretched to its CSS box); null off the screen.
  function screenPixel(event) {
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    var x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    var y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return null;
    return {x: x, y: y};
  }

  function givePointer(action, event) {
    var at = screenPixel(event);
    if (!at || ended) return;
    // Moves pile up while the program works: only the latest one counts.
    var last = keys[keys.length - 1];
    if ((action === 'move' || action === 'drag') && last && last.modifiers === POINTER &&
        last.key.startsWith(action + ' ')) {
      keys.pop();
    }
    give(action + ' ' + at.x + ' ' + at.y, POINTER);
  }

  function onPointerDown(event) {
    canvas.focus();
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    givePointer('click', event);
  }

  // The button let go, or the finger lifted, where the drag ends.
  function onPointerUp(event) {
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    givePointer('release', event);
  }

  // A finger's moves pan and zoom the page; a mouse or pen hovers.
  function onPointerMove(event) {
    if (event.pointerType === 'touch') return;
    givePointer((event.buttons & 1) ? 'drag' : 'move', event);
  }

  function onWheel(event) {
    // Ctrl with the wheel (and a touch pad's pinch) is the browser's zoom.
    if (event.ctrlKey || ended) return;
    event.preventDefault();
    var turn = event.deltaY * (event.deltaMode === 1 ? 33 : event.deltaMode === 2 ? 400 : 1);
    if (turn === 0) return;
    if ((turn > 0) !== (wheelTurn > 0)) wheelTurn = 0;
    wheelTurn += turn;
    if (Math.abs(wheelTurn) < WHEEL_STEP) return;
    wheelTurn = 0;
    givePointer(turn < 0 ? 'wheelup' : 'wheeldown', event);
  }

  // The device's keyboard types into a field of its own. A soft keyboard
  // often names its keys "Unidentified" and composes words as they are
  // typed, so what reaches the program is what changed in the field: each
  // character added, and a Backspace for each one taken away.
  function onTypingKey(event) {
    if (event.key === 'Unidentified' || event.key === 'Process' || event.isComposing ||
        event.keyCode === 229) {
      return;
    }
    onKey(event);
  }

  function onTyping(event) {
    var field = element('typing');
    var now = field.value;
    var same = 0;
    while (same < now.length && same < typingSeen.length && now[same] === typingSeen[same]) ++same;
    for (var gone = typingSeen.length - same; gone > 0; --gone) give('Backspace', 0);
    Array.from(now.slice(same)).forEach(function (ch) {
      give(ch === '\n' ? 'Enter' : ch, 0);
    });
    typingSeen = now;
    if (!event.isComposing) {
      field.value = typingSeen = TYPING_REST;
    }
  }

  function openTyping() {
    var field = element('typing');
    field.value = typingSeen = TYPING_REST;
    field.focus();
  }

  function buildPad() {
    var pad = element('pad');
    PAD_KEYS.forEach(function (entry) {
      var button = document.createElement('button');
      button.type = 'button';
      var label = document.createElement('span');
      label.textContent = entry[1];
      button.appendChild(label);
      if (entry[2] && entry[2] !== entry[1]) {
        var what = document.createElement('small');
        what.textContent = entry[2];
        button.appendChild(what);
        button.setAttribute('aria-label', entry[1] + ' ' + entry[2]);
      }
      if (entry[3]) button.className = entry[3];
      button.dataset.key = entry[0];
      pad.appendChild(button);
    });
    var typing = document.createElement('button');
    typing.type = 'button';
    typing.id = 'keyboard';
    typing.className = 'wide';
    typing.textContent = 'Keyboard';
    typing.setAttribute('aria-label', 'Open the device keyboard');
    pad.appendChild(typing);
    var field = document.createElement('input');
    field.id = 'typing';
    field.tabIndex = -1;  // reached through its button
    field.setAttribute('aria-label', 'Type for the program');
    field.setAttribute('autocomplete', 'off');
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('spellcheck', 'false');
    pad.appendChild(field);
    field.addEventListener('keydown', onTypingKey);
    field.addEventListener('input', onTyping);
    typing.addEventListener('click', openTyping);
    pad.addEventListener('click', function (event) {
      var button = event.target.closest('button[data-key]');
      if (!button) return;
      var key = button.dataset.key;
      if (key[0] === '^') {
        give(key[1], CTRL);
      } else {
        give(key, 0);
      }
    });
    // A mouse click on a key leaves the focus where it was.
    pad.addEventListener('mousedown', function (event) {
      if (event.target.closest('button')) event.preventDefault();
    });
    // The alphabet page and Q in the corner (web/key_pad_letters.js).
    orbitekaLetterPad.extend(pad, give, function () { return unsaved; },
        function () { return shownText.split('\n')[24] || ''; });
  }

  function showPad(yes) {
    element('pad').hidden = !yes;
    element('pad-switch').setAttribute('aria-expanded', yes ? 'true' : 'false');
    element('pad-switch').textContent = yes ? 'Hide the key pad' : 'Key pad';
    document.body.dataset.pad = yes ? 'shown' : 'hidden';
    layout();
  }

  function isTouchDevice() {
    return (navigator.maxTouchPoints || 0) > 0 ||
        (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }

  // --- The end, and a new start in the same directory.

  function ended_() {
    ended = true;
    keys = [];
    wake = null;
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
    ended = false;
    unsaved = false;
    element('ended').hidden = true;
    running(true);
    canvas.focus();
    resume();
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

  // A save writes its bytes to a temporary file beside the target first
  // (".orbiteka-" and more), which is never kept; nor is the name of the
  // exercise a link opens, which holds for the one page load alone.
  function isTemporary(name) {
    return name.indexOf('.orbiteka-') === 0 || name === LINKED_EXERCISE;
  }

  // The folder's files, but for the temporary ones of saves on their way.
  // Other names that start with a dot ("..DAT" is F W of ".") are files
  // the program wrote like any other.
  function folderFiles() {
    return filesIn(DIR).filter(function (name) { return !isTemporary(name); });
  }

  function isMolecule(name) { return /\.dat$/i.test(name); }

  function isFileName(name) {
    return typeof name === 'string' && name !== '' && name !== '.' && name !== '..' &&
        !isTemporary(name) && name.indexOf('/') < 0;
  }

  function signature(name) {
    var stat = FS.stat(DIR + '/' + name);
    return stat.size + ':' + stat.mtime.getTime();
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  function listMolecules() {
    var list = element('files');
    if (!list) return;
    var chosen = list.value;
    list.textContent = '';
    folderFiles().filter(isMolecule).forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      list.appendChild(option);
    });
    if (chosen) list.value = chosen;
    if (!list.value && list.options.length > 0) list.selectedIndex = 0;
    element('download').disabled = list.options.length === 0;
  }

  // The files written, changed or removed since the storage last had them.
  function changes() {
    var now = {};
    var list = [];
    folderFiles().forEach(function (name) {
      var sign = signature(name);
      now[name] = true;
      if (known[name] !== sign) list.push({name: name, signature: sign});
    });
    Object.keys(known).forEach(function (name) {
      if (!now[name]) list.push({name: name, signature: null});
    });
    return list;
  }

  function filesChanged() { return changes().length > 0; }

  function request(done) {
    return new Promise(function (resolve, reject) {
      done(resolve, reject);
    });
  }

  function openDb() {
    return request(function (resolve, reject) {
      if (!window.indexedDB) throw new Error('no storage');
      var opening = indexedDB.open(DB_NAME, DB_VERSION);
      opening.onupgradeneeded = function () {
        var made = opening.result;
        if (!made.objectStoreNames.contains(DB_STORE)) {
          made.createObjectStore(DB_STORE).createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      opening.onsuccess = function () { resolve(opening.result); };
      opening.onerror = function () { reject(opening.error); };
      opening.onblocked = function () { reject(new Error('storage blocked')); };
    });
  }

  // Every file the storage holds for the directory: [{name, timestamp, contents}].
  function readAll() {
    if (!db) return Promise.resolve([]);
    return request(function (resolve, reject) {
      var store = db.transaction([DB_STORE], 'readonly').objectStore(DB_STORE);
      var gotKeys = store.getAllKeys();
      var gotValues = store.getAll();
      gotValues.onsuccess = function () {
        var found = [];
        gotKeys.result.forEach(function (key, i) {
          var value = gotValues.result[i];
          var name = String(key).slice(DIR.length + 1);
          if (String(key).indexOf(DIR + '/') !== 0 || !isFileName(name) || !value ||
              !value.contents || !FS.isFile(value.mode)) {
            return;
          }
          found.push({name: name, timestamp: new Date(value.timestamp).getTime(),
            contents: new Uint8Array(value.contents)});
        });
        resolve(found);
      };
      gotValues.onerror = function () { reject(gotValues.error); };
    });
  }

  // The times of the storage's records of the named files: name -> time
  // (0 for a file it does not hold).
  function storedTimes(names) {
    if (!db) return Promise.resolve({});
    return request(function (resolve, reject) {
      var transaction = db.transaction([DB_STORE], 'readonly');
      var store = transaction.objectStore(DB_STORE);
      var times = {};
      names.forEach(function (name) {
        var got = store.get(DIR + '/' + name);
        got.onsuccess = function () {
          times[name] = got.result && got.result.timestamp
              ? new Date(got.result.timestamp).getTime() : 0;
        };
      });
      transaction.oncomplete = function () { resolve(times); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // Writes the changes to the storage in one transaction, resolved with the
  // records' time once it is committed.
  function write(list) {
    if (!db) return Promise.reject(new Error('no storage'));
    return request(function (resolve, reject) {
      var transaction = db.transaction([DB_STORE], 'readwrite');
      var store = transaction.objectStore(DB_STORE);
      var now = new Date();
      list.forEach(function (change) {
        var key = DIR + '/' + change.name;
        if (change.contents) {
          store.put({timestamp: now, mode: FILE_MODE, contents: change.contents}, key);
        } else {
          store.delete(key);
        }
      });
      transaction.oncomplete = function () { resolve(now.getTime()); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error); };
    });
  }

  // Places a file from the storage or another tab in the directory; the
  // storage's record of it has the time `stored`.
  function place(name, contents, timestamp, stored) {
    var path = DIR + '/' + name;
    FS.writeFile(path, contents);
    if (timestamp) FS.utime(path, timestamp, timestamp);
    known[name] = signature(name);
    storedAt[name] = stored;
    delete unkept[name];
  }

  function unplace(name) {
    if (isFile(DIR + '/' + name)) FS.unlink(DIR + '/' + name);
    delete known[name];
    delete storedAt[name];
    delete unkept[name];
  }

  // Of the changes, those to files another tab has stored since this tab
  // last saw them; unless the user says to replace that copy, it comes into
  // this folder in place of this tab's, which is not stored. The changes to
  // store are returned.
  function askBeforeReplacingNewer(list, times) {
    var newer = list.filter(function (change) {
      return (times[change.name] || 0) > (storedAt[change.name] || 0);
    });
    if (newer.length === 0) return Promise.resolve(list);
    var names = newer.map(function (change) { return change.name; }).join(', ');
    var replace = window.confirm('Another tab of this page has stored ' + names +
        ' since this tab read ' + (newer.length === 1 ? 'it' : 'them') +
        '. Replace that copy with this tab\'s? Cancel keeps the other tab\'s copy here.');
    if (replace) return Promise.resolve(list);
    return readAll().then(function (found) {
      newer.forEach(function (change) {
        var theirs = found.filter(function (file) { return file.name === change.name; })[0];
        if (theirs) {
          place(theirs.name, theirs.contents, theirs.timestamp, theirs.timestamp);
        } else {
          unplace(change.name);
        }
        notice(change.name + ': the copy another tab stored is kept');
      });
      return list.filter(function (change) { return newer.indexOf(change) < 0; });
    });
  }

  // Stores each file changed since the last time on its own, so that the
  // page's other tabs keep the files they wrote; they hear of the change.
  // A file another tab stored since this tab saw it is not replaced
  // unasked. A store that fails leaves its files changed: they are tried
  // again the next time, count as unsaved work when the page is left, and
  // a notice names each: it is not kept, and can be downloaded. The page's
  // body says "stored" once the storage holds every file, else "unstored".
  function storeFiles() {
    storage = storage.then(function () {
      var list = changes();
      if (list.length === 0) return null;
      document.body.dataset.files = 'storing';
      return storedTimes(list.map(function (change) { return change.name; }))
          .then(function (times) { return askBeforeReplacingNewer(list, times); })
          .then(function (taken) {
            if (taken.length === 0) return null;
            taken.forEach(function (change) {
              change.contents = change.signature ? FS.readFile(DIR + '/' + change.name) : null;
            });
            return write(taken).then(function (time) {
              taken.forEach(function (change) {
                if (change.signature) {
                  known[change.name] = change.signature;
                  storedAt[change.name] = time;
                } else {
                  delete known[change.name];
                  delete storedAt[change.name];
                }
                delete unkept[change.name];
              });
              if (channel) {
                channel.postMessage(taken.map(function (change) {
                  return {name: change.name, contents: change.contents, stored: time};
                }));
              }
            });
          })
          .catch(function () {
            // Each file is named once for each change that is not kept, and
            // the last one named is the one the download button takes.
            changes().forEach(function (change) {
              var sign = change.signature || 'gone';
              if (unkept[change.name] === sign) return;
              unkept[change.name] = sign;
              if (change.signature && isMolecule(change.name)) toDownload = change.name;
              notice(change.signature
                  ? change.name + ' could not be kept in this browser: download it'
                  : change.name + ' could not be deleted from this browser\'s copy');
            });
          });
    }).then(function () {
      listMolecules();
      if (toDownload && element('files')) element('files').value = toDownload;
      toDownload = null;
      document.body.dataset.files = filesChanged() ? 'unstored' : 'stored';
    });
    return storage;
  }

  // Files another tab has stored: they replace this tab's copies.
  function heard(event) {
    var list = Array.isArray(event.data) ? event.data : [];
    list.forEach(function (change) {
      if (!isFileName(change.name)) return;
      if (change.contents) {
        place(change.name, new Uint8Array(change.contents), 0, change.stored || 0);
      } else {
        unplace(change.name);
      }
    });
    listMolecules();
  }

  // Back in a tab that was hidden: files the storage holds newer than the
  // tab's own copies come in (the tab may have missed another tab's word).
  // A file this tab changed but has not stored yet is left to storeFiles,
  // which asks before it replaces the other's copy.
  function catchUp() {
    storage = storage.then(readAll).then(function (found) {
      var pending = {};
      changes().forEach(function (change) { pending[change.name] = true; });
      found.forEach(function (file) {
        var path = DIR + '/' + file.name;
        if (pending[file.name]) return;
        if (!isFile(path)) {
          place(file.name, file.contents, file.timestamp, file.timestamp);
        } else if (file.timestamp > FS.stat(path).mtime.getTime() &&
                   !sameBytes(FS.readFile(path), file.contents)) {
          place(file.name, file.contents, file.timestamp, file.timestamp);
        }
      });
      listMolecules();
    }).catch(function () {});
    return storage;
  }

  // Adds files ({name, bytes}) to the directory, asking first before files
  // of the same name and other content are replaced; the names taken.
  function addFiles(files, what) {
    var differing = files.filter(function (file) {
      var path = DIR + '/' + file.name;
      return isFile(path) && !sameBytes(FS.readFile(path), file.bytes);
    });
    var replace = true;
    if (differing.length > 0) {
      var names = differing.map(function (file) { return file.name; }).join(', ');
      replace = window.confirm('Replace ' + names + ' with the ' + what + '? ' +
          (differing.length === 1 ? 'The file here differs' : 'The files here differ') +
          ' and would be lost.');
    }
    var taken = files.filter(function (file) { return replace || differing.indexOf(file) < 0; });
    taken.forEach(function (file) { FS.writeFile(DIR + '/' + file.name, file.bytes); });
    return taken.map(function (file) { return file.name; });
  }

  function exampleFiles() {
    return filesIn(EXAMPLES).map(function (name) {
      return {name: name, bytes: FS.readFile(EXAMPLES + '/' + name)};
    });
  }

  function upload(event) {
    var chosen = Array.from(event.target.files || []);
    var refused = chosen.filter(function (file) { return !isMolecule(file.name); });
    var molecules = chosen.filter(function (file) { return isMolecule(file.name); });
    Promise.all(molecules.map(function (file) {
      return file.arrayBuffer().then(function (bytes) {
        return {name: file.name, bytes: new Uint8Array(bytes)};
      });
    })).then(function (files) {
      event.target.value = '';
      var taken = addFiles(files, files.length === 1 ? 'uploaded file' : 'uploaded files');
      var kept = files.length - taken.length;
      return storeFiles().then(function () {
        if (refused.length > 0) {
          say('Only .DAT files are taken; not ' +
              refused.map(function (f) { return f.name; }).join(', '));
        } else if (taken.length > 0) {
          say('Uploaded ' + taken.join(', ') + (kept > 0 ? '; the others were kept' : ''));
        } else if (kept > 0) {
          say('Nothing uploaded: the files here were kept.');
        }
      });
    });
  }

  function restoreExamples() {
    var files = exampleFiles();
    var taken = addFiles(files, 'example molecules');
    storeFiles().then(function () {
      say(taken.length === files.length ? 'The example molecules are back.'
          : taken.length > 0 ? 'The example molecules are back but for the changed ones.'
          : 'Nothing restored: the changed files were kept.');
    });
  }

  function downloadBlob(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  }

  function download() {
    var name = element('files').value;
    if (!name || !isFile(DIR + '/' + name)) return;
    downloadBlob(new Blob([FS.readFile(DIR + '/' + name)], {type: 'application/octet-stream'}), name);
  }

  // --- The worksheet picture: the program makes it, the page saves it.

  function askPicture() {
    if (ended || (!wake && !calm && !idle)) {
      say(ended ? 'The program has ended: start it again for a picture.'
          : 'The program is busy: try again in a moment.');
      return;
    }
    give('', PICTURE);
  }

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
      downloadBlob(blob, name);
      say('The picture is saved as ' + name + '.');
    }, 'image/png');
  }

  // --- A link to a class pack: index.html#exercise=NAME.EXR takes the
  // exercise and the answer it names, #open=NAME.DAT a molecule file, from
  // the folder the page lies in (where a teacher copies the pack beside the
  // page's two files). They are stored as uploads are, asking before a file
  // that differs is replaced; the program opens the exercise as it starts,
  // and F R reads the molecule file.

  // The file of the program's directory that names the linked exercise;
  // the storage never keeps it (see isTemporary).
  var LINKED_EXERCISE = '.linked-exercise';

  // A name of the page's own folder: no folder part, nothing a file name
  // cannot hold.
  function isPlainName(name) {
    return isFileName(name) && /^[A-Za-z0-9_. -]+$/.test(name) && name.indexOf('..') < 0;
  }

  function fetchBeside(name) {
    return fetch(encodeURIComponent(name)).then(function (response) {
      if (!response.ok) throw new Error(name + ' is not in the page\'s folder.');
      return response.arrayBuffer();
    }, function () {
      throw new Error(name + ' cannot be fetched from the page\'s folder.');
    }).then(function (bytes) { return {name: name, bytes: new Uint8Array(bytes)}; });
  }

  function openLinked() {
    var link = /^#(exercise|open)=(.+)$/.exec(location.hash);
    if (!link) return Promise.resolve();
    var exercise = link[1] === 'exercise';
    var name = '';
    try { name = decodeURIComponent(link[2]); } catch (error) { name = link[2]; }
    if (!isPlainName(name) || !(exercise ? /\.exr$/i.test(name) : isMolecule(name))) {
      say('The link names no ' + (exercise ? 'exercise (NAME.EXR)' : 'molecule file (NAME.DAT)') +
          ' of the page\'s folder: ' + name);
      return Promise.resolve();
    }
    return fetchBeside(name).then(function (file) {
      if (!exercise) return [file];
      // The program tells what is wrong with an answer it cannot read.
      var answer = /^[ \t]*answer[ \t]*:[ \t]*(.*?)[ \t\r]*$/im.exec(new TextDecoder().decode(file.bytes));
      if (!answer || !isPlainName(answer[1])) return [file];
      return fetchBeside(answer[1]).then(function (got) { return [file, got]; },
          function () { return [file]; });
    }).then(function (files) {
      var taken = addFiles(files, files.length === 1 ? 'linked file' : 'linked files');
      if (exercise) FS.writeFile(DIR + '/' + LINKED_EXERCISE, name);
      return storeFiles().then(function () {
        if (taken.length < files.length) say('The files here were kept: ' + name + ' opens with them.');
        else if (!exercise) say(name + ' is in the folder: F R reads it.');
      });
    }).catch(function (error) { say(error.message); });
  }

  // --- The start: the directory is read back from the browser's storage
  // (a new one gets the example molecules) and made current before the
  // program runs.
  function openFiles() {
    FS.mkdir(DIR);
    addRunDependency('orbiteka-files');
    openDb().then(function (opened) {
      db = opened;
      return readAll();
    }).then(function (found) {
      found.forEach(function (file) {
        place(file.name, file.contents, file.timestamp, file.timestamp);
      });
    }, function () {
      db = null;
      say('This browser keeps no files for the page: they last until it is closed.');
    }).then(function () {
      if (folderFiles().length === 0) {
        exampleFiles().forEach(function (file) { FS.writeFile(DIR + '/' + file.name, file.bytes); });
      }
      // Without storage the line above says it for the files there now;
      // a notice names each file written later.
      if (!db) folderFiles().forEach(function (name) { unkept[name] = signature(name); });
      FS.chdir(DIR);
      listMolecules();
      if (window.BroadcastChannel) {
        channel = new BroadcastChannel('orbiteka-files');
        channel.onmessage = heard;
      }
      return openLinked();
    }).then(function () {
      var loading = element('loading');
      if (loading) loading.textContent = 'Starting the program\u2026';
      removeRunDependency('orbiteka-files');
    });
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
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('wheel', onWheel, {passive: false});
    window.addEventListener('resize', layout);
    element('upload').addEventListener('change', upload);
    element('download').addEventListener('click', download);
    element('examples').addEventListener('click', restoreExamples);
    element('again').addEventListener('click', restart);
    element('picture').addEventListener('click', askPicture);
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
      var storing = document.body.dataset.files === 'storing' || (db && filesChanged());
      if (!storing && (!unsaved || ended)) return;
      event.preventDefault();
      event.returnValue = '';
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible' && db) catchUp();
    });
    buildPad();
    showPad(isTouchDevice());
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
  Module.preRun.push(openFiles);

  return {
    show: show, nextKey: nextKey, quiet: quiet, breathe: breathe, filesChanged: filesChanged,
    storeFiles: storeFiles,
    notice: notice, savePicture: savePicture, ended: ended_,
    setUnsaved: function (yes) { unsaved = !!yes; },
    // The lesson panel's text (web/lesson_panel.js draws it), and its
    // buttons' keys.
    lessonPanel: function (text) { orbitekaLessonPanel.show(text); },
    press: give,
    // For the import panel (web/import_panel.js): the screen's rows as text
    // (empty while the program is not running), the names of the folder's
    // files, and a file put into the folder (the promise is kept once the
    // browser has stored it).
    screenText: function () { return ended ? '' : shownText; },
    folderNames: function () { return filesIn(DIR); },
    putFile: function (name, text) {
      FS.writeFile(DIR + '/' + name, text);
      return storeFiles();
    }
  };
})();
