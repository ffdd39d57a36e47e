// The web page in headless Chromium: the program on the page draws the same
// pictures as orbiteka-script for the same keys, keeps its files in the
// browser over a reload and beside other tabs, reads an uploaded file and
// asks before one replaces another, ends with a button that starts it
// again, works opened as a local file with nothing fetched from anywhere
// else, is worked by touch with its key pad and by keyboard alone, shows
// its text to assistive technology, saves the picture orbiteka-convert
// draws, shows the program's notices (a broken file's names the line), and
// takes the mouse and taps on the screen as the program's pointer events.
// A link opens an exercise of a class pack beside the page, which K checks.
// Left idle, it keeps its program as it was, and a key pressed during its idle work goes to the
// program at once. It reads a chain of 10,000 atoms as orbiteka-script does and tells how
// long R takes.
//
//   node tests/web/page_test.mjs WEB_BUILD ORBITEKA_SCRIPT [ORBITEKA_CONVERT [ORBITEKA_SCALE_BENCH]]
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {
  canvasEquals, canvasPicture, differingPixels, filesStored, fingerDrag, launch, openPage, pageFiles,
  readPng, screenPoint, scriptPicture, serve, settled, tapKeys, typeKeys, writePng,
} from './page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const webBuild = path.resolve(process.argv[2] || 'build-web');
const script = path.resolve(process.argv[3] || 'build/orbiteka-script');
const convert = process.argv[4] ? path.resolve(process.argv[4]) : null;
const scaleBench = process.argv[5] ? path.resolve(process.argv[5]) : null;
const methaneKeys = fs.readFileSync(path.join(source, 'tests/data/methane.keys'), 'utf8');

let server;
let browser;
let work;  // a folder per step, for orbiteka-script and the pictures of a failure

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'orbiteka-web-'));
  server = await serve(webBuild);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work && !process.exitCode) fs.rmSync(work, {recursive: true, force: true});
});

// A folder holding the files given (name -> bytes).
function folderWith(name, files) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder, {recursive: true});
  for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), bytes);
  return folder;
}

function exampleMolecules() {
  const files = {};
  for (const name of fs.readdirSync(path.join(source, 'molecules'))) {
    if (name.endsWith('.DAT')) files[name] = fs.readFileSync(path.join(source, 'molecules', name));
  }
  return files;
}

// The canvas shows what orbiteka-script shows for the same keys in a folder
// with the same files as the page's; the script's screen text is returned.
async function assertSamePicture(page, keys, folder, what) {
  const want = scriptPicture(script, keys, folder);
  const {equal, got} = await canvasEquals(page, want.picture);
  if (!equal) {
    writePng(got, path.join(work, `${what}-ACTUAL.png`));
    writePng(want.picture, path.join(work, `${what}-EXPECTED.png`));
    process.exitCode = 1;
  }
  assert.ok(equal, `${what}: the canvas differs from orbiteka-script's picture (pictures in ${work})`);
  return want.text;
}

// Every request of the page went to its own folder: nothing from the network.
function assertOnlyOwnFiles(page, base) {
  const foreign = page.requests.filter((url) => !url.startsWith(base) && !url.startsWith('data:'));
  assert.deepEqual(foreign, [], 'the page fetched files from elsewhere');
  assert.deepEqual(page.errors, [], 'the page had script errors');
}

test('the methane key script draws the picture orbiteka-script draws and writes the same TEMP.DAT', async () => {
  const page = await openPage(browser, server.url);
  await typeKeys(page, methaneKeys);
  const folder = folderWith('methane', exampleMolecules());
  await assertSamePicture(page, methaneKeys, folder, 'methane');
  const files = await pageFiles(page);
  assert.ok(files['TEMP.DAT'], 'W wrote no TEMP.DAT in the page');
  assert.ok(files['TEMP.DAT'].equals(fs.readFileSync(path.join(folder, 'TEMP.DAT'))),
      'the page wrote another TEMP.DAT than orbiteka-script');

  // The file outlives the page: after a reload R reads the same molecule.
  await filesStored(page);
  await page.reload();
  await settled(page);
  await typeKeys(page, '4rd');
  const text = await assertSamePicture(page, '4rd', folder, 'methane-read-back');
  assert.match(text, /\bC\b/, 'the listing after R shows no carbon');
  assertOnlyOwnFiles(page, server.url);
  await page.close();
});

test('an uploaded .DAT file is kept over a reload and read through the files menu', async () => {
  const page = await openPage(browser, server.url);
  const upload = path.join(work, 'SALT.DAT');
  fs.copyFileSync(path.join(source, 'molecules', 'NACL.DAT'), upload);
  const input = await page.$('#upload');
  await input.uploadFile(upload);
  await page.waitForFunction(() => [...document.querySelectorAll('#files option')]
      .some((option) => option.value === 'SALT.DAT'));
  await filesStored(page);
  await page.reload();
  await settled(page);
  const files = await pageFiles(page);
  assert.ok(files['SALT.DAT'], 'the uploaded file is gone after a reload');
  assert.ok(files['SALT.DAT'].equals(fs.readFileSync(upload)), 'the uploaded file differs');

  // The files menu lists the folder's .DAT files sorted; Down moves to SALT.DAT.
  const names = Object.keys(files).filter((name) => /\.dat$/i.test(name))
      .sort((a, b) => a.toLowerCase().localeCompare(b.toLowerCase()));
  const keys = '3fr' + '<down>'.repeat(names.indexOf('SALT.DAT')) + '<cr>';
  await typeKeys(page, keys);
  const folder = folderWith('upload', files);
  const text = await assertSamePicture(page, keys, folder, 'upload');
  assert.match(text, /Sodium chloride/, 'the molecule read is not the uploaded one');
  assertOnlyOwnFiles(page, server.url);
  await page.close();
});

test('F1 shows the help, Ctrl-C and Q end the program with a line that says how to start again', async () => {
  const page = await openPage(browser, server.url);
  const folder = folderWith('keys', exampleMolecules());
  // Every key press the canvas takes is kept from the browser (F1 would
  // open the browser's help).
  await page.evaluate(() => {
    window.keyPresses = [];
    document.addEventListener('keydown', (event) => window.keyPresses.push(event), true);
  });
  await typeKeys(page, '4<f1>');
  await assertSamePicture(page, '4<f1>', folder, 'help');
  assert.deepEqual(await page.evaluate(() => window.keyPresses.map((e) => [e.key, e.defaultPrevented])),
      [['4', true], ['F1', true]]);

  const endedLine = () => page.$eval('#ended', (box) => (box.hidden ? '' : box.querySelector('p').textContent));
  await page.reload();
  await settled(page);
  await typeKeys(page, '4<break>');
  await assertSamePicture(page, '4<break>', folder, 'interrupted');
  assert.equal(await endedLine(), 'The program has ended.');

  await page.reload();
  await settled(page);
  assert.equal(await endedLine(), '');
  await typeKeys(page, '4q');
  assert.equal(await page.evaluate(() => document.body.dataset.program), 'ended');
  assert.equal(await endedLine(), 'The program has ended.');
  await page.close();
});

test('opened as a local file the page runs, at 4:3 and sharp, fetching nothing else', async () => {
  const base = pathToFileURL(webBuild).href + '/';
  const page = await openPage(browser, base + 'index.html', {width: 1000, height: 700});
  await typeKeys(page, '3');
  await assertSamePicture(page, '3', folderWith('local', exampleMolecules()), 'local-file');
  const shown = await page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    // The room inside the area's padding, which keeps the focus ring in sight.
    const area = document.getElementById('area');
    const style = getComputedStyle(area);
    const room = area.getBoundingClientRect();
    return {width: box.width, height: box.height,
      areaWidth: room.width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
      areaHeight: room.height - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
      rendering: getComputedStyle(canvas).imageRendering};
  });
  assert.ok(Math.abs(shown.width * 3 - shown.height * 4) <= 4, `not 4:3: ${JSON.stringify(shown)}`);
  assert.ok(shown.width <= shown.areaWidth && shown.height <= shown.areaHeight, 'larger than its room');
  assert.ok(shown.width >= shown.areaWidth - 1 || shown.height >= shown.areaHeight - 1,
      `does not fill its room: ${JSON.stringify(shown)}`);
  assert.equal(shown.rendering, 'pixelated');
  assertOnlyOwnFiles(page, base);
  await page.close();
});

