'use strict';
// The gallery: the scan in two workers of its own (made from a blob, so that
// they run from a page opened from disk too), its progress, and the candidates
// as thumbnails with their captions. What is shown and in what order is the
// core's (Page.shown); a click goes to the candidate.

// The workers' script: each makes its own module. The flag-bit worker
// works out the ROM's background and sends it back as bytes, then reads
// its share of the ROM in modes 1 and 2 and sends back its part as bytes;
// the group worker judges the mode 3 groups meanwhile, reads mode 3 and the
// rest of modes 1 and 2 over that background once it comes, then finishes
// the scan with the flag-bit part and sends back the candidates. Each
// reports its own progress.
function scanWorkerMain() {
  // The module is made as soon as the worker starts, so that a worker made
  // ahead of a scan is ready for it.
  const made = createUnpackingModule({ onScanProgress: (done) => self.postMessage({ progress: done }) });
  let started = null;  // the group worker's part, once its module is made and its groups judged
  let read = null;     // the same, once it read every start over the background it was handed
  self.onmessage = async (event) => {
    try {
      const message = event.data;
      if (message.part === 'flag-bit') {
        // The background first, for the other worker, which judges its
        // groups meanwhile; then the flag-bit readings over it.
        const module = await made;
        const scan = new module.FlagBitScan(new Uint8Array(message.rom));
        const background = scan.background();
        self.postMessage({ background: background.buffer }, [background.buffer]);
        const part = scan.read(message.share);
        scan.delete();
        self.postMessage({ flagBitPart: part.buffer }, [part.buffer]);
      } else if (message.part === 'groups') {
        started = made.then((module) => new module.GroupScan(new Uint8Array(message.rom)));
        await started;
      } else if (message.background) {
        read = started.then((groups) => {
          groups.readStarts(new Uint8Array(message.background), message.share);
          return groups;
        });
        await read;
      } else if (message.flagBitPart) {
        const groups = await (read || started);
        const found = groups.finish(new Uint8Array(message.flagBitPart));
        groups.delete();
        self.postMessage(found ? { found } : { failed: 'the flag-bit part is not of this ROM' });
      }
    } catch (error) {
      self.postMessage({ failed: String(error) });
    }
  };
}

// The share of the flag-bit modes' first readings that their worker reads;
// the other worker reads the rest once its own starts are read. Chosen so
// that the two end together on a 4 MiB ROM of our generator's (seed 101)
// in Chromium: the flag-bit worker had about 0.15 s more to do of 1.9 s,
// and each chunk of first readings costs it about the same.
const kFlagBitShare = 0.95;

class Gallery {
  // `module`: the core's module; `core`: its Page; `goTo(i)`: go to shown
  // candidate i.
  constructor(module, core, goTo) {
    this.module = module;
    this.core = core;
    this.goTo = goTo;
    this.workers = null;  // of the scan under way
    this.spareWorkers = null;  // made ahead for the next scan
    this.found = null;  // the candidates of the last finished scan
    this.$ = (id) => document.getElementById(id);
    this.observer = new IntersectionObserver((entries) => {
      for (const entry of entries)
        if (entry.isIntersecting) {
          this.drawThumbnail(entry.target);
          this.observer.unobserve(entry.target);
        }
    });
    for (const id of ['gallery-all', 'gallery-order', 'gallery-mode']) this.$(id).addEventListener('change', () => this.refill());
    this.$('scan-stop-or-restart').addEventListener('click', () => {
      if (this.workers) this.stop(this.module.ScanStop.byUser);
      else if (this.rom) this.scan(this.rom);
    });
    this.$('gallery-close').addEventListener('click', () => (this.$('gallery').hidden = true));
    this.current = null;  // the index of the cell the steps act on: the one last clicked or focused
    for (const button of this.$('gallery-steps').querySelectorAll('button'))
      button.addEventListener('click', () => this.edit(this.module.CandidateEdit[button.dataset.edit]));
  }

  // Whether the focus is on one of the gallery's cells.
  hasFocus() { return this.$('gallery-list').contains(document.activeElement); }

