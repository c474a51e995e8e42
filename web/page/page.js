'use strict';
// The page: the window's controls, drawn from the core and forwarding their
// events to it. No rule of the program lives here: addresses, modes, marks,
// passes, pictures, insertion and the candidate lists are the core's.
(async function main() {
  const $ = (id) => document.getElementById(id);
  const tr = Texts.tr;
  // Screen pixels of one tile pixel, and the grid: 16 x 16 tiles.
  const view = { cols: 16, rows: 16, zoom: 2, firstRow: 0 };
  // The wheel's address is decoded once it rests this long, as in the window.
  const kWheelRestMs = 50;

  let core;
  try {
    core = await UnpackingCore.create();
  } catch (error) {
    document.body.dataset.ready = 'failed';
    $('status-bar').textContent = String(error);
    return;
  }
  let romName = '';
  let romBytes = null;
  const gallery = new Gallery(core, goToShown);

  // --- Messages and questions ----------------------------------------------
  function showMessage(text) {
    $('message-text').textContent = text;
    $('message').hidden = false;
    $('message-ok').focus();
  }
  $('message-ok').addEventListener('click', () => ($('message').hidden = true));

  // A question open, answered No when a ROM is opened meanwhile: what it
  // asks about belongs to the ROM that was open.
  let cancelQuestion = null;
  function ask(text) {
    return new Promise((resolve) => {
      $('question-text').textContent = text;
      $('question').hidden = false;
      $('question-yes').focus();
      const answer = (yes) => {
        $('question').hidden = true;
        $('question-yes').onclick = $('question-no').onclick = null;
        cancelQuestion = null;
        resolve(yes);
      };
      cancelQuestion = () => answer(false);
      $('question-yes').onclick = () => answer(true);
      $('question-no').onclick = () => answer(false);
    });
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }


  // --- Drawing -----------------------------------------------------------
  const canvas = $('tiles');
  const tiles = document.createElement('canvas');  // one pixel a tile pixel

  function render() {
    $('label').textContent = core.label();
    if (!core.romOpen()) return;
    const picture = core.draw(view.cols, view.rows, view.firstRow * view.cols);
    tiles.width = picture.width;
    tiles.height = picture.height;
    tiles.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    canvas.width = picture.width * view.zoom;
    canvas.height = picture.height * view.zoom;
    const context = canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(tiles, 0, 0, canvas.width, canvas.height);
    $('mode').textContent = String(core.mode());
    const marked = core.markTile() >= 0;
    $('clear-mark').disabled = !marked;
    $('save-tiles').disabled = false;
  }

  // A decode pass, then the drawing; a failure is shown and nothing drawn.
  function pass() {
    const failed = core.pass();
    if (failed) {
      showMessage(failed);
      return;
    }
    render();
  }

  function whenOpen(action) {
    return (...args) => {
      if (core.romOpen()) action(...args);
    };
  }

  // --- Opening a ROM -----------------------------------------------------
  async function readFile(file, folder = false) {
    // A folder is no file, as the command line says of one.
    if (folder) {
      showMessage(core.unreadableFile(false));
      return null;
    }
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // A file gone since it was picked: Chromium says NotFoundError,
      // Firefox AbortError (NotReadableError in older versions).
      const gone = Boolean(error) && ['NotFoundError', 'NotReadableError', 'AbortError'].includes(error.name);
      showMessage(core.unreadableFile(gone));
      return null;
    }
  }

  async function openFile(file, folder = false) {
    const tooLarge = core.checkRomSize(file.size);
    if (tooLarge) {
      showMessage(tooLarge);
      return;
    }
    const bytes = await readFile(file, folder);
    if (!bytes) return;
    openBytes(file.name, bytes);
  }

  function openBytes(name, bytes) {
    if (cancelQuestion) cancelQuestion();
    const failed = core.open(name, bytes);
    if (failed) {
      showMessage(failed);
      return;
    }
    romName = name;
    romBytes = bytes;
    $('rom-name').textContent = name;
    document.title = `${name} — Tarvassa UnPacking`;
    render();
    gallery.scan(romBytes);
  }

  $('rom-file').addEventListener('change', () => {
    const file = $('rom-file').files[0];
    if (file) openFile(file);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    const item = event.dataTransfer.items && event.dataTransfer.items[0];
    const entry = item && item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    if (file) openFile(file, Boolean(entry && entry.isDirectory));
  });

  // --- Address, mode, scrolling -----------------------------------------
  const steps = { 'step-up-1': 1, 'step-down-1': 2, 'step-up-256': 3, 'step-down-256': 4 };
  for (const [id, which] of Object.entries(steps))
    $(id).addEventListener('click', whenOpen(() => {
      core.step(which);
      pass();
    }));
  $('mode').addEventListener('click', whenOpen(() => {
    core.nextMode();
    pass();
  }));
  $('address').addEventListener('keydown', whenOpen((event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();  // the Enter must not also answer the message it may bring
    const failed = core.setAddress($('address').value);
    if (failed) showMessage(failed);
    else pass();
  }));
  $('scroll').addEventListener('input', () => {
    view.firstRow = Number($('scroll').value);
    render();
  });
  $('zoom').addEventListener('change', () => {
    view.zoom = Number($('zoom').value);
    render();
  });

  // The wheel over the tiles: each notch moves the address by a step that
  // grows while the wheel turns; the pass runs once it rests.
  let wheelTimer = 0;
  canvas.addEventListener('wheel', whenOpen((event) => {
    event.preventDefault();
    if (event.deltaY === 0) return;
    core.wheelNotch(event.deltaY > 0 ? 1 : -1);
    $('label').textContent = core.addressText();
    clearTimeout(wheelTimer);
    wheelTimer = setTimeout(() => {
      core.wheelRested();
      pass();
    }, kWheelRestMs);
  }), { passive: false });

  // Dragging the label moves the address by the cube of each move.
  let dragY = null;
  $('label').addEventListener('pointerdown', whenOpen((event) => {
    dragY = event.clientY;
    $('label').setPointerCapture(event.pointerId);
  }));
  $('label').addEventListener('pointermove', (event) => {
    if (dragY === null) return;
    const distance = Math.round(event.clientY - dragY);
    if (distance === 0) return;
    dragY = event.clientY;
    core.dragBy(distance);
    $('label').textContent = core.addressText();
  });
  $('label').addEventListener('pointerup', () => {
    if (dragY === null) return;
    dragY = null;
    pass();
  });

  // --- The mark and saving ---------------------------------------------
  // A click on a tile marks every tile up to it.
  canvas.addEventListener('click', whenOpen((event) => {
    const box = canvas.getBoundingClientRect();
    const cell = 8 * view.zoom * (box.width / canvas.width);
    const col = Math.floor((event.clientX - box.left) / cell), row = Math.floor((event.clientY - box.top) / cell);
    if (col < 0 || row < 0 || col >= view.cols || row >= view.rows) return;
    core.markTo(row * view.cols + col + view.firstRow * view.cols);
    pass();
  }));
  $('clear-mark').addEventListener('click', whenOpen(() => {
    core.clearMark();
    render();
  }));
  $('save-tiles').addEventListener('click', whenOpen(() => {
    download(core.tileBytesName(), core.tileBytes(), 'application/octet-stream');
  }));
  $('save-picture').addEventListener('click', whenOpen(() => {
    const picture = core.picture();
    if (picture.tiles === 0) return;
    const out = document.createElement('canvas');
    out.width = picture.width;
    out.height = picture.height;
    out.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    const name = core.pictureName(picture.tiles);
    out.toBlob((blob) => download(name, blob, 'image/png'), 'image/png');
  }));

  // --- Putting a picture back ---------------------------------------------
  $('insert-picture').addEventListener('click', whenOpen(() => {
    // Without a mark the core says what to do first.
    if (core.markTile() < 0) {
      showMessage(core.insert(new Uint8Array(0), 0, 0, 0).message);
      return;
    }
    $('picture-file').value = '';
    $('picture-file').click();
  }));
  $('picture-file').addEventListener('change', () => {
    const file = $('picture-file').files[0];
    if (file) insertPicture(file);
  });


  async function picturePixels(bytes) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const out = document.createElement('canvas');
    out.width = bitmap.width;
    out.height = bitmap.height;
    const context = out.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }

  async function insertPicture(file) {
    const bytes = await readFile(file);
    if (!bytes) return;
    // The file's own header first, as import reads it: nothing too large
    // is handed to the browser to decode.
    const refused = core.checkPicture(bytes);
    if (refused) {
      showMessage(refused);
      return;
    }
    // Channels of 16 bits: the browser gives its pixels at 8, which could
    // make two of its shades one.
    if (core.pictureDepth() === 16) {
      showMessage(tr('Картинки с 16 битами на канал страница не читает: браузер даёт их по 8 бит, и близкие оттенки слились бы в один. Сохраните картинку с 8 битами на канал.'));
      return;
    }
    const guarded = core.guardPicture(bytes);
    let pixels;
    try {
      pixels = await picturePixels(guarded.bytes);
    } catch {
      showMessage(core.notAPicture());
      return;
    }
    const patch = Number($('patch-format').value);
    const result = core.insert(new Uint8Array(pixels.data.buffer), pixels.width, pixels.height, patch, guarded.marker);
    if (result.message) {
      showMessage(result.message);
      return;
    }
    // Named now, for the ROM they are made from: the question is answered
    // No if another ROM is opened meanwhile.
    const newName = core.newRomName(), patchName = patch ? core.patchName(patch) : '';
    if (!(await ask(`${result.sizes}. ${tr('Записать новый ром?')}`))) return;
    download(newName, result.rom, 'application/octet-stream');
    if (patch) download(patchName, result.patch, 'application/octet-stream');
    if (await ask(tr('Новый ром записан в «%1». Открыть его?').replace('%1', newName))) openBytes(newName, result.rom);
  }

  // --- The gallery and the keys ---------------------------------------------
  function goToShown(i) {
    if (!core.romOpen()) return;
    core.goToShown(i);
    pass();
  }
  $('gallery-button').addEventListener('click', () => gallery.show());

  // F3 and Shift+F3: the next (or previous) candidate of the mode that the
  // scanner stands by.
  function jump(forward) {
    if (!core.romOpen() || !gallery.candidates()) return;
    if (core.jumpToCandidate(forward)) pass();
  }

  document.addEventListener('keydown', whenOpen((event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    if (!$('message').hidden || !$('question').hidden) return;
    const keys = { ArrowDown: 1, ArrowUp: 2, PageDown: 3, PageUp: 4 };
    if (keys[event.key]) {
      event.preventDefault();
      core.step(keys[event.key]);
      pass();
    } else if (event.key === 'F3') {
      event.preventDefault();
      jump(!event.shiftKey);
    } else if (event.key === 'F2') {
      event.preventDefault();
      gallery.show();
    } else if (event.key === 'Escape') {
      core.clearMark();
      render();
    }
  }));

  // --- Hints in the status bar, the language ---------------------------------
  for (const element of document.querySelectorAll('[data-hint]')) {
    element.addEventListener('mouseenter', () => ($('status-bar').textContent = tr(element.dataset.hint)));
    element.addEventListener('mouseleave', () => ($('status-bar').textContent = ''));
  }
  for (const code of Texts.languages()) $('language').append(new Option(Texts.name(code), code));
  $('language').value = Texts.language();
  $('language').addEventListener('change', () => {
    Texts.setLanguage($('language').value);
    Texts.apply(document);
    gallery.retranslate();
  });
  Texts.apply(document);

  render();
  document.body.dataset.readyMs = String(Math.round(performance.now()));
  document.body.dataset.ready = '1';
})();
