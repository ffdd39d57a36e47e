// The web page's keys, pointer and key pad: the key presses of the canvas,
// the pad and the device's keyboard, and the mouse and fingers on the
// screen, queued for the program, which takes them one at a time
// (nextKey) and asks for quiet moments for its idle work (quiet, breathe);
// the "Save picture" button's request goes the same way. The program says
// when a finger's drag on the screen is its own (takeFingerDrags: in the
// orbital view), and the canvas then keeps it from the browser's panning.
// What a key or a pointer event means is the program's. From the page
// (page.js, which makes it) it needs say(text) for the panel's status
// line, unsaved() (the molecule differs from the last one written or
// read) and statusRow() (the screen's last row), which the pad's Quit key
// asks; the pad's alphabet page is web/key_pad_letters.js. emcc puts it
// in front of page.js (--pre-js), as orbitekaPageParts.input.
var orbitekaPageParts = orbitekaPageParts || {};
orbitekaPageParts.input = function (page) {
  'use strict';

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
  // The device keyboard's field keeps one blank, so that its Backspace
  // has something to delete.
  var TYPING_REST = ' ';
  // The key pad: [key, label, what it does], and the keys it sends.
  var PAD_KEYS = [
    ['a', 'A', 'Atom'], ['b', 'B', 'Bond'], ['h', 'H', 'Hybrid'], ['i', 'I', 'Ionize'],
    ['g', 'G', 'Group'], ['c', 'C', 'Clear'], ['v', 'V', 'View'], ['m', 'M', 'Move'],
    ['f', 'F', 'Files'], ['s', 'S', 'Setup'], ['d', 'D', 'List'], ['e', 'E', 'Expand'],
    ['n', 'N', 'Normal'], ['r', 'R', 'Read'], ['w', 'W', 'Write'], ['k', 'K', 'Check'],
    ['?', '?', 'Hint'], ['x', 'X', 'Exercise'], ['q', 'Q', 'Quit'],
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

  // The canvas's touch-action while a finger's drag is the program's: a
  // pinch still zooms the page where the browser tells a pinch from a drag
  // (not every one knows "pinch-zoom": there the canvas takes every touch).
  var TAKEN_TOUCH = window.CSS && CSS.supports && CSS.supports('touch-action', 'pinch-zoom')
      ? 'pinch-zoom' : 'none';

  var canvas = null;
  // Whether a finger's drag on the screen is the program's (in the orbital
  // view it turns the molecule or points a bond), else the browser's.
  var fingerDrags = false;
  var fingerAt = null;  // the PC pixel the finger touches, while it is down
  var keys = [];      // key presses not yet read: {key, modifiers}
  var wake = null;    // resumes the program waiting for a key
  var calm = null;    // resumes the program waiting for a quiet moment
  var idle = false;   // the program does idle work, which a key stops
  var ended = false;  // the program has ended: no key is taken until it starts again
  var typingSeen = TYPING_REST;
  var wheelTurn = 0;      // the wheel's turn not yet given as a step

  function element(id) { return document.getElementById(id); }
  function say(text) { page.say(text); }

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
  // one of another atom bonds them, and any other drag, with the mouse or
  // a finger, turns the molecule. Only the first finger on the screen
  // points: a second one is the browser's pinch.

  // The PC screen's pixel under a pointer event (the canvas holds the
  // screen's pixels, shown stretched to its CSS box); off the screen null,
  // or with `nearest` the screen's pixel nearest to it.
  function screenPixel(event, nearest) {
    var box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    var x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    var y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) {
      if (!nearest) return null;
      x = Math.min(Math.max(x, 0), canvas.width - 1);
      y = Math.min(Math.max(y, 0), canvas.height - 1);
    }
    return {x: x, y: y};
  }

  // With `nearest`, an event off the screen is given at the screen's edge
  // nearest to it, which is outside the work window.
  function givePointer(action, event, nearest) {
    var at = screenPixel(event, nearest);
    if (!at || ended) return;
    // Moves pile up while the program works: only the latest one counts.
    var last = keys[keys.length - 1];
    if ((action === 'move' || action === 'drag') && last && last.modifiers === POINTER &&
        last.key.startsWith(action + ' ')) {
      keys.pop();
    }
    give(action + ' ' + at.x + ' ' + at.y, POINTER);
  }

  // The screen keeps the pointer that came down on it until it is let go
  // (a finger always is kept), so that a drag ends where it ends.
  function onPointerDown(event) {
    canvas.focus();
    if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0)) return;
    if (event.pointerType === 'touch') fingerAt = screenPixel(event);
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {
      // A pointer already gone: its release comes as it will.
    }
    givePointer('click', event);
  }

  // The button let go, or the finger lifted, where the drag ends: off the
  // screen, at its nearest edge, so that a drag from an orbital lifted
  // there makes no bond and leaves no orbital picked for the next tap.
  function onPointerUp(event) {
    if (!event.isPrimary || (event.pointerType === 'mouse' && event.button !== 0)) return;
    if (event.pointerType === 'touch') fingerAt = null;
    givePointer('release', event, true);
  }

  // A mouse or pen hovers, or drags with its button held. A finger has no
  // hover: its moves are drags where they are the program's; elsewhere the
  // browser pans and zooms the page with them.
  function onPointerMove(event) {
    if (!event.isPrimary) return;
    if (event.pointerType === 'touch') {
      if (!fingerDrags) return;
      fingerAt = screenPixel(event) || fingerAt;
      givePointer('drag', event);
      return;
    }
    givePointer((event.buttons & 1) ? 'drag' : 'move', event);
  }

  // The browser took the finger over (a pinch began): the drag ends where
  // the finger last was on the screen.
  function onPointerCancel(event) {
    if (!event.isPrimary || event.pointerType !== 'touch' || !fingerAt || ended) return;
    give('release ' + fingerAt.x + ' ' + fingerAt.y, POINTER);
    fingerAt = null;
  }

  // The program says whose a finger's drag on the screen is. The browser
  // reads the canvas's touch-action as a finger comes down, so a drag the
  // program takes never pans the page.
  function takeFingerDrags(yes) {
    fingerDrags = yes;
    if (canvas) canvas.style.touchAction = yes ? TAKEN_TOUCH : '';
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
    orbitekaLetterPad.extend(pad, give, page.unsaved, page.statusRow);
  }

  function isTouchDevice() {
    return (navigator.maxTouchPoints || 0) > 0 ||
        (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }

  function askPicture() {
    if (ended || (!wake && !calm && !idle)) {
      say(ended ? 'The program has ended: start it again for a picture.'
          : 'The program is busy: try again in a moment.');
      return;
    }
    give('', PICTURE);
  }

  // The canvas's keys, pointer and wheel.
  function attach(screen) {
    canvas = screen;
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerCancel);
    canvas.addEventListener('wheel', onWheel, {passive: false});
  }

  return {
    attach: attach, buildPad: buildPad, isTouchDevice: isTouchDevice, give: give,
    nextKey: nextKey, quiet: quiet, breathe: breathe, running: running, askPicture: askPicture,
    takeFingerDrags: takeFingerDrags,
    hasEnded: function () { return ended; },
    // The program has ended: the keys not yet read are dropped, and none
    // is taken until it starts again.
    end: function () {
      ended = true;
      keys = [];
      wake = null;
    },
    startAgain: function () { ended = false; }
  };
};