  // A step over the current cell's candidate (its start, its end, a split,
  // a join): the cells again with it current, and the view going to it
  // (onEdited); a step that cannot go says why beside the buttons.
  edit(edit) {
    if (this.current === null || !this.found) return;
    const r = this.core.editShown(this.current, edit);
    this.$('gallery-step-note').textContent = r.refusal;
    if (!r.done) return;
    this.refill();
    for (const cell of this.$('gallery-list').children)
      if (Number(cell.dataset.start) === r.start && Number(cell.dataset.mode) === r.mode &&
          Number(cell.dataset.tiles) === r.tiles) {
        this.current = Number(cell.dataset.index);
        cell.focus({ preventScroll: false });
      }
    if (this.onEdited) this.onEdited();
  }

  show() {
    this.$('gallery').hidden = false;
    this.$('gallery').scrollIntoView({ block: 'nearest' });
  }

  // Scans `rom` (a Uint8Array) anew, in two workers (a core each); a scan
  // under way is dropped.
  scan(rom) {
    this.stopWorker();
    this.rom = rom;
    this.found = null;
    this.core.setCandidates([]);
    this.refill();
    this.setScanning(true);
    const started = performance.now();
    const [flagBit, groups] = this.spareWorkers || this.makeWorkers();
    this.spareWorkers = null;
    const workers = [flagBit, groups];
    this.workers = workers;
    const progress = [0, 0];
    workers.forEach((worker, i) => {
      worker.onmessage = (event) => {
        if (this.workers !== workers) return;
        const message = event.data;
        if (message.progress !== undefined) {
          progress[i] = message.progress;
          this.$('scan-progress').value = Math.round((progress[0] + progress[1]) * 500);
        } else if (message.background) {
          groups.postMessage({ background: message.background, share: kFlagBitShare }, [message.background]);
        } else if (message.flagBitPart) {
          flagBit.terminate();
          groups.postMessage({ flagBitPart: message.flagBitPart }, [message.flagBitPart]);
        } else if (message.found) {
          this.stopWorker();
          this.found = message.found;
          this.core.setCandidates(this.found);
          this.setScanning(false);
          this.$('scan-stop-or-restart').hidden = true;
          this.refill();
          if (this.onFound) this.onFound();
          document.body.dataset.scanned = String(this.found.length);
          document.body.dataset.scanMs = String(Math.round(performance.now() - started));
        } else if (message.failed) {
          this.stop(this.module.ScanStop.failed);
        }
      };
      // Out of memory, or any other end the worker did not report.
      worker.onerror = () => {
        if (this.workers === workers) this.stop(this.module.ScanStop.outOfMemory);
      };
    });
    flagBit.postMessage({ part: 'flag-bit', rom: rom.slice().buffer, share: kFlagBitShare });
    groups.postMessage({ part: 'groups', rom: rom.slice().buffer });
  }

  // WebAssembly code runs at first in a quickly compiled form, and only
  // what has run a while is compiled again to run fast; the workers share
  // that code with the page. A small scan on the page's own module, once
  // the page is ready, makes the first scan of a ROM as fast as later ones
  // (it took about 1.3 times as long).
  warmUp() {
    const kBytes = 1 << 16;
    const rom = new Uint8Array(kBytes);
    for (let i = 0, x = 1; i < kBytes; ++i) rom[i] = (x = (x * 1103515245 + 12345) >>> 0) >>> 24;
    const flagBit = new this.module.FlagBitScan(rom);
    const background = flagBit.background();
    const groups = new this.module.GroupScan(rom);
    groups.readStarts(background, kFlagBitShare);
    groups.finish(flagBit.read(kFlagBitShare));
    flagBit.delete();
    groups.delete();
    if (!this.workers && !this.spareWorkers) this.spareWorkers = this.makeWorkers();
  }

  // Two scan workers, each making its module as it starts (about 40 ms).
  makeWorkers() {
    const source = `var _scriptDir = undefined;\nvar createUnpackingModule = ${createUnpackingModule.toString()};\n` +
                   `(${scanWorkerMain.toString()})();\n`;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const workers = [new Worker(url), new Worker(url)];
    URL.revokeObjectURL(url);
    return workers;
  }