// The names in the side panel's file list.
function listedFiles(page) {
  return page.$$eval('#files option', (options) => options.map((option) => option.value));
}

test('tabs keep each other\'s files, a third lists both, and a reload right after a save keeps it', async () => {
  // Both tabs are open before either saves: each stores only what it wrote.
  const first = await openPage(browser, server.url);
  const second = await openPage(browser, server.url);
  await first.bringToFront();
  await typeKeys(first, '4fwTABA<cr>a<cr>');
  await second.bringToFront();
  await typeKeys(second, '4fwTABB<cr>b<cr>');
  // The first tab hears of the second's file.
  await first.bringToFront();
  await first.waitForFunction(() => [...document.querySelectorAll('#files option')]
      .some((option) => option.value === 'TABB.DAT'), {polling: 50});
  // The program lists it too: the files menu's picker shows both.
  await typeKeys(first, 'fr');
  assert.match(await first.$eval('#rows', (rows) => rows.textContent), /TABA[\s\S]*TABB/);
  await first.close();

  // A reload a millisecond after the save keeps the file.
  await second.bringToFront();
  await typeKeys(second, 'fwQUICK<cr>q<cr>');
  await new Promise((resolve) => setTimeout(resolve, 1));
  await second.reload();
  await settled(second);
  const want = folderWith('quick', exampleMolecules());
  scriptPicture(script, '4fwQUICK<cr>q<cr>', want);
  const files = await pageFiles(second);
  assert.ok(files['QUICK.DAT'], 'the file saved just before the reload is gone');
  assert.ok(files['QUICK.DAT'].equals(fs.readFileSync(path.join(want, 'QUICK.DAT'))));
  await second.close();

  const third = await openPage(browser, server.url);
  const listed = await listedFiles(third);
  for (const name of ['TABA.DAT', 'TABB.DAT', 'QUICK.DAT']) assert.ok(listed.includes(name), name);
  await third.close();
});

test('upload and restore ask before they replace a file that differs, and keep it when told', async () => {
  const page = await openPage(browser, server.url);
  const asked = [];
  let answer = false;
  page.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await (answer ? dialog.accept() : dialog.dismiss());
  });
  const before = (await pageFiles(page))['WATER.DAT'];
  assert.ok(before, 'no WATER.DAT among the examples');
  const changed = path.join(work, 'WATER.DAT');
  fs.writeFileSync(changed, Buffer.concat([before, Buffer.from('\r\n')]));
  const same = path.join(work, 'NACL.DAT');
  fs.copyFileSync(path.join(source, 'molecules', 'NACL.DAT'), same);

  // The same content replaces without a word; another is kept when refused.
  await (await page.$('#upload')).uploadFile(same, changed);
  await page.waitForFunction(() => /kept/.test(document.getElementById('status').textContent));
  assert.equal(asked.length, 1);
  assert.match(asked[0], /WATER\.DAT/);
  assert.doesNotMatch(asked[0], /NACL/);
  assert.ok((await pageFiles(page))['WATER.DAT'].equals(before), 'a refused upload replaced the file');

  answer = true;
  await (await page.$('#upload')).uploadFile(changed);
  await page.waitForFunction(() => /Uploaded WATER/.test(document.getElementById('status').textContent));
  assert.equal(asked.length, 2);
  assert.ok((await pageFiles(page))['WATER.DAT'].equals(fs.readFileSync(changed)));

  // Restore asks for the changed example alone.
  answer = false;
  await page.click('#examples');
  await page.waitForFunction(() => /changed/.test(document.getElementById('status').textContent));
  assert.equal(asked.length, 3);
  assert.match(asked[2], /^Replace WATER\.DAT with/);
  assert.ok((await pageFiles(page))['WATER.DAT'].equals(fs.readFileSync(changed)));
  answer = true;
  await page.click('#examples');
  await page.waitForFunction(() => /are back\.$/.test(document.getElementById('status').textContent));
  assert.ok((await pageFiles(page))['WATER.DAT'].equals(before));
  await filesStored(page);
  await page.close();
});

test('on a tablet methane is built with the key pad and the device keyboard alone', async () => {
  const tablet = {width: 768, height: 1024, hasTouch: true, isMobile: true};
  const page = await openPage(browser, server.url, tablet);
  assert.equal(await page.$eval('#pad', (pad) => pad.hidden), false, 'no key pad on a touch screen');
  // The element symbol comes from the device's keyboard, whose keys are
  // "Unidentified": a mistyped letter, taken back, then the carbon.
  await tapKeys(page, '3a');
  await page.tap('#keyboard');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await page.evaluate(() => {
    const field = document.getElementById('typing');
    const type = (value, inputType) => {
      field.dispatchEvent(new KeyboardEvent('keydown', {key: 'Unidentified', keyCode: 229, bubbles: true}));
      field.value = value;
      field.dispatchEvent(new InputEvent('input', {inputType, bubbles: true}));
    };
    type(field.value + 'x', 'insertText');
    type('', 'deleteContentBackward');
    type(field.value + 'c', 'insertText');
  });
  const rest = fs.readFileSync(path.join(source, 'tests/data/methane.keys'), 'utf8')
      .replace(/\s+/g, '').slice('4ac'.length);
  await tapKeys(page, rest);
  const keys = '3ax<bs>c' + rest;
  const folder = folderWith('tablet', exampleMolecules());
  await assertSamePicture(page, keys, folder, 'tablet');
  assert.ok((await pageFiles(page))['TEMP.DAT'].equals(fs.readFileSync(path.join(folder, 'TEMP.DAT'))),
      'the key pad wrote another TEMP.DAT');
  assertOnlyOwnFiles(page, server.url);
  await page.close();
});

test('Tab leaves the screen and reaches every button with a visible focus ring; Esc stays the program\'s', async () => {
  const page = await openPage(browser, server.url, {width: 1366, height: 768});
  await typeKeys(page, '3');
  await page.click('#pad-switch');  // the key pad on request: its keys are reached too
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Esc left the screen');

  const reached = new Set();
  for (let i = 0; i < 80; ++i) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(() => {
      const active = document.activeElement;
      return active.id || active.dataset.key || active.textContent;
    });
    if (at === 'screen') break;
    reached.add(at);
  }
  const buttons = await page.$$eval('#side button, #side select, #side input[type=file]',
      (all) => all.filter((b) => b.offsetParent !== null && !b.disabled).map((b) => b.id || b.dataset.key));
  for (const button of buttons) assert.ok(reached.has(button), `Tab never reaches ${button}`);
  // Shift-Tab from the first button goes back to the screen.
  await page.focus('#side button');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // The program saw none of the Tabs: the screen is the first one's.
  await assertSamePicture(page, '3', folderWith('tabs', exampleMolecules()), 'tabs');

  // The focus ring: a button looks other focused by keyboard than not.
  // The panel (with the lesson in it) may be taller than the window: the
  // button is brought into view first, so that focusing does not scroll.
  const box = await page.$eval('#picture', (button) => {
    button.scrollIntoView({block: 'center'});
    const r = button.getBoundingClientRect();
    return {x: r.x - 6, y: r.y - 6, width: r.width + 12, height: r.height + 12};
  });
  const shot = async () => {
    const file = path.join(work, 'ring.png');
    await page.screenshot({path: file, clip: box});
    return readPng(file);
  };
  await page.evaluate(() => document.activeElement.blur());
  const plain = await shot();
  await page.focus('#fullscreen');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture');
  const focused = await shot();
  const changed = differingPixels(plain, focused);
  assert.ok(changed > 2 * (box.width + box.height), `the focus ring is not to be seen (${changed} pixels)`);
  await page.close();
});

test('the screen\'s 25 rows and its status line are in the accessibility tree', async () => {
  const page = await openPage(browser, server.url);
  await typeKeys(page, '3aNa<cr><cr>');
  const text = scriptPicture(script, '3aNa<cr><cr>', folderWith('access', exampleMolecules())).text;
  const names = [];
  const walk = (node) => {
    if (node.name) names.push(node.name);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot({interestingOnly: false}));
  const all = names.join('\n');
  const rows = text.split('\n').slice(0, 25);
  assert.equal(rows.length, 25);
  for (const row of rows) if (row.trim()) assert.ok(all.includes(row.trim()), `not in the tree: ${row}`);
  const status = await page.$eval('#status-line', (line) => [line.textContent, line.getAttribute('aria-live')]);
  assert.deepEqual(status, [rows[24].trim(), 'polite']);
  await page.close();
});

