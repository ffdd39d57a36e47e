// Drives ORBITEKA's web page in headless Chromium (Debian's chromium through
// puppeteer-core): serves the page from a small static server on the
// loopback address, types key scripts in orbiteka-script's notation, and
// reads the canvas back. Used by page_test.mjs and screenshots.mjs.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {PNG} from 'pngjs';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// --- Key scripts: a plain character stands for itself, <name> for a key,
// newlines are ignored (as orbiteka-script reads them).
const NAMED = {
  cr: 'Enter', esc: 'Escape', sp: 'Space', bs: 'Backspace', tab: 'Tab',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
  home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
  lt: '<', break: 'ctrl-c', '^z': 'ctrl-z', '^y': 'ctrl-y',
};
for (let n = 1; n <= 10; ++n) NAMED['f' + n] = 'F' + n;

export function parseKeys(script) {
  const keys = [];
  const text = script.replace(/\r?\n/g, '');
  for (let i = 0; i < text.length; ++i) {
    if (text[i] === '<') {
      const close = text.indexOf('>', i);
      const name = close > i ? text.slice(i + 1, close) : '';
      if (!(name in NAMED)) throw new Error(`unknown key <${name}> in the key script`);
      keys.push(NAMED[name]);
      i = close;
    } else {
      keys.push(text[i]);
    }
  }
  return keys;
}

// --- A static server of the page's folder, on the loopback address only.
const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript'};

export async function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(folder) + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

export async function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Root cannot use Chromium's sandbox; the page is our own.
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
}

// A page of the browser with the program started: every request it makes
// is kept in page.requests, and page errors fail at once.
export async function openPage(browser, url, viewport = {width: 1100, height: 560}) {
  const page = await browser.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await settled(page);
  return page;
}

// Waits until the program has read every key typed and waits for the next.
export async function settled(page) {
  await page.waitForFunction(
      () => document.body.dataset.program === 'waiting' || document.body.dataset.program === 'ended',
      {timeout: 20000, polling: 50});
}

// Types a key script on the screen. It takes the focus without a click,
// which the program would take as a pointer event.
export async function typeKeys(page, script) {
  await page.focus('#screen');
  for (const key of parseKeys(script)) {
    if (key.startsWith('ctrl-')) {
      await page.keyboard.down('Control');
      await page.keyboard.press(key.slice(5));
      await page.keyboard.up('Control');
    } else {
      await page.keyboard.press(key);
    }
  }
  await settled(page);
}

// Types a key script with the page's key pad alone, a tap on each key.
export async function tapKeys(page, script) {
  for (const key of parseKeys(script)) {
    const name = key.startsWith('ctrl-') ? '^' + key.slice(5) : key === 'Space' ? ' ' : key;
    await page.tap(`#pad button[data-key="${name}"]`);
  }
  await settled(page);
}

// The page's CSS pixel at the middle of the PC screen's pixel (x, y): the
// canvas holds the screen's pixels, stretched to its box.
export async function screenPoint(page, x, y) {
  return page.$eval('#screen', (canvas, x, y) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.left + (x + 0.5) * box.width / canvas.width,
      y: box.top + (y + 0.5) * box.height / canvas.height};
  }, x, y);
}

// A finger's drag through the points (CSS pixels): down on the first,
// moved to each of the others in a few steps, lifted on the last.
export async function fingerDrag(page, points) {
  await page.touchscreen.touchStart(points[0].x, points[0].y);
  for (let i = 1; i < points.length; ++i) {
    const [from, to] = [points[i - 1], points[i]];
    for (let step = 1; step <= 4; ++step) {
      await page.touchscreen.touchMove(from.x + (to.x - from.x) * step / 4,
          from.y + (to.y - from.y) * step / 4);
    }
  }
  await page.touchscreen.touchEnd();
}

// Waits until the browser holds every file the program has written.
export async function filesStored(page) {
  await page.waitForFunction(() => document.body.dataset.files === 'stored',
      {timeout: 20000, polling: 50});
}

// The canvas's pixels: {width, height, data} with RGBA bytes.
export async function canvasPicture(page) {
  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < image.data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, image.data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, data: btoa(text)};
  });
  return {width: picture.width, height: picture.height, data: Buffer.from(picture.data, 'base64')};
}

export function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return {width: png.width, height: png.height, data: png.data};
}

export function writePng(picture, file) {
  const png = new PNG({width: picture.width, height: picture.height});
  picture.data.copy(png.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// The number of pixels whose colour differs (every pixel when the sizes do).
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height || 1;
  let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) {
      ++count;
    }
  }
  return count;
}

// Runs orbiteka-script in a folder with the keys; its picture and screen text.
export function scriptPicture(script, keys, folder) {
  const png = path.join(os.tmpdir(), `orbiteka-web-expected-${process.pid}.png`);
  const text = execFileSync(path.resolve(script), ['--png', png, keys], {cwd: folder, encoding: 'utf8'});
  const picture = readPng(png);
  fs.rmSync(png);
  return {picture, text};
}

// The canvas equals the picture: waits up to a few seconds for it, since
// the text screen's cursor blinks (it is off half of the time).
export async function canvasEquals(page, want) {
  let got = null;
  for (let attempt = 0; attempt < 40; ++attempt) {
    got = await canvasPicture(page);
    if (differingPixels(got, want) === 0) return {equal: true, got};
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {equal: false, got};
}

// The files of the program's directory in the page: name -> bytes.
export async function pageFiles(page) {
  const files = await page.evaluate(() => {
    const out = {};
    for (const name of FS.readdir('/orbiteka')) {
      const file = '/orbiteka/' + name;
      if (!FS.isFile(FS.stat(file).mode)) continue;
      let text = '';
      for (const byte of FS.readFile(file)) text += String.fromCharCode(byte);
      out[name] = btoa(text);
    }
    return out;
  });
  return Object.fromEntries(Object.entries(files).map(([name, data]) => [name, Buffer.from(data, 'base64')]));
}