  // Ends the scan under way, if any, and makes the next scan's workers now,
  // while nothing else runs, so that it starts at once.
  stopWorker() {
    for (const worker of this.workers || []) worker.terminate();
    this.workers = null;
    if (!this.spareWorkers) this.spareWorkers = this.makeWorkers();
  }

  // The scan ended without candidates: why (a ScanStop), worded by the
  // core, again when the language changes.
  stop(why) {
    this.stopWorker();
    this.setScanning(false);
    this.stopped = why;
    this.$('gallery-status').textContent = this.module.scanStopped(why);
    this.$('scan-stop-or-restart').textContent = this.module.scanButton(false);
    this.$('scan-stop-or-restart').hidden = false;
  }

  setScanning(scanning) {
    this.stopped = null;
    this.$('scan-progress').hidden = !scanning;
    this.$('scan-progress').value = 0;
    this.$('gallery-status').textContent = '';
    const button = this.$('scan-stop-or-restart');
    button.hidden = !scanning;
    button.textContent = this.module.scanButton(true);
  }

  // The texts of the gallery's state and its captions, after the language changed.
  retranslate() {
    const button = this.$('scan-stop-or-restart');
    button.textContent = this.module.scanButton(Boolean(this.workers));
    if (this.stopped) this.$('gallery-status').textContent = this.module.scanStopped(this.stopped);
    if (this.found) this.refill();
  }

  // Candidates of the last finished scan, under the gallery's choices.
  candidates() { return this.found; }

  refill() {
    const list = this.$('gallery-list');
    list.replaceChildren();
    this.current = null;
    if (!this.found) return;
    const shown = this.core.shown(Number(this.$('gallery-mode').value), this.$('gallery-all').checked,
                                  this.$('gallery-order').value === '1');
    this.shown = shown;
    for (const c of shown) {
      const cell = document.createElement('div');
      cell.className = 'cell';
      cell.role = 'listitem';
      cell.tabIndex = 0;
      cell.dataset.index = String(c.index);
      cell.dataset.start = String(c.start);
      cell.dataset.mode = String(c.mode);
      cell.dataset.tiles = String(c.tiles);
      cell.title = c.file;
      const box = document.createElement('div');
      box.className = 'thumbnail';
      const caption = document.createElement('div');
      caption.className = 'caption';
      caption.textContent = c.caption;
      const bookmark = document.createElement('button');
      bookmark.className = 'bookmark';
      bookmark.textContent = Texts.tr('В закладки');
      bookmark.addEventListener('click', (event) => {
        event.stopPropagation();
        if (this.onBookmark) this.onBookmark(c.index);
      });
      bookmark.addEventListener('keydown', (event) => event.stopPropagation());
      cell.append(box, caption, bookmark);
      const go = () => {
        this.current = c.index;
        this.goTo(c.index);
      };
      cell.addEventListener('click', go);
      cell.addEventListener('focus', () => (this.current = c.index));
      cell.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') go();
      });
      list.append(cell);
      this.observer.observe(cell);
    }
  }

  // Every thumbnail again, in the arrangement and palette of now.
  redraw() {
    for (const cell of this.$('gallery-list').children) {
      const box = cell.querySelector('.thumbnail');
      if (box.firstChild) {
        box.replaceChildren();
        this.drawThumbnail(cell);
      }
    }
  }

  // A cell's thumbnail, drawn when it first comes into view.
  drawThumbnail(cell) {
    const picture = this.core.thumbnail(Number(cell.dataset.index));
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    // A thumbnail wider than its box (more tiles a row) is shown smaller.
    const fit = Math.min(1, 128 / picture.width, 128 / picture.height);
    canvas.style.width = `${picture.width * fit}px`;
    canvas.style.height = `${picture.height * fit}px`;
    canvas.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    cell.querySelector('.thumbnail').append(canvas);
  }
}
