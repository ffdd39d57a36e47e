// Measures the web page's weight and start: the bytes of its folder (plain
// and gzipped) and the time from navigation to the program waiting for its
// first key, over several loads, as the median and the slowest.
//
//   node tests/web/first_frame.mjs WEB_BUILD [LOADS]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {launch, serve} from './page_driver.mjs';

const webBuild = path.resolve(process.argv[2] || 'build-web');
const loads = Number(process.argv[3] || 10);

let plain = 0;
let gzipped = 0;
for (const name of ['index.html', 'orbiteka.js']) {
  const bytes = fs.readFileSync(path.join(webBuild, name));
  plain += bytes.length;
  gzipped += zlib.gzipSync(bytes, {level: 9}).length;
}

const server = await serve(webBuild);
const browser = await launch();
const times = [];
try {
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.setViewport({width: 1100, height: 560});
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.program === 'waiting',
        {polling: 'mutation', timeout: 20000});
    times.push(await page.evaluate(() => performance.now()));
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
times.sort((a, b) => a - b);
const ms = (t) => `${Math.round(t)} ms`;
console.log(`size: ${plain} bytes, ${gzipped} gzipped`);
console.log(`first frame: median ${ms(times[Math.floor(times.length / 2)])}, ` +
    `slowest ${ms(times[times.length - 1])} over ${loads} loads`);
