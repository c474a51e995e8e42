// The web edition in Debian's Chromium, driven as a person would: every
// download is what unpacking-cli writes for the same request, the label and
// the tiles are the window's, the gallery finds the demo's pictures, bad
// input gives the window's message and changes nothing, and no request
// leaves the page. Screenshots of what the page looks like go to
// UNPACKING_SCREENSHOTS.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  answer, canvasPixels, clickCell, clickTile, demoRom, downloaded, downloadNames, goTo, launch, message, openPage, openRom,
  pngPixels, runCli, screenshots, serveSite, site, tempDir, text,
} from './support.mjs';

const pageUrl = `file://${path.join(site, 'index.html')}`;
// The demo's pictures: mode, address.
const kPictures = [[1, 'h000000'], [2, 'h010000'], [3, 'h020000']];

let browser, work;

// The demo ROM with a valid header checksum, so that inserting fixes the
// global checksum as the command line does.
function romWithHeader() {
  const rom = fs.readFileSync(demoRom);
  let sum = 0;
  for (let i = 0x134; i <= 0x14c; ++i) sum = (sum - rom[i] - 1) & 0xff;
  rom[0x14d] = sum;
  const file = path.join(work, 'game.gbc');
  fs.writeFileSync(file, rom);
  return file;
}

// A full-page screenshot; Chromium may leave the page scrolled elsewhere
// after one (the next click then lands on the wrong element), so the
// scroll position is put back as it was.
async function shoot(page, name) {
  fs.mkdirSync(screenshots, { recursive: true });
  const top = await page.evaluate(() => window.scrollY);
  await page.screenshot({ path: path.join(screenshots, `${name}.png`), fullPage: true });
  await page.evaluate((y) => new Promise((done) => {
    window.scrollTo(0, y);
    requestAnimationFrame(() => requestAnimationFrame(done));
  }), top);
}

// Only the page's own files, its data: WebAssembly and its blob: worker.
function assertNothingLeft(seen, origin) {
  for (const url of seen.requests)
    assert.ok(url.startsWith('data:') || url.startsWith('blob:') || url.startsWith(origin), `request to ${url.slice(0, 80)}`);
  assert.deepEqual(seen.errors, []);
}

