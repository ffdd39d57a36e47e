// The lesson panel of the web page: the lesson of the tutorial the student
// follows, drawn in the page's side panel (under the notices) from the text
// the program hands over after each key (platform/backends/web/web_backend.cpp,
// WebBackend::show_panel): the lesson's title and text, its steps with the
// current one set apart and kept in view, ticked ones marked, and what the
// screen does not show yet. Its buttons press the panel's keys (F6 the
// lesson list, F7 and F8 the lesson before and after, Shift-F7 and
// Shift-F8 the step, Shift-F6 an exercise's answer) through the page's key
// queue, as the keyboard would; what they do is the program's. On a phone
// the panel folds away behind one button. emcc puts this script in front of
// page.js (--pre-js), which calls show() and gives the keys.
var orbitekaLessonPanel = (function () {
  'use strict';

  // The kinds of line, in the order of SidePanel::Style.
  var STYLES = ['heading', 'text', 'keys', 'current', 'done', 'quoted', 'missing', 'help'];
  // A window this narrow is a phone's: the panel starts folded.
  var PHONE = '(max-width: 600px)';
  var SHIFT = 4;  // as page_input.js numbers the modifiers
  // [id, label, key, modifiers, what it does]
  var BUTTONS = [
    ['lesson-list', 'Lessons', 'F6', 0, 'The lesson list (F6)'],
    ['lesson-previous', '\u25c0 Lesson', 'F7', 0, 'The lesson before (F7)'],
    ['lesson-next', 'Lesson \u25b6', 'F8', 0, 'The next lesson (F8)'],
    ['step-previous', '\u25c0 Step', 'F7', SHIFT, 'The step before (Shift-F7)'],
    ['step-next', 'Step \u25b6', 'F8', SHIFT, 'The next step (Shift-F8)'],
    ['lesson-answer', 'Answer', 'F6', SHIFT, 'Show or fold the answer (Shift-F6)']
  ];
  var CSS = [
    '#lesson { border-top: 1px solid #363; padding-top: .3em; }',
    '#lesson-tools { display: flex; flex-wrap: wrap; gap: .25em; margin: .3em 0; }',
    '#lesson-tools button { min-height: 36px; padding: .1em .4em; font-size: .85em; }',
    '#lesson-head { font-family: monospace; font-size: .85em; white-space: pre-wrap; }',
    '#lesson-head p { margin: 0; }',
    '#lesson-lines { max-height: 45vh; overflow-y: auto; font-family: monospace; ',
    '  font-size: .85em; white-space: pre-wrap; }',
    'body[data-layout="under"] #lesson-lines { max-height: 14em; }',
    '#lesson-lines p { margin: 0; min-height: 1.1em; }',
    '#lesson .heading { font-weight: bold; color: #fff; }',
    '#lesson .text, #lesson .help { color: #bbb; }',
    '#lesson .keys { color: #fff; }',
    '#lesson .current { color: #fff; background: #00a; font-weight: bold; }',
    '#lesson .done { color: #5f5; }',
    '#lesson .quoted { color: #5ff; }',
    '#lesson .missing { color: #ff5; font-weight: bold; }',
    '#lesson[data-folded="yes"] #lesson-body { display: none; }'
  ].join('\n');

  var root = null, head = null, lines = null;
  var focused = null;  // the line to keep in view

  function make(tag, attributes, text) {
    var made = document.createElement(tag);
    Object.keys(attributes).forEach(function (name) { made.setAttribute(name, attributes[name]); });
    if (text) made.textContent = text;
    return made;
  }

  // The panel's part of the page, made the first time the program shows it.
  function build() {
    var style = make('style', {});
    style.textContent = CSS;
    document.head.appendChild(style);
    root = make('section', {id: 'lesson', 'aria-label': 'Lesson'});
    var fold = make('button', {id: 'lesson-fold', type: 'button', 'aria-controls': 'lesson-body'},
        'Lesson');
    var body = make('div', {id: 'lesson-body'});
    var tools = make('div', {id: 'lesson-tools', role: 'group', 'aria-label': 'Lesson keys'});
    BUTTONS.forEach(function (button) {
      var made = make('button', {id: button[0], type: 'button', title: button[4],
                                 'aria-label': button[4]}, button[1]);
      // The focus stays where it was (the screen), as with the key pad.
      made.addEventListener('mousedown', function (event) { event.preventDefault(); });
      made.addEventListener('click', function () { orbitekaPage.press(button[2], button[3]); });
      tools.appendChild(made);
    });
    // The pinned lines (the lesson's title) stay above the lines that scroll.
    head = make('div', {id: 'lesson-head'});
    lines = make('div', {id: 'lesson-lines', role: 'region', 'aria-label': 'Lesson text',
                         'aria-live': 'off'});
    body.appendChild(tools);
    body.appendChild(head);
    body.appendChild(lines);
    root.appendChild(fold);
    root.appendChild(body);
    var folded = window.matchMedia && window.matchMedia(PHONE).matches;
    setFolded(folded);
    fold.addEventListener('click', function () {
      setFolded(root.dataset.folded !== 'yes');
      keepInView();
    });
    var notices = document.getElementById('notices');
    var side = document.getElementById('side');
    if (notices && notices.parentNode === side) {
      side.insertBefore(root, notices.nextSibling);
    } else {
      side.appendChild(root);
    }
  }

  function setFolded(folded) {
    root.dataset.folded = folded ? 'yes' : 'no';
    var fold = document.getElementById('lesson-fold') || root.querySelector('#lesson-fold');
    fold.setAttribute('aria-expanded', folded ? 'false' : 'true');
    fold.textContent = folded ? 'Lesson \u25be' : 'Lesson \u25b4';
  }

  // The current step a third of the way down, where the lesson is longer
  // than the room (nothing to do while the panel is folded).
  function keepInView() {
    if (!focused || root.dataset.folded === 'yes') return;
    lines.scrollTop = Math.max(0, focused.offsetTop - lines.offsetTop - lines.clientHeight / 3);
  }

  // The program's panel text: "FOCUS PINNED", then one line per panel
  // line, its kind's number, a blank and its text.
  function show(text) {
    if (!root) build();
    var rows = text.split('\n');
    var first = rows.shift().split(' ');
    var focus = Number(first[0]) || 0;
    var pinned = Number(first[1]) || 0;
    head.textContent = '';
    lines.textContent = '';
    focused = null;
    rows.forEach(function (row, index) {
      if (row === '' && index === rows.length - 1) return;
      var space = row.indexOf(' ');
      var kind = STYLES[Number(row.slice(0, space))] || 'text';
      var line = make('p', {'class': kind}, row.slice(space + 1));
      if (index === focus) focused = line;
      (index < pinned ? head : lines).appendChild(line);
    });
    keepInView();
  }

  return {show: show};
})();
