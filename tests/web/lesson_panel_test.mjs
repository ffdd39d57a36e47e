// The lesson panel of the web page in headless Chromium, on a desktop and
// on an emulated tablet: it shows lesson 2, typing its keys ticks each
// step in order, a wrong key ticks nothing and the panel names the line the
// screen lacks, the panel's buttons go to the next and the previous lesson
// without touching the screen; and methane and water are built on the
// tablet with the key pad and taps on the Atom command's chart alone, into
// the same TEMP.DAT as orbiteka-script writes for the typed keys.
//
//   node tests/web/lesson_panel_test.mjs WEB_BUILD ORBITEKA_SCRIPT
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {canvasPicture, launch, openPage, pageFiles, screenPoint, serve, settled, tapKeys, typeKeys} from './page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const webBuild = path.resolve(process.argv[2] || 'build-web');
const script = path.resolve(process.argv[3] || 'build/orbiteka-script');

const DESKTOP = {width: 1100, height: 560};
const TABLET = {width: 768, height: 1024, hasTouch: true, isMobile: true};

let server;
let browser;
let work;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'orbiteka-lesson-'));
  server = await serve(webBuild);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

// The keys of the tutorial's lines of keys in a section, in the key-script
// notation of orbiteka-script and the page driver.
const NAMED = {Enter: '<cr>', Esc: '<esc>', Space: '<sp>', Up: '<up>', Down: '<down>',
  Left: '<left>', Right: '<right>'};
function lessonSteps(heading) {
  const lines = fs.readFileSync(path.join(source, 'help/ORBA.TUT'), 'utf8').split('\n');
  const first = lines.indexOf(heading);
  assert.ok(first >= 0, `the tutorial has no ${heading}`);
  const steps = [];
  for (let i = first + 1; i < lines.length && !/^LESSON /.test(lines[i]); ++i) {
    const keys = lines[i].trim();
    if (!keys.startsWith('Keys:')) continue;
    const words = keys.slice(5).trim();
    let typed = '';
    for (const word of words.match(/"[^"]*"|\S+/g)) {
      typed += word.startsWith('"') ? word.slice(1, -1) : (NAMED[word] || word);
    }
    steps.push({words, keys: typed});
  }
  return steps;
}

async function panelLines(page, kind) {
  return page.$$eval(`#lesson p.${kind}`, (lines) => lines.map((line) => line.textContent));
}

async function panelText(page) {
  return page.$eval('#lesson-body', (body) => body.textContent);
}