// The program's idle work (reading an example in a program of its own, so
// that the browser has that code ready) happens out of sight: after it, the
// screen, the folder and where the program writes are as they were.
test('the page left idle keeps its program as it was: the same screen, folder and writes', async () => {
  const page = await openPage(browser, server.url);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await settled(page);
  assert.deepEqual(await page.evaluate(() => [FS.cwd(), FS.analyzePath('/warm-up').exists]),
      ['/orbiteka', false]);
  const folder = folderWith('idle', exampleMolecules());
  await assertSamePicture(page, '', folder, 'idle-first-screen');
  await typeKeys(page, methaneKeys);
  await assertSamePicture(page, methaneKeys, folder, 'idle-methane');
  const files = await pageFiles(page);
  assert.ok(files['TEMP.DAT'].equals(fs.readFileSync(path.join(folder, 'TEMP.DAT'))),
      'after the idle work the page wrote another TEMP.DAT than orbiteka-script');
  await page.evaluate(() => {
    FS.unlink('/orbiteka/TEMP.DAT');
    return orbitekaPage.storeFiles();
  });
  await page.close();
});

// The idle work takes a breath now and then: a key pressed meanwhile stops
// it and goes to the user's program, which is as it was; the page can save
// a picture meanwhile too.
test('a key pressed during the idle work goes to the program at once, which is as it was', async () => {
  const page = await openPage(browser, server.url);
  // The idle work's program at work in its own folder.
  await page.waitForFunction(() => FS.analyzePath('/warm-up').exists, {timeout: 20000, polling: 5});
  const folder = folderWith('idle-stopped', exampleMolecules());
  await typeKeys(page, methaneKeys);
  await assertSamePicture(page, methaneKeys, folder, 'idle-stopped-methane');
  assert.equal(await page.evaluate(() => FS.cwd()), '/orbiteka');
  const files = await pageFiles(page);
  assert.ok(files['TEMP.DAT'].equals(fs.readFileSync(path.join(folder, 'TEMP.DAT'))),
      'after the idle work stopped the page wrote another TEMP.DAT than orbiteka-script');
  // Left idle again, the idle work runs to its end and leaves no trace.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await settled(page);
  assert.deepEqual(await page.evaluate(() => [FS.cwd(), FS.analyzePath('/warm-up').exists]),
      ['/orbiteka', false]);
  await assertSamePicture(page, methaneKeys, folder, 'idle-stopped-after');
  await page.evaluate(() => {
    FS.unlink('/orbiteka/TEMP.DAT');
    return orbitekaPage.storeFiles();
  });
  await page.close();
});

