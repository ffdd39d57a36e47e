// Takes the screenshots of the web page in docs/: methane built on each
// of the four monitors (1-3 graphics, 4 text only), the page at a common
// laptop window size.
//
//   node tests/web/screenshots.mjs WEB_BUILD OUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch, openPage, serve, typeKeys} from './page_driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webBuild = path.resolve(process.argv[2] || 'build-web');
const out = path.resolve(process.argv[3] || path.join(here, '../../docs'));
const methane = fs.readFileSync(path.join(here, '../data/methane.keys'), 'utf8').replace(/\s+/g, '');

const server = await serve(webBuild);
const browser = await launch();
try {
  fs.mkdirSync(out, {recursive: true});
  for (const monitor of ['1', '2', '3', '4']) {
    const page = await openPage(browser, server.url, {width: 1160, height: 600});
    // The monitor, then the molecule; V draws it (the text monitor lists it).
    await typeKeys(page, monitor + methane.slice(1, -1) + (monitor === '4' ? 'd' : 'v'));
    const file = path.join(out, `web-page-monitor${monitor}.png`);
    await page.screenshot({path: file});
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
