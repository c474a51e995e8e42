// What the page's tests share: Debian's Chromium or Firefox ESR
// (UNPACKING_BROWSER=chromium|firefox) driven by puppeteer-core, the page
// opened from disk or from a server of the test's own, every request the
// page makes, its downloads, and unpacking-cli for the answers the page
// must match.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const site = process.env.UNPACKING_SITE;
export const cli = process.env.UNPACKING_CLI;
export const demoRom = process.env.UNPACKING_DEMO_ROM;
export const screenshots = process.env.UNPACKING_SCREENSHOTS || path.join(os.tmpdir(), 'unpacking-web-screenshots');
if (!site || !cli || !demoRom) throw new Error('UNPACKING_SITE, UNPACKING_CLI and UNPACKING_DEMO_ROM must be set');

export function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'unpacking-web-'));
}

// unpacking-cli's answer: its standard output, or its error and status.
export function runCli(args) {
  try {
    return { status: 0, out: execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }) };
  } catch (error) {
    return { status: error.status, out: String(error.stdout), err: String(error.stderr) };
  }
}

export const browserKind = process.env.UNPACKING_BROWSER || 'chromium';

export async function launch() {
  if (browserKind === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.UNPACKING_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      // No update checks, telemetry or pages of its own: this machine has no
      // network, and the page asks for nothing either.
      extraPrefsFirefox: {
        'app.update.enabled': false,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'toolkit.telemetry.enabled': false,
        'network.captive-portal-service.enabled': false,
        'browser.safebrowsing.malware.enabled': false,
        'browser.safebrowsing.phishing.enabled': false,
        'layout.css.devPixelsPerPx': '1.0',
      },
    });
  }
  return puppeteer.launch({
    executablePath: process.env.UNPACKING_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--force-device-scale-factor=1'],
  });
}

// A static server of the site on a port of its own, for the page served
// over http.
export function serveSite() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const name = path.join(site, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    if (!name.startsWith(site) || !fs.existsSync(name) || fs.statSync(name).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    response.end(fs.readFileSync(name));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Opens the page at `url` in a new tab that keeps its downloads (read with
// downloaded()), every request it makes and every error it reports. The
// browser's languages are `languages` (Russian unless asked).
export async function openPage(browser, url, downloads, languages = ['ru-RU', 'ru']) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((tags) => {
    Object.defineProperty(navigator, 'languages', { get: () => tags });
    Object.defineProperty(navigator, 'language', { get: () => tags[0] });
    // A download is a link to a blob clicked with a name: its bytes are
    // kept here, under that name, in both browsers alike (the page's
    // policy lets nothing fetch the blob, so it is kept as it is made).
    window.unpackingDownloads = {};
    const blobs = new Map();
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = function (blob) {
      const url = createObjectURL.call(URL, blob);
      blobs.set(url, blob);
      return url;
    };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download || !blobs.has(this.href)) return click.call(this);
      const name = this.download;
      window.unpackingDownloads[name] = null;
      blobs.get(this.href).arrayBuffer().then((buffer) => {
        // Kept as base64: an array of numbers crosses to the test slowly.
        const bytes = new Uint8Array(buffer);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        window.unpackingDownloads[name] = btoa(text);
      });
      return undefined;
    };
  }, languages);
  await page.setViewport({ width: 1000, height: 900 });
  const seen = { requests: [], errors: [] };
  page.on('request', (request) => seen.requests.push(request.url()));
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') seen.errors.push(message.text());
  });
  page.on('workercreated', (worker) => {
    worker.on('console', (message) => {
      if (message.type() === 'error') seen.errors.push(`worker: ${message.text()}`);
    });
  });
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: 15000 });
  seen.readyMs = Date.now() - started;
  return { page, seen };
}

// Waits until the page has downloaded `name` whole, and returns its bytes;
// the name is then forgotten, so that the next download of it is waited for.
export async function downloaded(page, name, timeoutMs = 10000) {
  await page.waitForFunction((n) => typeof window.unpackingDownloads[n] === 'string', { timeout: timeoutMs }, name)
    .catch(async () => {
      const names = await page.evaluate(() => Object.keys(window.unpackingDownloads));
      throw new Error(`no download ${name}: ${names.join(', ')}`);
    });
  const bytes = await page.evaluate((n) => {
    const kept = window.unpackingDownloads[n];
    delete window.unpackingDownloads[n];
    return kept;
  }, name);
  return Buffer.from(bytes, 'base64');
}

// The names the page has downloaded and not yet been asked for.
export function downloadNames(page) {
  return page.evaluate(() => Object.keys(window.unpackingDownloads));
}

// Pixels cross from the browser as base64 (a megabyte as an array of
// numbers takes seconds through Firefox's WebDriver BiDi) and arrive as a
// Buffer: {width, height, data}.
function pixelsFromPage(picture) {
  return { width: picture.width, height: picture.height, data: Buffer.from(picture.base64, 'base64') };
}

// A PNG's pixels, as the browser decodes it, for comparing pictures.
export async function pngPixels(page, bytes) {
  return pixelsFromPage(await page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return { width: bitmap.width, height: bitmap.height, base64: btoa(text) };
  }, Buffer.from(bytes).toString('base64')));
}

// The tile canvas's own pixels.
export async function canvasPixels(page) {
  return pixelsFromPage(await page.evaluate(() => {
    const canvas = document.getElementById('tiles');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  }));
}

export const text = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);

// Sets the page to `mode` with its mode button and to `address` through the
// address field, as a user would.
export async function goTo(page, mode, address) {
  while (Number(await text(page, 'mode')) !== mode) await page.click('#mode');
  await page.$eval('#address', (field) => (field.value = ''));
  await page.type('#address', address);
  await page.keyboard.press('Enter');
}

// A click on tile `tile` of the unscrolled 16-column view at 2x.
export async function clickTile(page, tile) {
  await clickCell(page, tile % 16, Math.floor(tile / 16));
}

// A click on a cell of the view at its default zoom.
export async function clickCell(page, col, row) {
  const box = await (await page.$('#tiles')).boundingBox();
  await page.mouse.click(box.x + col * 16 + 8, box.y + row * 16 + 8);
}

export async function openRom(page, file) {
  await (await page.$('#rom-file')).uploadFile(file);
  await page.waitForFunction((name) => document.getElementById('rom-name').textContent === name, {}, path.basename(file));
}

export async function message(page) {
  await page.waitForSelector('#message:not([hidden])');
  const shown = await text(page, 'message-text');
  await page.click('#message-ok');
  return shown;
}

export async function answer(page, yes) {
  await page.waitForSelector('#question:not([hidden])');
  const asked = await text(page, 'question-text');
  await page.click(yes ? '#question-yes' : '#question-no');
  return asked;
}