test('Enter at the first screen ends the program, and "Start again" brings the monitor menu back with the files kept', async () => {
  const page = await openPage(browser, server.url);
  await typeKeys(page, '4fwKEEP<cr>k<cr>q');
  await page.click('#again');
  await settled(page);
  await typeKeys(page, '<cr>');
  assert.equal(await page.evaluate(() => document.body.dataset.program), 'ended');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await page.keyboard.press('Enter');  // the button has the focus
  await settled(page);
  assert.equal(await page.$eval('#ended', (box) => box.hidden), true);
  await assertSamePicture(page, '', folderWith('again', exampleMolecules()), 'start-again');
  assert.ok((await pageFiles(page))['KEEP.DAT'], 'the folder lost its file');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('"Save picture" downloads the work window as orbiteka-convert draws it', {skip: !convert}, async () => {
  const page = await openPage(browser, server.url);
  await page.evaluate(() => {
    HTMLAnchorElement.prototype.click = function () {
      window.savedName = this.download;
      fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => {
        let text = '';
        for (const byte of new Uint8Array(bytes)) text += String.fromCharCode(byte);
        window.saved = btoa(text);
      });
    };
  });
  await typeKeys(page, methaneKeys.replace(/\s+/g, '').replace(/^4/, '3') + 'v');
  await page.click('#picture');
  await page.waitForFunction(() => window.saved, {timeout: 10000});
  const saved = path.join(work, 'saved.png');
  fs.writeFileSync(saved, Buffer.from(await page.evaluate(() => window.saved), 'base64'));
  // A molecule without a name gives the program's.
  assert.equal(await page.evaluate(() => window.savedName), 'orbiteka.png');
  const folder = folderWith('picture', await pageFiles(page));
  execFileSync(convert, ['TEMP.DAT', 'want.png', '--monitor', '3', '--as-shown'], {cwd: folder});
  const want = readPng(path.join(folder, 'want.png'));
  const got = readPng(saved);
  assert.equal(differingPixels(got, want), 0,
      `the saved picture differs from orbiteka-convert's (${saved}, ${folder}/want.png)`);
  // Named, the molecule names its picture as its file: Sodium chloride's
  // is SODIUM_CHLORIDE.png.
  await page.evaluate(() => { window.saved = undefined; });
  await typeKeys(page, 'fwNACL<cr>Sodium<sp>chloride<cr>v');
  await page.click('#picture');
  await page.waitForFunction(() => window.saved, {timeout: 10000});
  assert.equal(await page.evaluate(() => window.savedName), 'SODIUM_CHLORIDE.png');
  await page.close();
});

test('the program\'s notices are shown in the panel: a save, an undone bond, a refused bond', async () => {
  const page = await openPage(browser, server.url);
  const notices = () => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
  await typeKeys(page, '4w');
  assert.deepEqual(await notices(), ['Saved TEMP.DAT']);
  // Ctrl-Z undoes the bond B made: the screen is the one the same keys give.
  const keys = '4wah<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr><^z>';
  await typeKeys(page, keys.slice(2));
  const folder = folderWith('notices', exampleMolecules());
  await assertSamePicture(page, keys, folder, 'undone-bond');
  assert.equal((await notices()).at(-1), 'Undone: Bond 1-2 (Ctrl-Y redoes)');
  await typeKeys(page, 'b1<cr>1<cr>');
  // The page shows what orbiteka-script prints after the rows, and says it aloud.
  const printed = execFileSync(script, ['--notices', keys + 'b1<cr>1<cr>'], {cwd: folder, encoding: 'utf8'})
      .split('\n').slice(25).filter((line) => line);
  assert.deepEqual(await notices(), printed.slice(-3));
  assert.equal(printed.at(-1), 'An atom cannot bond to itself');
  assert.deepEqual(await page.$eval('#notices', (log) => [log.getAttribute('role'), log.getAttribute('aria-live')]),
      ['log', 'polite']);
  await page.close();
});

// A class pack beside the page's two files: a link opens its exercise, K
// checks a wrong molecule (with the hint) and a right one; links to what
// is not there or outside the folder only say so.
test('an exercise opened from a link is checked with K, a hint for a wrong molecule', async () => {
  const pack = folderWith('pack', {
    'index.html': fs.readFileSync(path.join(webBuild, 'index.html')),
    'orbiteka.js': fs.readFileSync(path.join(webBuild, 'orbiteka.js')),
    'WATERP.EXR': fs.readFileSync(path.join(source, 'exercises/WATERP.EXR')),
    'WATERP.DAT': fs.readFileSync(path.join(source, 'exercises/WATERP.DAT')),
    'LOST.EXR': 'title: Lost\nanswer: GONE.DAT\n',
  });
  const packServer = await serve(pack);
  try {
    const page = await openPage(browser, packServer.url + '#exercise=WATERP.EXR');
    const notices = () => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
    // Once the monitor is chosen the task is told (the panel keeps the last
    // three notices, and the lesson panel may tell one of its own after it).
    await typeKeys(page, '3');
    const told = await notices();
    const key = told.indexOf('K checks the molecule against the answer');
    assert.ok(key > 0, told.join(' | '));
    assert.equal(told[key - 1], 'a hybrid. Then turn the molecule 90 degrees about the Y axis (M, Y).');
    const stored = await pageFiles(page);
    assert.ok('WATERP.EXR' in stored && 'WATERP.DAT' in stored, Object.keys(stored).join(' '));
    // A touch screen's key pad has the check too.
    assert.equal(await page.$eval('#pad button[data-key="k"]', (key) => key.getAttribute('aria-label')),
        'K Check');
    await typeKeys(page, 'ao<cr>h<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>k');
    assert.deepEqual(await notices(), [
      'Hint: Oxygen\'s two half-filled p orbitals are 90 degrees apart.',
      'Hint: The 2s orbital and one 2p orbital keep their electron pairs.',
      'Not yet: an O-H bond of the answer is missing',
    ]);
    // The hint key names the next step towards the answer.
    await typeKeys(page, '?');
    assert.equal((await notices()).at(-1), 'next: a sigma bond between atoms 1 and 3, 2p(z) with 1s (B)');
    await typeKeys(page, 'b1<cr>3<cr><cr>1<cr>my90<cr>k');
    assert.deepEqual((await notices()).slice(-2), [
      'H-O-H 90.0 degrees here, 104.5 in water; O-H 1.075 angstrom here, 0.958 (experiment)',
      'All right: atoms, bonds, charges, hybrids, lone-pairs, geometry',
    ]);
    await filesStored(page);
    await page.close();

    // The pack's exercise changed since: the link asks before it replaces
    // the browser's copy, and keeps it when told.
    fs.appendFileSync(path.join(pack, 'WATERP.EXR'), 'hint: One more hint.\n');
    const asking = await browser.newPage();
    const asked = [];
    asking.on('dialog', async (dialog) => {
      asked.push(dialog.message());
      await dialog.dismiss();
    });
    await asking.goto(packServer.url + '#exercise=WATERP.EXR');
    await settled(asking);
    assert.equal(asked.length, 1);
    assert.match(asked[0], /^Replace WATERP\.EXR with the linked files\?/);
    assert.equal(await asking.$eval('#status', (line) => line.textContent),
        'The files here were kept: WATERP.EXR opens with them.');
    await asking.close();
    for (const [hash, said] of [
      ['#exercise=../x.EXR', 'The link names no exercise (NAME.EXR) of the page\'s folder: ../x.EXR'],
      ['#exercise=a%3Ab.EXR', 'The link names no exercise (NAME.EXR) of the page\'s folder: a:b.EXR'],
      ['#exercise=GONE.EXR', 'GONE.EXR is not in the page\'s folder.'],
      ['#open=x.EXR', 'The link names no molecule file (NAME.DAT) of the page\'s folder: x.EXR'],
    ]) {
      const other = await openPage(browser, packServer.url + hash);
      assert.equal(await other.$eval('#status', (line) => line.textContent), said, hash);
      await typeKeys(other, '3k');
      assert.equal((await other.$$eval('#notices p', (lines) => lines.map((l) => l.textContent))).at(-1),
          'No exercise is open: X opens one of this folder\'s', hash);
      await other.close();
    }
    // An exercise whose answer is not there: the program says so and starts.
    const lost = await openPage(browser, packServer.url + '#exercise=LOST.EXR');
    assert.deepEqual(await lost.$$eval('#notices p', (lines) => lines.map((l) => l.textContent)),
        ['LOST.EXR: the answer GONE.DAT is not there']);
    await lost.close();
  } finally {
    packServer.close();
  }
});

// On a tablet the key pad alone reaches an exercise's hint and check: ? and
// K tapped after a link opened the exercise give the notices the program
// gives for the same keys, and X, which opens another, is on the pad too.
test('tablet: the key pad taps the hint and the check of an exercise opened from a link', async () => {
  const files = {
    'WATERP.EXR': fs.readFileSync(path.join(source, 'exercises/WATERP.EXR')),
    'WATERP.DAT': fs.readFileSync(path.join(source, 'exercises/WATERP.DAT')),
  };
  const pack = folderWith('pad-pack', {
    'index.html': fs.readFileSync(path.join(webBuild, 'index.html')),
    'orbiteka.js': fs.readFileSync(path.join(webBuild, 'orbiteka.js')),
    ...files,
  });
  const folder = folderWith('pad-exercise', files);
  const packServer = await serve(pack);
  try {
    const page = await openPage(browser, packServer.url + '#exercise=WATERP.EXR',
        {width: 768, height: 1024, hasTouch: true, isMobile: true});
    const notices = () => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
    for (const [key, label] of [['?', '? Hint'], ['k', 'K Check'], ['x', 'X Exercise']]) {
      assert.equal(await page.$eval(`#pad button[data-key="${key}"]`, (button) => button.getAttribute('aria-label')),
          label);
    }
    // What orbiteka-script prints after the rows for the same keys.
    const printed = (keys) => execFileSync(script, ['--notices', '--exercise', 'WATERP.EXR', keys],
        {cwd: folder, encoding: 'utf8'}).split('\n').slice(25).filter((line) => line);
    await tapKeys(page, '3?');
    assert.equal((await notices()).at(-1),
        'next: the atoms: A, then O, H, H, each with Enter, and Enter once more');
    await typeKeys(page, 'ao<cr>h<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>');
    await tapKeys(page, '?');
    const hint = printed('3?ao<cr>h<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>?').at(-1);
    assert.match(hint, /^next: a sigma bond between atoms 1 and 3/);
    assert.equal((await notices()).at(-1), hint);
    await tapKeys(page, 'k');
    const checked = printed('3?ao<cr>h<cr>h<cr><cr>b1<cr>2<cr><cr>1<cr>?k');
    assert.equal(checked.at(-1), 'Not yet: an O-H bond of the answer is missing');
    assert.deepEqual(await notices(), checked.slice(-3));
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    packServer.close();
  }
});

test('leaving the page with a molecule changed since it was written asks first', async () => {
  const page = await openPage(browser, server.url);
  const asked = [];
  page.on('dialog', async (dialog) => {
    asked.push(dialog.type());
    await dialog.dismiss();
  });
  // The monitor chosen, nothing changed: the page is left without a word.
  await typeKeys(page, '4');
  await page.close({runBeforeUnload: true});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(asked, []);
  assert.ok(page.isClosed());

  const changed = await openPage(browser, server.url);
  changed.on('dialog', async (dialog) => {
    asked.push(dialog.type());
    await dialog.dismiss();
  });
  await typeKeys(changed, '4ah<cr><cr>');
  await changed.close({runBeforeUnload: true});
  await changed.waitForFunction(() => true).catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(asked, ['beforeunload'], 'leaving with an unsaved atom was not asked');
  assert.ok(!changed.isClosed(), 'the page was left although the question was refused');
  // Written with W, the molecule is saved: nothing is asked.
  await typeKeys(changed, 'w');
  await changed.close({runBeforeUnload: true});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(asked, ['beforeunload']);
  assert.ok(changed.isClosed());
});

// The notices the panel shows now (the last three).
const shownNotices = (page) => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));

// Takes the files out of the page's folder and the browser's storage, which
// the tests share.
async function removeFiles(page, names) {
  await page.evaluate((names) => {
    for (const name of names) {
      if (FS.analyzePath('/orbiteka/' + name).exists) FS.unlink('/orbiteka/' + name);
    }
    return orbitekaPage.storeFiles();
  }, names);
}

test('every file the program writes is kept over a reload, or the program says it was not written', async () => {
  const page = await openPage(browser, server.url);
  // F W of "." writes "..DAT": a file like any other, kept.
  await typeKeys(page, '4fw.<cr>dot<cr>');
  assert.equal((await shownNotices(page)).at(-1), 'Saved ..DAT');
  // A name that leads out of the folder is refused, and the program says so.
  await typeKeys(page, 'fw\\X<cr>x<cr>');
  assert.equal((await shownNotices(page)).at(-1), 'Could not write \\X.DAT: molecule not saved');
  // ".." is no folder of the page: the next save stays in the page's folder.
  await typeKeys(page, 'fp..<cr>');
  assert.equal((await shownNotices(page)).at(-1), 'There is no folder ..');
  await typeKeys(page, 'fwUP<cr>up<cr>');
  assert.equal((await shownNotices(page)).at(-1), 'Saved UP.DAT');
  assert.deepEqual(await page.evaluate(() => [FS.cwd(), FS.analyzePath('/X.DAT').exists,
    FS.analyzePath('/UP.DAT').exists]), ['/orbiteka', false, false]);

  await filesStored(page);
  await page.reload();
  await settled(page);
  const files = await pageFiles(page);
  assert.match(files['..DAT']?.toString('latin1') ?? '', /chemical_name\("dot"\)/, '..DAT is gone after a reload');
  assert.match(files['UP.DAT']?.toString('latin1') ?? '', /chemical_name\("up"\)/, 'UP.DAT is gone after a reload');
  await removeFiles(page, ['..DAT', 'UP.DAT']);
  await page.close();
});

