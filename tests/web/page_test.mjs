// The web page in headless Chromium: the program on the page draws the same
// pictures as orbiteka-script for the same keys, keeps its files in the
// browser over a reload, reads an uploaded file, ends with a line that says
// how to start again, and works opened as a local file with nothing fetched
// from anywhere else.
//
//   node tests/web/page_test.mjs WEB_BUILD ORBITEKA_SCRIPT
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {
  canvasEquals, filesStored, launch, openPage, pageFiles, scriptPicture, serve, settled, typeKeys,
  writePng,
} from './page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../..');
const webBuild = path.resolve(process.argv[2] || 'build-web');
const script = path.resolve(process.argv[3] || 'build/orbiteka-script');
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

  const endedLine = () => page.$eval('#ended', (line) => (line.hidden ? '' : line.textContent));
  await page.reload();
  await settled(page);
  await typeKeys(page, '4<break>');
  await assertSamePicture(page, '4<break>', folder, 'interrupted');
  assert.equal(await endedLine(), 'program ended, reload to start again');

  await page.reload();
  await settled(page);
  assert.equal(await endedLine(), '');
  await typeKeys(page, '4q');
  assert.equal(await page.evaluate(() => document.body.dataset.program), 'ended');
  assert.equal(await endedLine(), 'program ended, reload to start again');
  await page.close();
});

test('opened as a local file the page runs, at 4:3 and sharp, fetching nothing else', async () => {
  const base = pathToFileURL(webBuild).href + '/';
  const page = await openPage(browser, base + 'index.html', {width: 1000, height: 700});
  await typeKeys(page, '3');
  await assertSamePicture(page, '3', folderWith('local', exampleMolecules()), 'local-file');
  const shown = await page.$eval('#screen', (canvas) => {
    const box = canvas.getBoundingClientRect();
    const area = document.getElementById('area').getBoundingClientRect();
    return {width: box.width, height: box.height, areaWidth: area.width, areaHeight: area.height,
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
