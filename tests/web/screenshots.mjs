// Takes the screenshots of the web page in docs/: methane built on each
// of the four monitors (1-3 graphics, 4 text only), the page at a common
// laptop window size; then methane on the colour monitor in the orbital
// view in the windows of a laptop, a desktop, a tablet held upright and a
// phone (the last two with touch, so with the key pad), the carbon pointed
// at (or tapped) so that the panel tells its bonds; and the lesson panel
// following lesson 2 in the windows of a laptop, a tablet and a phone (its
// panel unfolded), a wrong key typed so that it names the missing line.
//
//   node tests/web/screenshots.mjs WEB_BUILD OUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch, openPage, screenPoint, serve, settled, typeKeys} from './page_driver.mjs';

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
  const windows = [
    {name: '1366x768', width: 1366, height: 768},
    {name: '1024x768', width: 1024, height: 768},
    {name: '768x1024-touch', width: 768, height: 1024, hasTouch: true, isMobile: true},
    {name: '390x844-touch', width: 390, height: 844, hasTouch: true, isMobile: true},
  ];
  for (const view of windows) {
    const {name, ...viewport} = view;
    const page = await openPage(browser, server.url, viewport);
    await typeKeys(page, '3' + methane.slice(1, -1) + 'v<f5>');
    // The orbital view centres the molecule: the carbon lies at (300, 215).
    const carbon = await screenPoint(page, 300, 215);
    await (viewport.hasTouch ? page.touchscreen.tap(carbon.x, carbon.y)
                             : page.mouse.move(carbon.x, carbon.y));
    await settled(page);
    const file = path.join(out, `web-page-${name}.png`);
    await page.screenshot({path: file});
    console.log(file);
    await page.close();
  }
  const lessons = [
    {name: '1366x768', width: 1366, height: 768},
    {name: '768x1024-touch', width: 768, height: 1024, hasTouch: true, isMobile: true},
    {name: '390x844-touch', width: 390, height: 844, hasTouch: true, isMobile: true},
  ];
  for (const view of lessons) {
    const {name, ...viewport} = view;
    const page = await openPage(browser, server.url, viewport);
    // Lesson 2's first two steps, then V where D is asked for.
    await typeKeys(page, '3<f8>cac<cr>h<cr>h<cr>h<cr>h<cr><cr>v');
    if (await page.$eval('#lesson', (panel) => panel.dataset.folded === 'yes')) {
      await page.click('#lesson-fold');
    }
    await page.$eval('#lesson', (panel) => panel.scrollIntoView());
    const file = path.join(out, `web-page-lesson-${name}.png`);
    await page.screenshot({path: file});
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