test('a file the browser cannot store is named, stored once it can be, and leaving before asks', async () => {
  const page = await openPage(browser, server.url);
  const asked = [];
  page.on('dialog', async (dialog) => {
    asked.push(dialog.type());
    await dialog.dismiss();
  });
  await typeKeys(page, '4');
  // The browser's storage is full: every record it is given is refused.
  await page.evaluate(() => {
    window.keptPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = () => { throw new DOMException('The quota is used up', 'QuotaExceededError'); };
  });
  await typeKeys(page, 'fwFULL<cr>full<cr>');
  assert.equal((await shownNotices(page)).at(-1), 'FULL.DAT could not be kept in this browser: download it');
  assert.equal(await page.evaluate(() => document.body.dataset.files), 'unstored');
  // The download button is ready to take it.
  assert.equal(await page.$eval('#files', (list) => list.value), 'FULL.DAT');
  // Another key tries again, and says nothing new while the storage is full.
  await typeKeys(page, 'n');
  assert.equal((await shownNotices(page)).filter((line) => line.startsWith('FULL.DAT')).length, 1);
  // The molecule is written, but the file is not kept: leaving asks.
  await page.close({runBeforeUnload: true});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(asked, ['beforeunload'], 'leaving with a file not kept was not asked');
  assert.ok(!page.isClosed());

  // Room again: the next key stores the file, and leaving asks nothing.
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.keptPut; });
  await typeKeys(page, 'n');
  await filesStored(page);
  const other = await openPage(browser, server.url);
  assert.match((await pageFiles(other))['FULL.DAT']?.toString('latin1') ?? '', /chemical_name\("full"\)/,
      'the file was not stored once there was room');
  await removeFiles(other, ['FULL.DAT']);
  await other.close();
  await page.close({runBeforeUnload: true});
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(asked, ['beforeunload']);
  assert.ok(page.isClosed());
});

test('a tab asks before it replaces a copy that another tab stored since it read it', async () => {
  // The first tab hears nothing of the others (as a tab the browser froze):
  // no channel between tabs, no catching up when it is shown again.
  const first = await browser.newPage();
  await first.evaluateOnNewDocument(() => {
    window.BroadcastChannel = undefined;
    const add = Document.prototype.addEventListener;
    Document.prototype.addEventListener = function (type, ...rest) {
      if (type !== 'visibilitychange') add.call(this, type, ...rest);
    };
  });
  await first.setViewport({width: 1100, height: 560});
  await first.goto(server.url);
  await settled(first);
  const asked = [];
  first.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    await dialog.dismiss();
  });
  await typeKeys(first, '4');
  const second = await openPage(browser, server.url);
  await typeKeys(second, '4fwSHARED<cr>second<cr>');
  await filesStored(second);
  await second.close();

  // The first tab's save of the same name asks; told no, the other tab's
  // copy stays, in the storage and in the first tab's folder.
  await first.bringToFront();
  await typeKeys(first, 'fwSHARED<cr>first<cr>');
  await filesStored(first);
  assert.equal(asked.length, 1, 'the newer copy was replaced unasked');
  assert.match(asked[0], /Another tab of this page has stored SHARED\.DAT/);
  assert.equal((await shownNotices(first)).at(-1), 'SHARED.DAT: the copy another tab stored is kept');
  assert.match((await pageFiles(first))['SHARED.DAT'].toString('latin1'), /chemical_name\("second"\)/);
  const third = await openPage(browser, server.url);
  assert.match((await pageFiles(third))['SHARED.DAT'].toString('latin1'), /chemical_name\("second"\)/);
  await third.close();

  // Now that the first tab has the other's copy, its next save replaces it
  // without a question.
  await typeKeys(first, 'fwSHARED<cr>first<cr>');
  await filesStored(first);
  assert.equal(asked.length, 1);
  const fourth = await openPage(browser, server.url);
  assert.match((await pageFiles(fourth))['SHARED.DAT'].toString('latin1'), /chemical_name\("first"\)/);
  await removeFiles(fourth, ['SHARED.DAT']);
  await fourth.close();
  await first.close();
});

// The middle of text row `row` on the 640x350 monitor, in PC pixels (cells
// 14 pixels high).
const rowY = (row) => row * 14 + 7;

