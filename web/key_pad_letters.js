// The key pad's alphabet page and its Quit key. The pad (page_input.js)
// holds the command letters, the digits and the named keys; this adds a
// second page of every letter A to Z, for file names, molecule names and
// element symbols without the device's keyboard, and a button that switches
// between the two pages. Q leaves the command page for the pad's last
// corner, away from A, and asks before it quits when the molecule is unsaved
// and the screen waits for a command (the Q key itself, typed, still quits
// at once, as the program has it). emcc puts this script in front of
// page_input.js (--pre-js), whose buildPad calls extend().
var orbitekaLetterPad = (function () {
  'use strict';

  var LETTERS = 'abcdefghijklmnopqrstuvwxyz';
  // The status line of the command prompt, as the screen's last row reads.
  var COMMAND_PROMPT = 'Enter Letter for Command';
  var ASK = 'The molecule is not saved. Quit anyway? (It is kept in LASTRUN.DAT.)';
  var CSS = [
    '#pad[data-page="commands"] .pad-letter { display: none; }',
    '#pad[data-page="letters"] button[data-key]:not(.pad-letter):not(.pad-shared) { display: none; }',
    // Q at the end of the pad's last row, its far corner from A.
    '#pad .pad-quit { order: 999; grid-column-end: -1; }',
    '#pad .pad-page { order: 998; }'
  ].join('\n');
  // The named keys the alphabet page keeps beside its letters.
  var SHARED = ['Enter', 'Backspace', ' ', 'Escape'];

  function button(key, label, className, aria) {
    var made = document.createElement('button');
    made.type = 'button';
    made.textContent = label;
    if (key !== null) made.dataset.key = key;
    if (className) made.className = className;
    if (aria) made.setAttribute('aria-label', aria);
    return made;
  }

  // Adds the alphabet page and the corner Q to the pad. give(key, modifiers)
  // hands a key to the program; unsaved() says whether the molecule differs
  // from the last one written or read; lastRow() is the screen's last row.
  function extend(pad, give, unsaved, lastRow) {
    var style = document.createElement('style');
    style.textContent = CSS;
    document.head.appendChild(style);
    pad.dataset.page = 'commands';
    var quit = pad.querySelector('button[data-key="q"]');
    if (quit) pad.removeChild(quit);
    SHARED.forEach(function (key) {
      var shared = pad.querySelector('button[data-key="' + key + '"]');
      if (shared) shared.classList.add('pad-shared');
    });
    // Q quits only after asking when the molecule is unsaved and the
    // screen waits for a command; at any other prompt it is a letter.
    function quitKey() {
      var atPrompt = lastRow().indexOf(COMMAND_PROMPT) >= 0;
      if (atPrompt && unsaved() && !window.confirm(ASK)) return;
      give('q', 0);
    }
    Array.from(LETTERS).forEach(function (letter) {
      // Q is no data-key button: the pad's own click handler passes it over.
      var made = button(letter === 'q' ? null : letter, letter.toUpperCase(), 'pad-letter');
      if (letter === 'q') made.addEventListener('click', quitKey);
      pad.appendChild(made);
    });
    var page = button(null, 'ABC', 'pad-page wide', 'Show the letters A to Z');
    page.id = 'pad-page';
    page.addEventListener('click', function () {
      var letters = pad.dataset.page !== 'letters';
      pad.dataset.page = letters ? 'letters' : 'commands';
      page.textContent = letters ? 'Commands' : 'ABC';
      page.setAttribute('aria-label', letters ? 'Show the command keys' : 'Show the letters A to Z');
    });
    pad.appendChild(page);
    var corner = button(null, 'Q', 'pad-quit', 'Q Quit');
    corner.id = 'pad-quit';
    var small = document.createElement('small');
    small.textContent = 'Quit';
    corner.appendChild(small);
    corner.addEventListener('click', quitKey);
    pad.appendChild(corner);
  }

  return {extend: extend};
})();
