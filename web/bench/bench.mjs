// The web edition's figures, measured in Debian's Chromium (not a test):
//   - how soon the page is ready after it starts loading from disk;
//   - a decode pass and the drawing of the 16 x 16 view, as a step button
//     runs them, in each mode;
//   - the whole scan of a ROM in the page, against the native scan of the
//     same ROM on two threads (scan-eval time ROM 2), as the page scans
//     in two workers.
// Each figure is the median of several runs; the machine's noise shows in
// the spread, printed beside it.
//
//   node web/bench/bench.mjs SITE_DIR ROM NATIVE_SECONDS
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../tests/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [site, rom, nativeText] = process.argv.slice(2);
if (!site || !rom || !nativeText) {
  console.error('usage: node web/bench/bench.mjs SITE_DIR ROM NATIVE_SECONDS');
  process.exit(2);
}
const url = `file://${path.resolve(site, 'index.html')}`;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

async function ready() {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  return page;
}

// Ready: from the start of loading to the page's ready mark.
const readyMs = [];
for (let run = 0; run < 7; ++run) {
  const page = await ready();
  readyMs.push(Number(await page.evaluate(() => document.body.dataset.readyMs)));
  await page.close();
}
console.log(`page ready from file://: ${median(readyMs)} ms (runs ${spread(readyMs)})`);

// A pass and the drawing, per mode: 300 presses of "+" in a row.
const page = await ready();
await (await page.$('#rom-file')).uploadFile(rom);
await page.waitForFunction(() => document.getElementById('rom-name').textContent !== '');
for (let mode = 1; mode <= 3; ++mode) {
  const runs = [];
  for (let run = 0; run < 5; ++run)
    runs.push(await page.evaluate(() => {
      const button = document.getElementById('step-up-1');
      const begin = performance.now();
      for (let i = 0; i < 300; ++i) button.click();
      return (performance.now() - begin) / 300;
    }));
  console.log(`mode ${mode}: a pass and the 16 x 16 view drawn: ${median(runs).toFixed(2)} ms (runs ${spread(runs)})`);
  await page.click('#mode');
}

// The editor's budget after a stroke, per mode: a click of the pencil on
// the demo's picture (256 tiles), which compresses the picture in the core,
// works out each tile's cost and draws it all again. It must fit a frame
// (16 ms).
const kPictures = [[1, 'h000000'], [2, 'h010000'], [3, 'h020000']];
for (const [mode, address] of kPictures) {
  while (Number(await page.$eval('#mode', (b) => b.textContent)) !== mode) await page.click('#mode');
  await page.$eval('#address', (field, value) => (field.value = value), address);
  await page.focus('#address');
  await page.keyboard.press('Enter');
  await page.$eval('#edit-picture', (b) => b.click());
  // The strokes of the mode before are dropped when the page asks.
  await page.waitForFunction((a) => document.getElementById('editor-title').textContent.includes(a) ||
                                    !document.getElementById('question').hidden, {}, address);
  if (await page.$eval('#question', (q) => !q.hidden)) await page.click('#question-yes');
  await page.waitForFunction((a) => document.getElementById('editor-title').textContent.includes(a), {}, address);
  const runs = [];
  for (let run = 0; run < 5; ++run)
    runs.push(await page.evaluate(() => {
      const canvas = document.getElementById('editor-canvas');
      const box = canvas.getBoundingClientRect();
      const times = [];
      for (let i = 0; i < 40; ++i) {
        const at = { clientX: box.left + 4 * (i % 128) + 2, clientY: box.top + 4 * (i % 7) + 2, button: 0, pointerId: 1 };
        const begin = performance.now();
        canvas.dispatchEvent(new PointerEvent('pointerdown', at));
        canvas.dispatchEvent(new PointerEvent('pointerup', at));
        times.push(performance.now() - begin);
      }
      return times.sort((a, b) => a - b)[20];
    }));
  console.log(`mode ${mode}: the budget after a stroke, drawn: ${median(runs).toFixed(2)} ms (runs ${spread(runs)})`);
}
// Closed with its strokes dropped, so that opening the ROM again asks nothing.
await page.$eval('#editor-close', (b) => b.click());
if (await page.$eval('#question', (q) => !q.hidden)) await page.click('#question-yes');

// The scan in the workers, from the ROM's opening to its candidates.
const scanSeconds = [];
for (let run = 0; run < 3; ++run) {
  await page.evaluate(() => delete document.body.dataset.scanned);
  await page.evaluate(() => (document.getElementById('rom-file').value = ''));
  await (await page.$('#rom-file')).uploadFile(rom);
  await page.waitForFunction(() => document.body.dataset.scanned !== undefined, { timeout: 600000 });
  scanSeconds.push(Number(await page.evaluate(() => document.body.dataset.scanMs)) / 1000);
}
const native = Number(nativeText);
const web = median(scanSeconds);
console.log(`scan in the two workers: ${web.toFixed(2)} s (runs ${spread(scanSeconds)}); native on two threads: ` +
            `${native.toFixed(2)} s; ratio ${(web / native).toFixed(2)}`);
await browser.close();