test('a click or a tap on the listing bonds methane\'s atoms without typing a number', async () => {
  const start = '3ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>';
  // At B's prompts: the carbon's line, a hydrogen's line, Enter, then the
  // first candidate line (as the window test clicks them).
  const presses = [];
  for (let h = 2; h <= 5; ++h) presses.push([[12, rowY(6)], [12, rowY(5 + h)], '<cr>', [40, rowY(15)]]);
  const typed = start + 'b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>b1<cr>5<cr><cr>1<cr>w';
  const want = folderWith('clicks', exampleMolecules());
  scriptPicture(script, typed, want);
  const ways = [
    {name: 'mouse', viewport: {width: 1100, height: 560},
      press: (page, at) => page.mouse.click(at.x, at.y)},
    {name: 'touch', viewport: {width: 768, height: 1024, hasTouch: true, isMobile: true},
      press: (page, at) => page.touchscreen.tap(at.x, at.y)},
  ];
  for (const way of ways) {
    const page = await openPage(browser, server.url, way.viewport);
    await typeKeys(page, start);
    let keys = start;
    for (const bond of presses) {
      await typeKeys(page, 'b');
      keys += 'b';
      for (const step of bond) {
        if (typeof step === 'string') {
          await typeKeys(page, step);
          keys += step;
        } else {
          await way.press(page, await screenPoint(page, ...step));
          await settled(page);
          keys += `<click ${step[0]},${step[1]}>`;
        }
      }
    }
    await assertSamePicture(page, keys, folderWith(`clicks-${way.name}`, exampleMolecules()), `clicks-${way.name}`);
    await typeKeys(page, 'w');
    assert.ok((await pageFiles(page))['TEMP.DAT'].equals(fs.readFileSync(path.join(want, 'TEMP.DAT'))),
        `${way.name}: the bonds made by pointer differ from the typed ones`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// Water from its p orbitals and ethylene, bonded in the orbital view by
// pointing alone: with mouse drags, and with a tap on one orbital and then
// on the other. Where each orbital lies comes from orbiteka-script --where
// for the keys and pointings so far; the file saved is the typed keys' file.
test('water and ethylene are built by pointing alone, with the mouse and by touch, and save the typed keys\' file', async () => {
  const molecules = [
    {name: 'water', atoms: '3ao<cr>h<cr>h<cr><cr><f5>',
      bonds: [['', '1:2p(y)', '2:1s'], ['<down>v', '1:2p(z)', '3:1s']],
      typed: 'b1<cr>2<cr><cr>1<cr><down>vb1<cr>3<cr><cr>1<cr>'},
    {name: 'ethylene', atoms: '3ac<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>7<cr>h2<cr>7<cr><f5>',
      bonds: [['', "1:sp2'", "2:sp2'"], ['<down>v', '1:sp2^', '3:1s'], ['', '1:sp2`', '4:1s'],
        ['', '2:sp2^', '5:1s'], ['', '2:sp2`', '6:1s'], ['', '1:2p(z)', '2:2p(z)']],
      typed: 'b1<cr>2<cr><cr>11<cr><down>vb1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>b2<cr>5<cr><cr>1<cr>' +
        'b2<cr>6<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>'},
  ];
  const ways = [
    {name: 'mouse', viewport: {width: 1100, height: 560},
      point: async (page, from, to) => {
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await page.mouse.move(to.x, to.y, {steps: 4});
        await page.mouse.up();
      },
      events: (a, b) => `<click ${a}><release ${b}>`},
    {name: 'touch', viewport: {width: 768, height: 1024, hasTouch: true, isMobile: true},
      point: async (page, from, to) => {
        await page.touchscreen.tap(from.x, from.y);
        await settled(page);
        await page.touchscreen.tap(to.x, to.y);
      },
      events: (a, b) => `<click ${a}><release ${a}><click ${b}><release ${b}>`},
    {name: 'finger-drag', viewport: {width: 768, height: 1024, hasTouch: true, isMobile: true},
      point: (page, from, to) => fingerDrag(page, [from, to]),
      events: (a, b) => `<click ${a}><release ${b}>`},
  ];
  const save = 'fwMOL<cr>Molecule<cr>';
  for (const molecule of molecules) {
    const typedFolder = folderWith(`pointing-${molecule.name}-typed`, {});
    scriptPicture(script, molecule.atoms + molecule.typed + save, typedFolder);
    const typed = fs.readFileSync(path.join(typedFolder, 'MOL.DAT'));
    for (const way of ways) {
      const what = `pointing-${molecule.name}-${way.name}`;
      const folder = folderWith(what, {});
      const page = await openPage(browser, server.url, way.viewport);
      await typeKeys(page, molecule.atoms);
      let keys = molecule.atoms;
      for (const [before, from, to] of molecule.bonds) {
        if (before) await typeKeys(page, before);
        keys += before;
        const lines = execFileSync(script, ['--where', from, '--where', to, keys],
            {cwd: folder, encoding: 'latin1'}).trimEnd().split('\n').slice(-2);
        const pixels = lines.map((line) => line.split(' ')[1]);
        assert.ok(pixels.every((at) => /^\d+,\d+$/.test(at)), `${what}: ${from} or ${to} is not drawn: ${lines}`);
        const [a, b] = await Promise.all(
            pixels.map((at) => screenPoint(page, ...at.split(',').map(Number))));
        await way.point(page, a, b);
        await settled(page);
        keys += way.events(...pixels);
      }
      await assertSamePicture(page, keys, folder, what);
      await typeKeys(page, save);
      await filesStored(page);
      const saved = (await pageFiles(page))['MOL.DAT'];
      assert.ok(saved && saved.equals(typed), `${what}: the bonds made by pointing differ from the typed ones`);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  }
});

// A mouse drag that starts off every free orbital turns the orbital view
// as the keys 6 do, one for each 16 pixels of the PC screen; the file W
// writes is the one of the unturned picture.
test('a drag off the orbitals turns the orbital view and changes no file', async () => {
  const water = '3ao<cr>h<cr>h<cr><cr><f5>b1<cr>2<cr><cr>1<cr>';
  const want = folderWith('turn-typed', {});
  scriptPicture(script, water + 'w', want);
  const page = await openPage(browser, server.url);
  await typeKeys(page, water);
  const before = await canvasPicture(page);
  const [from, middle, to] = await Promise.all(
      [[20, 70], [44, 70], [70, 71]].map((at) => screenPoint(page, ...at)));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(middle.x, middle.y);
  await page.mouse.move(to.x, to.y);
  await page.mouse.up();
  await settled(page);
  assert.ok(differingPixels(before, await canvasPicture(page)) > 0, 'the drag did not turn the picture');
  await assertSamePicture(page, water + '666', folderWith('turn', {}), 'turned');
  await typeKeys(page, 'w');
  await filesStored(page);
  assert.ok((await pageFiles(page))['TEMP.DAT'].equals(fs.readFileSync(path.join(want, 'TEMP.DAT'))),
      'turning the view changed the saved file');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// On a tablet a finger's drag off the orbitals turns the orbital view as
// the mouse's does, and W writes the unturned molecule's file. There the
// canvas keeps a finger's drags from the browser (a pinch still zooms the
// page); elsewhere they stay the browser's, which pans and zooms with them.
test('a finger drag off the orbitals turns the orbital view on a tablet and changes no file', async () => {
  const atoms = '3ao<cr>h<cr>h<cr><cr>';
  const water = atoms + '<f5>b1<cr>2<cr><cr>1<cr>';
  const want = folderWith('finger-turn-typed', {});
  scriptPicture(script, water + 'w', want);
  const tablet = await openPage(browser, server.url, {width: 768, height: 1024, hasTouch: true, isMobile: true});
  const touchAction = () => tablet.$eval('#screen', (canvas) => getComputedStyle(canvas).touchAction);
  await typeKeys(tablet, atoms);
  assert.equal(await touchAction(), 'manipulation', 'a finger\'s drag is taken from the browser outside the orbital view');
  await typeKeys(tablet, water.slice(atoms.length));
  assert.equal(await touchAction(), 'pinch-zoom', 'the browser keeps a finger\'s drags in the orbital view');
  const before = await canvasPicture(tablet);
  await fingerDrag(tablet, await Promise.all([[20, 70], [44, 70], [70, 71]].map((at) => screenPoint(tablet, ...at))));
  await settled(tablet);
  assert.ok(differingPixels(before, await canvasPicture(tablet)) > 0, 'the finger\'s drag did not turn the picture');
  await assertSamePicture(tablet, water + '666', folderWith('finger-turn', {}), 'finger-turned');
  await typeKeys(tablet, 'w');
  await filesStored(tablet);
  assert.ok((await pageFiles(tablet))['TEMP.DAT'].equals(fs.readFileSync(path.join(want, 'TEMP.DAT'))),
      'turning the view by finger changed the saved file');
  await typeKeys(tablet, '<f5>');
  assert.equal(await touchAction(), 'manipulation', 'back from the orbital view, a finger\'s drag is still taken');
  assert.deepEqual(tablet.errors, []);
  await tablet.close();
});

// Only the first finger on the screen points: a second one, which the
// browser takes for a pinch, picks no orbital, so a pinch that lands on two
// free orbitals of two atoms makes no bond.
test('a second finger on the orbital view makes no bond', async () => {
  const atoms = '3ao<cr>h<cr>h<cr><cr><f5>';
  const folder = folderWith('pinch', {});
  const pixels = execFileSync(script, ['--where', '1:2p(y)', '--where', '2:1s', atoms],
      {cwd: folder, encoding: 'latin1'}).trimEnd().split('\n').slice(-2).map((line) => line.split(' ')[1]);
  assert.ok(pixels.every((at) => /^\d+,\d+$/.test(at)), `the orbitals are not drawn: ${pixels}`);
  const tablet = await openPage(browser, server.url, {width: 768, height: 1024, hasTouch: true, isMobile: true});
  await typeKeys(tablet, atoms);
  const [a, b] = await Promise.all(pixels.map((at) => screenPoint(tablet, ...at.split(',').map(Number))));
  const cdp = await tablet.createCDPSession();
  const first = {x: a.x, y: a.y, id: 0};
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [first]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [first, {x: b.x, y: b.y, id: 1}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await settled(tablet);
  await assertSamePicture(tablet, atoms + `<click ${pixels[0]}><release ${pixels[0]}>`, folderWith('pinch-script', {}),
      'pinch');
  await typeKeys(tablet, 'w');
  await filesStored(tablet);
  const unbonded = folderWith('pinch-typed', {});
  scriptPicture(script, atoms + 'w', unbonded);
  assert.ok((await pageFiles(tablet))['TEMP.DAT'].equals(fs.readFileSync(path.join(unbonded, 'TEMP.DAT'))),
      'a second finger made a bond');
  assert.deepEqual(tablet.errors, []);
  await tablet.close();
});

// A finger's drag from a free orbital that is lifted off the screen ends
// there, outside the work window: it makes no bond, and the next tap on
// an orbital starts a pointing of its own rather than finishing that one.
test('a finger drag from an orbital lifted off the screen makes no bond', async () => {
  const atoms = '3ao<cr>h<cr>h<cr><cr><f5>';
  const folder = folderWith('off-screen', {});
  const pixels = execFileSync(script, ['--where', '1:2p(y)', '--where', '2:1s', atoms],
      {cwd: folder, encoding: 'latin1'}).trimEnd().split('\n').slice(-2).map((line) => line.split(' ')[1]);
  assert.ok(pixels.every((at) => /^\d+,\d+$/.test(at)), `the orbitals are not drawn: ${pixels}`);
  const tablet = await openPage(browser, server.url, {width: 768, height: 1024, hasTouch: true, isMobile: true});
  await typeKeys(tablet, atoms);
  const [a, b] = await Promise.all(pixels.map((at) => screenPoint(tablet, ...at.split(',').map(Number))));
  const below = await tablet.$eval('#screen', (canvas) => canvas.getBoundingClientRect().bottom + 60);
  await fingerDrag(tablet, [a, {x: a.x, y: below}]);
  await settled(tablet);
  await tablet.touchscreen.tap(b.x, b.y);
  await settled(tablet);
  const notices = await tablet.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
  assert.ok(notices.includes('No bond: the drag ended outside the work window'), `notices: ${notices}`);
  await typeKeys(tablet, 'w');
  await filesStored(tablet);
  const unbonded = folderWith('off-screen-typed', {});
  scriptPicture(script, atoms + 'w', unbonded);
  assert.ok((await pageFiles(tablet))['TEMP.DAT'].equals(fs.readFileSync(path.join(unbonded, 'TEMP.DAT'))),
      'a drag lifted off the screen made a bond at the next tap');
  assert.deepEqual(tablet.errors, []);
  await tablet.close();
});

test('hovering or tapping a drawn atom tells its C-H length in the panel; the wheel and the key pad zoom', async () => {
  const page = await openPage(browser, server.url);
  await typeKeys(page, '3' + methaneKeys.replace(/\s+/g, '').slice(1) + 'r');
  const notices = () => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
  // The carbon of the molecule read back is drawn at (260, 173); a move
  // off every atom says nothing more.
  for (const [x, y] of [[260, 173], [261, 174], [5, 340]]) {
    const at = await screenPoint(page, x, y);
    await page.mouse.move(at.x, at.y);
    await settled(page);
  }
  const keys = '3' + methaneKeys.replace(/\s+/g, '').slice(1) + 'r<move 260,173><move 261,174><move 5,340>';
  const printed = execFileSync(script, ['--notices', keys], {cwd: folderWith('hover', exampleMolecules()),
    encoding: 'utf8'}).split('\n').slice(25).filter((line) => line.startsWith('Atom '));
  assert.equal(printed.length, 1);
  const shown = (await notices()).filter((line) => line.startsWith('Atom '));
  // The page shows the angstrom and degree signs as themselves, as
  // orbiteka-script prints them beside its rows.
  assert.deepEqual(shown, [printed[0]]);
  assert.match(printed[0], /\u00B0/);
  assert.match(shown[0], /^Atom 1: C, charge 0, sp3; bonds .*C-H 1\.07 \u00C5/);
  // The long notice takes room of its own in the panel: no part of the
  // panel is squeezed so that its text runs over the next.
  const spilling = await page.$$eval('#side > *', (parts) => parts
      .filter((part) => part.offsetParent !== null && getComputedStyle(part).overflowY === 'visible')
      .filter((part) => part.scrollHeight > part.clientHeight + 1)
      .map((part) => part.id || part.className));
  assert.deepEqual(spilling, []);

  // The wheel zooms: a mouse's notch is a step, a touch pad's small turns
  // add up to one.
  await page.mouse.wheel({deltaY: -100});
  await settled(page);
  await page.mouse.wheel({deltaY: -30});
  await settled(page);
  await assertSamePicture(page, keys + '<wheelup 5,340>', folderWith('wheel', exampleMolecules()), 'wheel-notch');
  await page.mouse.wheel({deltaY: -30});
  await settled(page);
  await assertSamePicture(page, keys + '<wheelup 5,340><wheelup 5,340>', folderWith('wheel2', exampleMolecules()),
      'wheel-glide');
  await page.close();

  // On a tablet the key pad switches to the orbital view and zooms, and a
  // tap on the drawn carbon tells about it as hovering does.
  const tablet = await openPage(browser, server.url, {width: 768, height: 1024, hasTouch: true, isMobile: true});
  const read = '3' + methaneKeys.replace(/\s+/g, '').slice(1) + 'r';
  await tapKeys(tablet, read + '<f5>+');
  await assertSamePicture(tablet, read + '<f5>+', folderWith('pad-zoom', exampleMolecules()), 'pad-zoom');
  // Zoomed out again, the molecule is fitted and centred: the carbon lies at (300, 215).
  await tapKeys(tablet, '-');
  const carbon = await screenPoint(tablet, 300, 215);
  await tablet.touchscreen.tap(carbon.x, carbon.y);
  await settled(tablet);
  const tapped = (await tablet.$$eval('#notices p', (lines) => lines.map((line) => line.textContent))).at(-1);
  assert.equal(tapped, shown[0], 'a tap on the carbon told nothing about it');
  await tablet.close();
});

test('a file the program cannot read gives a notice that names the line', async () => {
  const lines = fs.readFileSync(path.join(source, 'molecules/METHANE.DAT'), 'latin1').split('\r\n');
  lines[3] = 'chemical(a(4,"H",o("1s",1,"e",1)';
  const broken = Buffer.from(lines.join('\r\n'), 'latin1');
  const page = await openPage(browser, server.url);
  await page.evaluate((bytes) => FS.writeFile('/orbiteka/TEMP.DAT', new Uint8Array(bytes)), [...broken]);
  await typeKeys(page, '3r');
  const folder = folderWith('broken', {...exampleMolecules(), 'TEMP.DAT': broken});
  const printed = execFileSync(script, ['--notices', '3r'], {cwd: folder, encoding: 'latin1'})
      .split('\n').slice(25).filter((line) => line);
  assert.deepEqual(printed, ['TEMP.DAT line 4: not a molecule file record']);
  // The page's panel shows the lesson too, whose ticks the script runner
  // (without a panel) does not tell: the program's other notices are the same.
  const lesson = /^(Step \d+ of \d+ done: |.* done; on to |.* done: that was the last lesson)/;
  const shown = await page.$$eval('#notices p', (all) => all.map((line) => line.textContent));
  assert.deepEqual(shown.filter((text) => !lesson.test(text)), printed);
  await assertSamePicture(page, '3r', folder, 'broken-read');
  // The browser's storage, which the tests share, keeps no broken file.
  await page.evaluate(() => {
    FS.unlink('/orbiteka/TEMP.DAT');
    return orbitekaPage.storeFiles();
  });
  await page.close();
});

// The records of a molecule file, sorted, but its name: drawing the molecule
// read moves its atoms in their list. The command last active is Files in
// both, F W's in orbiteka-convert's file and F R's after an import.
function moleculeRecords(bytes) {
  return bytes.toString('latin1').split('\r\n')
      .filter((line) => line && !/^chemical_name\(/.test(line)).sort();
}

// The keys that choose a file in F R's list of the folder: the program
// lists molecule and import files by name, capitals as small letters.
function choosing(names, name) {
  const listed = names.filter((n) => /\.(dat|smi|sdf|mol|xyz)$/i.test(n))
      .sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 : a.toLowerCase() > b.toLowerCase() ? 1 : 0));
  return '<home>' + '<down>'.repeat(listed.indexOf(name)) + '<cr>';
}

test('a SMILES typed into the panel is imported, drawn as F R draws it, and the keys that build it shown',
    {skip: !convert}, async () => {
      const page = await openPage(browser, server.url);
      const before = (await pageFiles(page))['TEMP.DAT'];
      const notices = () => page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
      const importLine = () => page.$eval('#import-line', (line) => line.textContent);
      // The chemistry library comes only with the first import.
      assert.ok(!page.requests.some((url) => url.endsWith('openchemlib.js')), 'the library came with the page');

      // Water from the monitor menu (the panel chooses the colour screen),
      // ethylene from the command prompt after it.
      const molecules = [{smiles: 'O', stem: 'H2O', typed: '3'}, {smiles: 'C=C', stem: 'C2H4', typed: ''}];
      let keys = '';
      for (const {smiles, stem, typed} of molecules) {
        const made = folderWith(`import-${stem}`, {});
        execFileSync(convert, [`-:${smiles}`, `${stem}.DAT`, '--keys', `${stem}.keys`], {cwd: made});
        const want = fs.readFileSync(path.join(made, `${stem}.DAT`));
        const wantKeys = fs.readFileSync(path.join(made, `${stem}.keys`), 'utf8');

        await page.$eval('#smiles', (field, text) => { field.value = text; }, smiles);
        await page.click('#import');
        await page.waitForFunction((name) => [...document.querySelectorAll('#notices p')]
            .some((line) => line.textContent.startsWith(`Imported ${name}:`)), {timeout: 20000}, `${stem}.mol`);
        await settled(page);
        assert.equal(await page.$eval('#import-keys', (pre) => pre.textContent), wantKeys,
            `${smiles}: the keys shown are not orbiteka-convert's`);
        assert.match(await importLine(), new RegExp(`as ${stem}\\.mol`));

        // The canvas is what the program draws after the same keys in a
        // folder of the same files.
        const files = await pageFiles(page);
        keys += typed + 'fr' + choosing(Object.keys(files), `${stem}.mol`);
        await assertSamePicture(page, keys, folderWith(`import-${stem}-page`, files), `import-${stem}`);

        // W saves the molecule orbiteka-convert builds from the SMILES, and
        // the file the program saves after the same keys.
        await typeKeys(page, 'w');
        keys += 'w';
        const saved = (await pageFiles(page))['TEMP.DAT'];
        assert.deepEqual(moleculeRecords(saved), moleculeRecords(want),
            `${smiles}: TEMP.DAT holds another molecule than orbiteka-convert's`);
        const programFolder = folderWith(`import-${stem}-program`, files);
        execFileSync(script, [keys], {cwd: programFolder});
        assert.ok(saved.equals(fs.readFileSync(path.join(programFolder, 'TEMP.DAT'))),
            `${smiles}: TEMP.DAT differs from the program's after the same keys`);
      }
      assert.equal(page.requests.filter((url) => url.endsWith('openchemlib.js')).length, 1);

      // A SMILES that does not parse says so in one line, and types nothing.
      const shown = await pageFiles(page);
      const noticed = await notices();
      await page.$eval('#smiles', (field) => { field.value = 'C1CC'; });
      await page.focus('#smiles');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => /C1CC/.test(document.getElementById('import-line').textContent));
      assert.equal(await importLine(), '"C1CC" is no SMILES that can be read: dangling ring closure: 1; position:4');
      await settled(page);
      assert.deepEqual(await notices(), noticed);
      assert.deepEqual(Object.keys(await pageFiles(page)).sort(), Object.keys(shown).sort());

      // A molecule the model cannot build: the refusal in the panel, and the
      // program's own notice.
      await page.$eval('#smiles', (field) => { field.value = '[CH3]'; });
      await page.click('#import');
      await page.waitForFunction(() => [...document.querySelectorAll('#notices p')]
          .some((line) => /CH3\.mol/.test(line.textContent)), {timeout: 20000});
      await settled(page);
      assert.equal(await page.$eval('#import-keys', (pre) => pre.dataset.refused), 'yes');
      assert.match(await page.$eval('#import-keys', (pre) => pre.textContent), /radical/);
      assert.match((await notices()).at(-1), /^CH3\.mol: .*radical/);
      assertOnlyOwnFiles(page, server.url);

      // The browser's storage, which the tests share, keeps TEMP.DAT as it
      // was and no import.
      await page.evaluate((temp) => {
        for (const name of FS.readdir('/orbiteka')) {
          if (/\.mol$/.test(name)) FS.unlink('/orbiteka/' + name);
        }
        if (temp) {
          FS.writeFile('/orbiteka/TEMP.DAT', new Uint8Array(temp));
        } else {
          FS.unlink('/orbiteka/TEMP.DAT');
        }
        return orbitekaPage.storeFiles();
      }, before ? [...before] : null);
      await page.close();
    });

test('an uploaded .sdf or .smi file is imported as F R imports it, with orbiteka-convert\'s keys shown',
    {skip: !convert}, async () => {
      const page = await openPage(browser, server.url);
      await typeKeys(page, '3');
      const uploads = {
        // 3-D water as an SD file holds it, its hydrogens listed.
        'water3d.sdf': ['', '     RDKit          3D', '',
          '  3  2  0  0  0  0  0  0  0  0999 V2000',
          '    0.0000    0.0000    0.1173 O   0  0  0  0  0  0  0  0  0  0  0  0',
          '    0.0000    0.7572   -0.4692 H   0  0  0  0  0  0  0  0  0  0  0  0',
          '    0.0000   -0.7572   -0.4692 H   0  0  0  0  0  0  0  0  0  0  0  0',
          '  1  2  1  0', '  1  3  1  0', 'M  END', '$$$$', ''].join('\n'),
        // A SMILES with the molecule's name after it.
        'hcn.smi': 'C#N hydrogen cyanide\n',
      };
      const folder = folderWith('uploads', uploads);
      for (const name of Object.keys(uploads)) {
        const stem = name.slice(0, name.lastIndexOf('.'));
        execFileSync(convert, [name, `${stem}.DAT`, '--keys', `${stem}.keys`], {cwd: folder});
        await (await page.$('#import-file')).uploadFile(path.join(folder, name));
        await page.waitForFunction((file) => [...document.querySelectorAll('#notices p')]
            .some((line) => line.textContent.startsWith(`Imported ${file}:`)), {timeout: 20000}, `${stem}.mol`);
        await settled(page);
        assert.equal(await page.$eval('#import-keys', (pre) => pre.textContent),
            fs.readFileSync(path.join(folder, `${stem}.keys`), 'utf8'), `${name}: the keys shown are not orbiteka-convert's`);
      }
      // The molecule's name is the one the .smi file gives it.
      assert.match(await page.$eval('#rows', (rows) => rows.textContent), /hydrogen cyanide/);
      assertOnlyOwnFiles(page, server.url);
      await page.evaluate(() => {
        for (const name of FS.readdir('/orbiteka')) {
          if (/\.mol$/.test(name)) FS.unlink('/orbiteka/' + name);
        }
        return orbitekaPage.storeFiles();
      });
      await page.close();
    });

test('opened as a local file, the import says it needs the page served from a web server', async () => {
  const page = await openPage(browser, pathToFileURL(webBuild).href + '/index.html');
  await page.$eval('#smiles', (field) => { field.value = 'O'; });
  await page.click('#import');
  await page.waitForFunction(() => /web server/.test(document.getElementById('import-line').textContent),
      {timeout: 20000});
  assert.equal(await page.$eval('#import-keys-part', (part) => part.hidden), true);
  await page.close();
});

// The milliseconds from a key pressed on the screen to the program drawn
// and waiting again, as the page sees them.
async function timedKey(page, key) {
  await page.evaluate(() => {
    window.keyTime = new Promise((resolve) => {
      let pressed = 0;
      document.getElementById('screen').addEventListener('keydown', () => {
        pressed = performance.now();
      }, {capture: true, once: true});
      const watch = new MutationObserver(() => {
        if (pressed && document.body.dataset.program === 'waiting') {
          watch.disconnect();
          resolve(performance.now() - pressed);
        }
      });
      watch.observe(document.body, {attributes: true});
    });
  });
  await typeKeys(page, key);
  return Math.round(await page.evaluate(() => window.keyTime));
}

test('R reads a chain of 10,000 atoms and draws what orbiteka-script draws, and how long it takes is told',
    {skip: !scaleBench}, async (t) => {
      const chainFile = path.join(work, 'CHAIN.DAT');
      execFileSync(scaleBench, ['--chain-file', '10000', chainFile]);
      const chain = fs.readFileSync(chainFile);
      const page = await openPage(browser, server.url);
      await page.evaluate((data) => {
        const text = atob(data);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
        FS.writeFile('/orbiteka/TEMP.DAT', bytes);
      }, chain.toString('base64'));
      await typeKeys(page, '3');
      await filesStored(page);
      // The first R after the page opened, and two more.
      const times = [];
      for (let i = 0; i < 3; ++i) times.push(await timedKey(page, 'r'));
      t.diagnostic(`R of the 10,000-atom chain: ${times[0]} ms the first time, then ${times.slice(1).join(' and ')} ms`);
      const folder = folderWith('chain', {...exampleMolecules(), 'TEMP.DAT': chain});
      await assertSamePicture(page, '3rrr', folder, 'chain');
      await page.evaluate(() => {
        FS.unlink('/orbiteka/TEMP.DAT');
        return orbitekaPage.storeFiles();
      });
      await page.close();
    });