for (const [device, viewport] of [['desktop', DESKTOP], ['tablet', TABLET]]) {
  test(`${device}: the panel follows lesson 2 step by step`, async () => {
    const page = await openPage(browser, server.url, viewport);
    const type = device === 'desktop' ? typeKeys : tapKeys;
    await type(page, '3');
    assert.deepEqual(await panelLines(page, 'heading'), ['LESSON 1  HYDROGEN, H2']);
    // The title stays in view above the lines that scroll.
    assert.match(await page.$eval('#lesson-head', (head) => head.textContent), /LESSON 1 {2}HYDROGEN/);
    await page.click('#lesson-next');
    await settled(page);
    assert.deepEqual(await panelLines(page, 'heading'), ['LESSON 2  METHANE, CH4']);
    const steps = lessonSteps('LESSON 2  METHANE, CH4');
    assert.ok(steps.length > 5);
    // The tablet's pad has the keys of the first steps; the desktop types them all.
    const typed = device === 'desktop' ? steps : steps.slice(0, 3);
    for (let i = 0; i < typed.length; ++i) {
      if (i === 2) {
        // A wrong key first: V instead of D ticks nothing and names the listing.
        await type(page, 'v');
        assert.equal((await panelLines(page, 'done')).length, 2);
        assert.deepEqual(await panelLines(page, 'missing'),
            ['Not on the screen yet: 1)  C     2s2,2p(x)1,2p(y)1,']);
      }
      // The pad's letter keys are small letters, which the program takes alike.
      await type(page, device === 'desktop' ? typed[i].keys : typed[i].keys.toLowerCase());
      if (i + 1 < steps.length) {
        assert.equal((await panelLines(page, 'done')).length, i + 1, `after ${typed[i].words}`);
        assert.deepEqual(await panelLines(page, 'current'), [`> Keys: ${steps[i + 1].words}`]);
      }
    }
    if (typed.length === steps.length) {
      assert.deepEqual(await panelLines(page, 'heading'), ['LESSON 3  WATER FROM P ORBITALS']);
      const notices = await page.$$eval('#notices p', (lines) => lines.map((line) => line.textContent));
      assert.match(notices.at(-1), /^LESSON 2 {2}METHANE, CH4 done; on to LESSON 3/);
    }
    // The lesson buttons leave the screen as it is.
    const before = await canvasPicture(page);
    await page.click('#lesson-previous');
    await settled(page);
    const heading = (await panelLines(page, 'heading'))[0];
    await page.click('#lesson-next');
    await settled(page);
    assert.notEqual((await panelLines(page, 'heading'))[0], heading);
    assert.ok((await canvasPicture(page)).data.equals(before.data), 'a lesson button changed the screen');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('phone: the panel folds away behind one button', async () => {
  const page = await openPage(browser, server.url, {width: 390, height: 844, hasTouch: true, isMobile: true});
  assert.equal(await page.$eval('#lesson', (panel) => panel.dataset.folded), 'yes');
  assert.equal(await page.$eval('#lesson-body', (body) => getComputedStyle(body).display), 'none');
  await page.tap('#lesson-fold');
  assert.equal(await page.$eval('#lesson-body', (body) => getComputedStyle(body).display), 'block');
  assert.match(await panelText(page), /GETTING STARTED/);
  await page.close();
});

// The middle of an element's box on the Atom command's chart, in PC pixels,
// found in the chart as orbiteka-script shows it.
function chartPlaces(folder) {
  const rows = execFileSync(script, ['3a'], {cwd: folder, encoding: 'utf8'}).split('\n');
  return (symbol) => {
    const box = symbol.length === 1 ? `\u2502 ${symbol} \u2502` : `\u2502 ${symbol}\u2502`;
    for (let row = 4; row < 22; ++row) {
      const at = rows[row].indexOf(box);  // box lines and letters are one UTF-16 unit each
      if (at >= 0) return {x: (at + 2) * 8 + 4, y: row * 14 + 7};
    }
    throw new Error(`no ${symbol} on the chart`);
  };
}

for (const [name, elements, bonds] of [
  ['methane', ['C', 'H', 'H', 'H', 'H'], 'h1<cr>5<cr>b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>b1<cr>5<cr><cr>1<cr>'],
  ['water', ['O', 'H', 'H'], 'b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>'],
]) {
  test(`tablet: ${name} built with the key pad and the chart alone`, async () => {
    const folder = fs.mkdtempSync(path.join(work, name + '-'));
    const place = chartPlaces(folder);
    const page = await openPage(browser, server.url, TABLET);
    await tapKeys(page, '3a');
    for (const element of elements) {
      const at = place(element);
      const point = await screenPoint(page, at.x, at.y);
      await page.touchscreen.tap(point.x, point.y);
      await settled(page);
    }
    await tapKeys(page, '<cr>' + bonds + 'w');
    const keys = '3a' + elements.map((element) => element + '<cr>').join('') + '<cr>' + bonds + 'w';
    execFileSync(script, [keys], {cwd: folder});
    const want = fs.readFileSync(path.join(folder, 'TEMP.DAT'));
    const files = await pageFiles(page);
    assert.ok(files['TEMP.DAT'], 'no TEMP.DAT written');
    assert.ok(files['TEMP.DAT'].equals(want), `the page built another ${name}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The pad's alphabet page types a file name and a molecule name; Q stands
// in the pad's corner and asks before it quits an unsaved molecule.
test('tablet: the alphabet page names a file, and Q in the corner asks first', async () => {
  const folder = fs.mkdtempSync(path.join(work, 'letters-'));
  const place = chartPlaces(folder);
  const page = await openPage(browser, server.url, TABLET);
  await tapKeys(page, '3a');
  for (const element of ['O', 'H', 'H']) {
    const at = place(element);
    const point = await screenPoint(page, at.x, at.y);
    await page.touchscreen.tap(point.x, point.y);
    await settled(page);
  }
  await tapKeys(page, '<cr>fw');
  await page.tap('#pad-page');
  assert.equal(await page.$eval('#pad button[data-key="d"]', (key) => key.offsetParent === null), true,
      'the command keys show beside the letters');
  const letters = async (word) => {
    for (const letter of word) await page.tap(`#pad .pad-letter[data-key="${letter}"]`);
  };
  await letters('water');
  await page.tap('#pad button[data-key="Enter"]');
  await letters('water');
  await page.tap('#pad button[data-key="Enter"]');
  await settled(page);
  await page.tap('#pad-page');
  assert.ok((await pageFiles(page))['WATER.DAT'], 'the letters wrote no WATER.DAT');
  assert.equal(await page.$('#pad button[data-key="q"]'), null, 'Q is still among the command keys');
  // Cleared, the molecule is unsaved: Q asks, and No keeps the program.
  await tapKeys(page, 'c');
  const asked = [];
  const answer = (dialog) => {
    asked.push(dialog.message());
    return asked.length === 1 ? dialog.dismiss() : dialog.accept();
  };
  page.on('dialog', answer);
  await page.tap('#pad-quit');
  await settled(page);
  assert.equal(asked.length, 1, 'Q did not ask');
  assert.notEqual(await page.evaluate(() => document.body.dataset.program), 'ended');
  await page.tap('#pad-quit');
  await settled(page);
  assert.equal(asked.length, 2);
  assert.equal(await page.evaluate(() => document.body.dataset.program), 'ended');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A hundred taps a second on the pad and the lesson buttons: every key
// reaches the program, nothing breaks, and keys that mean nothing at the
// command prompt (Esc, the panel's) leave the screen as it was.
test('tablet: a hundred quick taps leave the screen as it was', async () => {
  const page = await openPage(browser, server.url, TABLET);
  await tapKeys(page, '3');
  const before = await canvasPicture(page);
  const taps = [];
  for (let i = 0; i < 100; ++i) {
    const target = ['#pad button[data-key="Escape"]', '#step-next', '#lesson-next',
      '#lesson-previous', '#step-previous'][i % 5];
    taps.push(page.$eval(target, (button) => button.click()));
  }
  await Promise.all(taps);
  await settled(page);
  assert.ok((await canvasPicture(page)).data.equals(before.data), 'the taps changed the screen');
  assert.match(await panelText(page), /LESSON/);
  assert.deepEqual(page.errors, []);
  await page.close();
});