before(async () => {
  browser = await launch();
  work = tempDir();
});
after(async () => {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

describe('the page opened from disk', () => {
  test('the label and the tiles are the window\'s, with and without a mark', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    for (const [mode, address] of kPictures) {
      await goTo(page, mode, address);
      for (const mark of [null, 53]) {
        if (mark !== null) await clickTile(page, mark);
        const png = path.join(work, `view-${mode}-${mark}.png`);
        const args = ['decode', demoRom, '--mode', String(mode), '--address', address, '--tiles', '256', '--png', png];
        if (mark !== null) args.push('--sel-tile', String(mark));
        const expected = runCli(args);
        assert.equal(await text(page, 'label'), expected.out.trim(), `label of mode ${mode}, mark ${mark}`);
        const canvas = await canvasPixels(page);
        const want = await pngPixels(page, fs.readFileSync(png));
        assert.equal(canvas.width, want.width);
        assert.deepEqual(canvas.data, want.data, `tiles of mode ${mode}, mark ${mark}`);
      }
      await page.click('#clear-mark');
    }
    await goTo(page, 2, 'h010000');
    await clickTile(page, 40);
    await shoot(page, 'window-mode2-marked');
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('every download is what unpacking-cli writes for the same request', async () => {
    const rom = romWithHeader();
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, rom);

    // The whole pass, then the marked tiles.
    await goTo(page, 2, 'h010000');
    await page.click('#save-tiles');
    const pass = await downloaded(page, 'game-h010000-m2.gbc');
    runCli(['decode', rom, '--mode', '2', '--address', 'h010000', '--output', path.join(work, 'pass.bin')]);
    assert.deepEqual(pass, fs.readFileSync(path.join(work, 'pass.bin')));
    await clickTile(page, 100);
    await page.click('#save-tiles');
    const marked = await downloaded(page, 'game-h010000.gbc');
    runCli(['decode', rom, '--mode', '2', '--address', 'h010000', '--sel-tile', '100', '--output', path.join(work, 'marked.bin')]);
    assert.deepEqual(marked, fs.readFileSync(path.join(work, 'marked.bin')));

    // The picture of the marked tiles, at one pixel a tile pixel.
    await page.click('#save-picture');
    const picture = await downloaded(page, 'h010000-m2-101.png');
    runCli(['decode', rom, '--mode', '2', '--address', 'h010000', '--tiles', '101', '--scale', '1', '--png',
            path.join(work, 'picture.png')]);
    assert.deepEqual(await pngPixels(page, picture), await pngPixels(page, fs.readFileSync(path.join(work, 'picture.png'))));

    // A picture put back in place of the alphabet's 256 tiles: the new ROM
    // and both patches.
    const alphabet = path.join(work, 'alphabet.png');
    runCli(['decode', rom, '--mode', '3', '--address', 'h020000', '--tiles', '256', '--scale', '1', '--png', alphabet]);
    runCli(['import', alphabet, '--scale', '1', '--output', path.join(work, 'alphabet.bin')]);
    const expected = runCli(['insert', rom, '--mode', '3', '--address', 'h020000', '--tiles', path.join(work, 'alphabet.bin'),
                             '--old-tiles', '256', '--output', path.join(work, 'new.gbc'), '--patch', path.join(work, 'new.bps')]);
    assert.equal(expected.status, 0, expected.err);
    runCli(['insert', rom, '--mode', '3', '--address', 'h020000', '--tiles', path.join(work, 'alphabet.bin'),
            '--old-tiles', '256', '--patch', path.join(work, 'new.ips')]);
    await goTo(page, 3, 'h020000');
    await clickTile(page, 255);
    for (const [format, extension] of [['1', 'bps'], ['2', 'ips']]) {
      await page.select('#patch-format', format);
      await page.click('#insert-picture');
      await (await page.$('#picture-file')).uploadFile(alphabet);
      const asked = await answer(page, true);
      assert.equal(asked, `${expected.out.split('\n')[0]}. Записать новый ром?`);
      await answer(page, false);  // not opened
      assert.deepEqual(await downloaded(page, 'game-new.gbc'), fs.readFileSync(path.join(work, 'new.gbc')));
      assert.deepEqual(await downloaded(page, `game.${extension}`), fs.readFileSync(path.join(work, `new.${extension}`)));
    }
    assert.equal(await text(page, 'label'), 'h020000-h02062B');
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('a shorter ROM after a longer one shows and saves none of the longer one\'s bytes', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    for (const size of [0, 100]) {
      const small = path.join(work, `small-${size}.gbc`);
      fs.writeFileSync(small, Buffer.alloc(size));
      await openRom(page, small);
      await page.click('#save-tiles');
      const saved = await downloaded(page, `small-${size}-h000000-m1.gbc`);
      assert.equal(saved.length, 16384);
      assert.ok(saved.every((b) => b === 0), `the pass after a ROM of ${size} bytes`);
      const canvas = await canvasPixels(page);
      assert.ok(canvas.data.every((v, i) => (i % 4 === 3 ? v === 255 : v === 0)), 'every tile drawn black (value 0)');
    }
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('pictures are read as import reads them: header bombs, animations, indices past the palette', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    // Zeros read in mode 3 are groups of sixteen raw bytes: any tile fits.
    const zeros = path.join(work, 'zeros.gbc');
    fs.writeFileSync(zeros, Buffer.alloc(0x10000));
    await openRom(page, zeros);
    await goTo(page, 3, '0');
    await clickTile(page, 0);
    const folder = process.env.UNPACKING_PICTURES;
    for (const name of fs.readdirSync(folder).filter((n) => n.endsWith('.png')).sort()) {
      const file = path.join(folder, name);
      const expected = runCli(['import', file, '--scale', '1', '--output', path.join(work, 'import.bin')]);
      await page.click('#insert-picture');
      await (await page.$('#picture-file')).uploadFile(file);
      if (expected.status !== 0) {
        assert.equal(await message(page), expected.err.trim(), name);
      } else {
        // Taken: one tile in place of the first, and the question comes.
        await page.waitForSelector('#question:not([hidden]), #message:not([hidden])');
        if (await page.$eval('#message', (m) => !m.hidden)) assert.fail(`${name}: ${await message(page)}`);
        assert.match(await answer(page, false), /Записать новый ром\?$/, name);
      }
    }
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('addresses are taken whole, as the command line takes them', async () => {
    const { page } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    for (const typed of [' 5', '5 ', '0x 10']) {
      await page.$eval('#address', (field, value) => (field.value = value), typed);
      await page.focus('#address');
      await page.keyboard.press('Enter');
      const cli = runCli(['decode', demoRom, '--mode', '1', '--address', typed]);
      assert.equal(await message(page), cli.err.split('\n')[0], JSON.stringify(typed));
    }
    await page.$eval('#address', (field) => (field.value = 'h00010000\u0000zz'));
    await page.focus('#address');
    await page.keyboard.press('Enter');
    assert.match(await message(page), /^Адрес не понят: h00010000/);
    assert.equal(await text(page, 'label'), 'h000000');
    await page.close();
  });

  test('opening another ROM while a question is open answers it No', async () => {
    const { page } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    await goTo(page, 3, 'h020000');
    await clickTile(page, 255);
    const alphabet = path.join(work, 'race.png');
    runCli(['decode', demoRom, '--mode', '3', '--address', 'h020000', '--tiles', '256', '--scale', '1', '--png', alphabet]);
    await page.click('#insert-picture');
    await (await page.$('#picture-file')).uploadFile(alphabet);
    await page.waitForSelector('#question:not([hidden])');
    const other = path.join(work, 'other.gbc');
    fs.writeFileSync(other, Buffer.alloc(1024));
    await openRom(page, other);
    assert.equal(await page.$eval('#question', (q) => q.hidden), true);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await downloadNames(page), []);
    await page.close();
  });

  test('downloads of a ROM with a very long name get short names', async () => {
    const { page } = await openPage(browser, pageUrl);
    const long = path.join(work, `${'я'.repeat(120)}.gbc`);
    fs.copyFileSync(demoRom, long);
    await openRom(page, long);
    await page.click('#save-tiles');
    const name = `${'я'.repeat(32)}-h000000-m1.gbc`;
    assert.equal((await downloaded(page, name)).length, 16384);
    assert.ok(Buffer.byteLength(name) < 255);
    await page.close();
  });

  test('the gallery lists the demo\'s three pictures, and a click goes to one', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    await page.click('#gallery-button');
    await page.waitForFunction(() => document.body.dataset.scanned, { timeout: 60000 });
    const cells = await page.$$eval('.cell', (all) => all.map((c) => [Number(c.dataset.mode), Number(c.dataset.start), Number(c.dataset.tiles)]));
    assert.deepEqual(cells.slice().sort((a, b) => a[1] - b[1]), [[1, 0, 256], [2, 0x10000, 256], [3, 0x20000, 256]]);
    await page.waitForFunction(() => document.querySelectorAll('.cell canvas').length === 3);
    await shoot(page, 'gallery');
    await page.click('.cell[data-mode="3"]');
    assert.equal(await text(page, 'mode'), '3');
    assert.equal(await text(page, 'label'), 'h020000-h02062B');
    // The steps: the end a tile back (the cell and the view follow), the
    // start a group on and back by Alt and the arrows, and a join with
    // nothing to join says why.
    await page.click('#gallery-end-back');
    assert.ok(await page.$('.cell[data-mode="3"][data-start="131072"][data-tiles="255"]'));
    assert.match(await text(page, 'label'), /^h020000-h0206/);
    assert.notEqual(await text(page, 'label'), 'h020000-h02062B');
    await page.focus('.cell[data-mode="3"]');
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Alt');
    assert.equal(await page.$('.cell[data-mode="3"][data-start="131072"]'), null);
    await page.keyboard.down('Alt');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Alt');
    assert.ok(await page.$('.cell[data-mode="3"][data-start="131072"][data-tiles="255"]'));
    assert.equal(await text(page, 'gallery-step-note'), '');
    await page.click('#gallery-join');
    assert.notEqual(await text(page, 'gallery-step-note'), '');
    // F3 from the start goes to the mode's next picture the scanner stands by.
    await goTo(page, 2, '0');
    await page.focus('#mode');
    await page.keyboard.press('Escape');  // the mark goes
    await page.keyboard.press('F3');
    assert.equal(await text(page, 'label'), 'h010000');
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('bad input gives the window\'s message and changes nothing', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    await goTo(page, 1, 'h000000');
    const before = [await text(page, 'label'), await canvasPixels(page)];

    // Too large to be a ROM.
    const large = path.join(work, 'large.gbc');
    fs.writeFileSync(large, Buffer.alloc(5 << 20));
    await (await page.$('#rom-file')).uploadFile(large);
    assert.equal(await message(page), 'Файл больше 4 МиБ (4194304 байт) и не помещается в область рома.');
    // A file gone before it is read.
    const gone = path.join(work, 'gone.gbc');
    fs.writeFileSync(gone, Buffer.alloc(16));
    await page.evaluate(() => (document.getElementById('rom-file').value = ''));
    await page.evaluate(() => {
      const input = document.getElementById('rom-file');
      input.addEventListener('change', (event) => event.stopImmediatePropagation(), { capture: true, once: true });
    });
    await (await page.$('#rom-file')).uploadFile(gone);
    fs.rmSync(gone);
    await page.evaluate(() => document.getElementById('rom-file').dispatchEvent(new Event('change')));
    assert.equal(await message(page), 'File not found.');
    // An address outside the ROM, and one not understood: the command
    // line's words.
    await goTo(page, 1, 'h7FFFFF');
    assert.equal(await message(page), `${runCli(['decode', demoRom, '--mode', '1', '--address', 'h7FFFFF']).err.split('\n')[0]}`);
    await goTo(page, 1, 'zz');
    assert.equal(await message(page), 'Адрес не понят: zz');

    // A picture of five colours: the marked tiles drawn in their palettes.
    const five = path.join(work, 'five.png');
    runCli(['decode', demoRom, '--mode', '1', '--address', '0', '--sel-tile', '100', '--tiles', '256', '--scale', '1', '--png', five]);
    const expected = runCli(['import', five, '--scale', '1', '--output', path.join(work, 'five.bin')]);
    await clickTile(page, 10);
    await page.click('#insert-picture');
    await (await page.$('#picture-file')).uploadFile(five);
    assert.equal(await message(page), expected.err.trim());
    // Not a picture at all.
    await page.click('#insert-picture');
    await (await page.$('#picture-file')).uploadFile(demoRom);
    await page.waitForSelector('#message:not([hidden])');
    await shoot(page, 'message');
    assert.equal(await message(page), 'Файл не прочитан как картинка PNG.');

    await page.click('#clear-mark');
    assert.deepEqual([await text(page, 'label'), await canvasPixels(page)], before);
    assertNothingLeft(seen, 'file://');
    await page.close();
  });
});

describe('the translator\'s loop in the page', () => {
  // A click on pixel (x, y) of the editor's picture, at its zoom.
  async function clickPixel(page, x, y) {
    const box = await (await page.$('#editor-canvas')).boundingBox();
    const zoom = Number(await page.$eval('#editor-zoom', (s) => s.value));
    await page.mouse.click(box.x + x * zoom + zoom / 2, box.y + y * zoom + zoom / 2);
  }
  const budget = (page) => text(page, 'budget');

  test('two letters and a pixel edited, a stroke undone, both put back, one patch', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);

    // The alphabet, without a mark: the editor takes what the scanner reads.
    await goTo(page, 3, 'h020000');
    await page.click('#edit-picture');
    await page.waitForSelector('#editor:not([hidden])');
    assert.match(await text(page, 'editor-title'), /^Картинка h020000, режим 3, 256 тайлов$/);
    const budgets = [await budget(page)];
    assert.equal(budgets[0], '1\u00A0580 из 1\u00A0580 байт, свободно 0');
    // Two letters (Б and В, 2 x 2 tiles each) cleared to the paper: the
    // paper's shade, the select tool, a drag over each letter, Delete.
    await page.focus('#editor-canvas');
    await page.keyboard.press('4');
    await page.keyboard.press('s');
    const canvasBox = await (await page.$('#editor-canvas')).boundingBox();
    const at = (x, y) => [canvasBox.x + x * 4 + 2, canvasBox.y + y * 4 + 2];
    for (const col of [2, 4]) {
      await page.mouse.move(...at(col * 8 + 3, 8 + 3));
      await page.mouse.down();
      await page.mouse.move(...at(col * 8 + 11, 16 + 3), { steps: 4 });
      await page.mouse.up();
      assert.deepEqual(await page.evaluate(() => document.getElementById('editor-canvas').dataset.selection), `${col},1,2,2`);
      await page.keyboard.press('Delete');
      budgets.push(await budget(page));
      assert.notEqual(budgets.at(-1), budgets.at(-2), 'the budget follows each change');
    }
    // A pencil stroke, then undone: the budget as before it.
    await page.keyboard.press('b');
    await page.keyboard.press('1');
    const box = await (await page.$('#editor-canvas')).boundingBox();
    await page.mouse.move(box.x + 40 * 4 + 2, box.y + 12 * 4 + 2);
    await page.mouse.down();
    await page.mouse.move(box.x + 60 * 4 + 2, box.y + 12 * 4 + 2, { steps: 10 });
    await page.mouse.up();
    assert.notEqual(await budget(page), budgets.at(-1));
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.equal(await budget(page), budgets.at(-1));
    await page.click('#editor-costs');
    await shoot(page, 'editor-alphabet');
    await page.click('#editor-put-back');
    assert.match(await text(page, 'editor-hint'), /^Картинка h020000 вставлена\. Правок: 1/);

    // The title: one pixel that makes its stream shorter.
    await goTo(page, 1, 'h000000');
    await page.click('#edit-picture');
    const before = await budget(page);
    await page.focus('#editor-canvas');
    await page.keyboard.press('4');
    await page.keyboard.press('b');
    await clickPixel(page, 9, 0);
    assert.notEqual(await budget(page), before);
    assert.match(await budget(page), /свободно [1-9]/);
    await page.click('#editor-put-back');
    assert.equal(await page.$$eval('#edits-list li', (items) => items.length), 2);

    // One BPS patch, the edited ROM and the project.
    await page.select('#edits-patch-format', '0');
    await page.click('#save-patch');
    const patch = await downloaded(page, 'demo.bps');
    await page.click('#save-rom');
    const rom = await downloaded(page, 'demo-new.gbc');
    await page.click('#save-project');
    const project = await downloaded(page, 'demo-translation.json');
    await shoot(page, 'editor-edits');
    for (const [name, bytes] of [['page.bps', patch], ['page.json', project]]) fs.writeFileSync(path.join(work, name), bytes);
    const patched = runCli(['patch', demoRom, path.join(work, 'page.bps'), '--output', path.join(work, 'page-patched.gbc')]);
    assert.equal(patched.status, 0, patched.err);
    assert.deepEqual(fs.readFileSync(path.join(work, 'page-patched.gbc')), rom);
    const built = runCli(['build', path.join(work, 'page.json'), demoRom, '--output', path.join(work, 'page-built.gbc')]);
    assert.equal(built.status, 0, built.err);
    assert.deepEqual(fs.readFileSync(path.join(work, 'page-built.gbc')), rom);
    // Its pictures decode to the edited pixels: the letters all paper, the
    // title's pixel (9, 0) white.
    fs.writeFileSync(path.join(work, 'page-new.gbc'), rom);
    runCli(['decode', path.join(work, 'page-new.gbc'), '--mode', '3', '--address', 'h020000', '--output', path.join(work, 'a.bin')]);
    const alphabet = fs.readFileSync(path.join(work, 'a.bin'));
    for (const tile of [18, 19, 20, 21, 34, 35, 36, 37])
      assert.ok(alphabet.subarray(tile * 16, tile * 16 + 16).every((b) => b === 0xff), `letter tile ${tile}`);
    runCli(['decode', path.join(work, 'page-new.gbc'), '--mode', '1', '--address', 'h000000', '--output', path.join(work, 't.bin')]);
    const title = fs.readFileSync(path.join(work, 't.bin'));
    assert.equal(title[16] & 0x40, 0x40);
    assert.equal(title[17] & 0x40, 0x40);

    // Opening another ROM with an edit not saved asks first; No keeps it.
    await page.click('#edits-list li button');
    const other = path.join(work, 'other.gbc');
    fs.copyFileSync(demoRom, other);
    await (await page.$('#rom-file')).uploadFile(other);
    assert.match(await answer(page, false), /^Правок, которые не сохранены: 1/);
    assert.equal(await page.$$eval('#edits-list li', (items) => items.length), 1);
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('the arrangement lays out saved pictures as the command line does, and reads them back', async () => {
    const { page } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    await page.$eval('#columns', (field) => (field.value = '2'));
    await page.$eval('#columns', (field) => field.dispatchEvent(new Event('change')));
    await page.select('#order', '1');
    await goTo(page, 3, 'h020000');
    // The view follows the arrangement: tile 31 is the lower half of the
    // 16th pair, in the second column.
    await clickCell(page, 1, 15);
    await page.click('#save-picture');
    const saved = await downloaded(page, 'h020000-m3-32.png');
    const png = path.join(work, 'sprites-cli.png');
    runCli(['decode', demoRom, '--mode', '3', '--address', 'h020000', '--tiles', '32', '--columns', '2', '--order',
            'sprites8x16', '--scale', '1', '--png', png]);
    const got = await pngPixels(page, saved), want = await pngPixels(page, fs.readFileSync(png));
    assert.deepEqual([got.width, got.height], [16, 128]);
    assert.deepEqual(got.data, want.data);
    // Put back in the same arrangement: the same tiles, the same stream.
    fs.writeFileSync(path.join(work, 'sprites-page.png'), saved);
    await page.click('#insert-picture');
    await (await page.$('#picture-file')).uploadFile(path.join(work, 'sprites-page.png'));
    assert.match(await answer(page, false), /свободно 0 байт\. Записать новый ром\?$/);
    await page.close();
  });

  test('an edit that does not fit is refused and changes nothing', async () => {
    const { page } = await openPage(browser, pageUrl);
    await openRom(page, demoRom);
    await goTo(page, 2, 'h010000');
    await page.click('#edit-picture');
    await page.focus('#editor-canvas');
    // Noise: a few pixels of a row in shades that change at each.
    await page.keyboard.press('b');
    for (let x = 0; x < 48; x += 6) {
      await page.keyboard.press(String(1 + (x / 6) % 4));
      await clickPixel(page, x, 5);
    }
    assert.match(await budget(page), /сверх места [1-9]/);
    assert.equal(await page.$eval('#editor-put-back', (b) => b.disabled), true);
    assert.equal(await page.$$eval('#edits-list li', (items) => items.length), 0);
    await page.close();
  });
});

describe('views as the game shows graphics, from the keyboard', () => {
  const layoutsRom = path.join(path.dirname(demoRom), 'demo-layouts.gbc');
  const focused = (page) => page.evaluate(() => document.activeElement && (document.activeElement.id ||
                                                  document.activeElement.className || document.activeElement.tagName));
  // Tab until `selector` has the focus; the ids passed on the way.
  async function tabTo(page, selector, back = false, most = 80) {
    const passed = [];
    for (let i = 0; i < most; ++i) {
      if (await page.evaluate((s) => document.activeElement && document.activeElement.matches(s), selector)) return passed;
      if (back) await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      if (back) await page.keyboard.up('Shift');
      passed.push(await focused(page));
    }
    throw new Error(`Tab never reached ${selector}: ${passed.join(' ')}`);
  }
  async function typeInto(page, selector, typed) {
    await tabTo(page, selector);
    await page.keyboard.down('Control');
    await page.keyboard.press('a');
    await page.keyboard.up('Control');
    await page.keyboard.type(typed);
  }
  const notice = (page) => text(page, 'notice');

  test('open a ROM, bookmark a sprite sheet, come back to it and mark tiles with the keyboard alone', async () => {
    let { page, seen } = await openPage(browser, pageUrl);
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('bookmarks-')) localStorage.removeItem(key);
    });
    // The first screen says how to begin.
    assert.match(await text(page, 'intro'), /Откройте ром кнопкой «O».*перетащите файл рома/s);
    assert.equal(await page.$eval('#intro', (e) => getComputedStyle(e).display), 'block');
    assert.equal(await page.$eval('#intro-demo', (e) => e.hidden), false);
    await shoot(page, 'first-screen');
    // A file dragged over the page says what dropping it does.
    await page.evaluate(() => document.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true })));
    assert.equal(await page.$eval('#drop-hint', (e) => getComputedStyle(e).display), 'block');
    assert.match(await text(page, 'drop-hint'), /Отпустите файл/);
    await page.evaluate(() => document.dispatchEvent(new DragEvent('dragleave', { bubbles: true })));
    assert.equal(await page.$eval('#drop-hint', (e) => getComputedStyle(e).display), 'none');
    // Tab reaches the open button, and Shift+Tab the demos.
    await tabTo(page, '#open');
    await tabTo(page, '#open-demo-layouts', true);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('rom-name').textContent === 'demo-layouts.gbc');
    assert.equal(await page.$eval('#intro', (e) => getComputedStyle(e).display), 'none');
    await page.waitForFunction(() => /Найдено картинок: \d+/.test(document.getElementById('notice').textContent),
                               { timeout: 60000 });

    // The sprite sheet: address, 8 tiles a row, 8x16 order, palette 1 of
    // the block at h006000; then a bookmark.
    await typeInto(page, '#address', 'h004000');
    await page.keyboard.press('Enter');
    await typeInto(page, '#columns', '8');
    await page.keyboard.press('Tab');  // the field's change lands as the focus leaves it
    assert.equal(await focused(page), 'order');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.$eval('#order', (e) => e.value), '1');
    // A palette that is not one: Escape closes the message, the focus comes back.
    await typeInto(page, '#palette', '7FFF,8000');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#message:not([hidden])');
    await page.keyboard.press('Escape');
    assert.equal(await page.$eval('#message', (e) => e.hidden), true);
    assert.equal(await focused(page), 'palette');
    await typeInto(page, '#palette-at', 'h006000');
    await page.keyboard.press('Enter');
    await tabTo(page, '#palette-block button:nth-child(2)');
    await page.keyboard.press('Enter');
    assert.match(await page.$eval('#palette', (e) => e.value), /^#[0-9A-F]{6}(,#[0-9A-F]{6}){3}$/);
    await typeInto(page, '#bookmark-name', 'Спрайты');
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.$$eval('#bookmarks-list button.go', (all) => all.map((b) => b.textContent)),
                     ['h004000  режим 1 — Спрайты']);
    assert.match(await notice(page), /Закладка добавлена/);
    assertNothingLeft(seen, 'file://');
    await page.close();

    // A restart: a new page, the same ROM opened from the keyboard.
    ({ page, seen } = await openPage(browser, pageUrl));
    await tabTo(page, '#open-demo-layouts');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelectorAll('#bookmarks-list button.go').length === 1);
    await tabTo(page, '#bookmarks-list button.go');
    await page.keyboard.press('Enter');
    assert.equal(await text(page, 'label'), 'h004000');
    assert.equal(await page.$eval('#columns', (e) => e.value), '8');
    assert.equal(await page.$eval('#order', (e) => e.value), '1');
    // Shift and the arrows mark: four rows of 8 tiles, one more, one fewer.
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    assert.equal(await text(page, 'label'), 'h004004', 'ArrowDown alone steps the address');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowUp');
    await page.keyboard.down('Shift');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Shift');
    const marked = runCli(['decode', layoutsRom, '--mode', '1', '--address', 'h004000', '--sel-tile', '31']);
    assert.equal(await text(page, 'label'), marked.out.trim());
    // The marked sprites saved, as the command line draws them in that
    // arrangement and palette.
    // Back with Shift+Tab: the keys stay in the page (a Tab past its last
    // control goes to the browser's own bar in Firefox).
    await tabTo(page, '#save-picture', true);
    await page.keyboard.press('Enter');
    const saved = await downloaded(page, 'h004000-m1-32.png');
    const png = path.join(work, 'sprites-palette.png');
    runCli(['decode', layoutsRom, '--mode', '1', '--address', 'h004000', '--tiles', '32', '--columns', '8', '--order',
            'sprites8x16', '--palette-at', 'h006008', '--scale', '1', '--png', png]);
    const got = await pngPixels(page, saved), want = await pngPixels(page, fs.readFileSync(png));
    assert.deepEqual([got.width, got.height], [64, 32]);
    assert.deepEqual(got.data, want.data);
    await shoot(page, 'layouts-sprites');
    // F3 past the last candidate says so.
    await page.keyboard.press('PageDown');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('F3');
    assert.match(await notice(page), /Дальше найденной графики режима 1 нет\./);
    // The bookmark lands in the project file.
    await tabTo(page, '#save-bookmarks-project');
    await page.keyboard.press('Enter');
    const project = JSON.parse(Buffer.from(await downloaded(page, 'demo-layouts-translation.json')).toString('utf8'));
    assert.equal(project.bookmarks.length, 1);
    assert.deepEqual([project.bookmarks[0].name, project.bookmarks[0].address, project.bookmarks[0].columns,
                      project.bookmarks[0].order], ['Спрайты', 'h004000', 8, 'sprites8x16']);
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('the 20-tile screen, raw tiles and a candidate bookmarked from the gallery', async () => {
    const { page, seen } = await openPage(browser, pageUrl);
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('bookmarks-')) localStorage.removeItem(key);
    });
    await openRom(page, layoutsRom);
    await goTo(page, 3, 'h000000');
    await page.$eval('#columns', (field) => (field.value = '20'));
    await page.$eval('#columns', (field) => field.dispatchEvent(new Event('change')));
    // The view widens to the screen's 20 tiles, and reads as the command line draws it.
    const canvas = await canvasPixels(page);
    assert.equal(canvas.width, 20 * 8 * 2);
    const png = path.join(work, 'screen.png');
    runCli(['decode', layoutsRom, '--mode', '3', '--address', 'h000000', '--tiles', '240', '--columns', '20', '--png', png]);
    const want = await pngPixels(page, fs.readFileSync(png));
    const top = (picture) => picture.data.slice(0, picture.width * 4 * 12 * 16);
    assert.deepEqual(top(canvas), top(want));
    await clickCell(page, 19, 11);
    assert.equal(await text(page, 'label'), runCli(['decode', layoutsRom, '--mode', '3', '--address', 'h000000',
                                                   '--sel-tile', '239']).out.trim());
    await shoot(page, 'layouts-screen');
    // Raw tiles: the ROM's bytes, nothing put back over them.
    await page.click('#raw');
    await page.click('#edit-picture');
    assert.match(await message(page), /сырые тайлы/);
    await page.click('#raw');
    // One step from the gallery.
    await page.click('#gallery-button');
    await page.waitForSelector('.cell button.bookmark', { timeout: 60000 });
    await page.click('.cell button.bookmark');
    assert.equal(await page.$$eval('#bookmarks-list button.go', (all) => all.length), 1);
    assertNothingLeft(seen, 'file://');
    await page.close();
  });
});

describe('the page in each language', () => {
  const captions = (page) => page.$$eval('.cell .caption', (all) => all.map((c) => c.textContent));
  const chosen = (page) => page.evaluate(() => localStorage.getItem('unpacking-language'));

  test('speaks the browser\'s language, and the picker changes every text', async () => {
    const { page, seen } = await openPage(browser, pageUrl, undefined, ['en-US', 'en']);
    assert.equal(await page.$eval('html', (element) => element.lang), 'en');
    assert.equal(await text(page, 'gallery-button'), 'Graphics found');
    await openRom(page, demoRom);
    // The core's messages come from the same translations as the command line's.
    await goTo(page, 1, 'zz');
    assert.equal(await message(page), runCli(['--lang', 'en', 'decode', demoRom, '--mode', '1', '--address', 'zz']).err.split('\n')[0]);
    await page.click('#gallery-button');
    await page.waitForFunction(() => document.querySelectorAll('.cell canvas').length === 3, { timeout: 60000 });
    assert.ok((await captions(page)).every((c) => /mode \d\n?.*256 tiles, \d+ bytes.*confidence/s.test(c)), (await captions(page)).join(' | '));
    await shoot(page, 'language-en');

    await page.select('#language', 'ru');
    assert.equal(await page.$eval('html', (element) => element.lang), 'ru');
    assert.equal(await text(page, 'gallery-button'), 'Найденная графика');
    assert.ok((await captions(page)).every((c) => /режим \d.*256 тайлов, \d+ байт.*уверенность/s.test(c)), (await captions(page)).join(' | '));
    await shoot(page, 'language-ru');
    // The choice outlives the page.
    assert.equal(await chosen(page), 'ru');
    await page.evaluate(() => localStorage.removeItem('unpacking-language'));
    assertNothingLeft(seen, 'file://');
    await page.close();
  });

  test('a browser in a language the program does not speak gets Russian', async () => {
    const { page } = await openPage(browser, pageUrl, undefined, ['de-DE', 'fr']);
    assert.equal(await page.$eval('html', (element) => element.lang), 'ru');
    assert.equal(await text(page, 'gallery-button'), 'Найденная графика');
    assert.deepEqual(await page.$$eval('#language option', (all) => all.map((o) => o.textContent)), ['Русский', 'English']);
    await page.close();
  });
});

describe('the page from a web server', () => {
  test('works the same, and asks the server for its own files alone', async () => {
    const server = await serveSite();
    const origin = `http://127.0.0.1:${server.address().port}/`;
    try {
      const { page, seen } = await openPage(browser, `${origin}index.html`);
      await openRom(page, demoRom);
      await goTo(page, 2, 'h010000');
      assert.equal(await text(page, 'label'), 'h010000');
      await page.click('#gallery-button');
      await page.waitForFunction(() => document.body.dataset.scanned === '3', { timeout: 60000 });
      assertNothingLeft(seen, origin);
      await page.close();
    } finally {
      server.close();
    }
  });
});
