'use strict';
// The page: the window's controls, drawn from the core and forwarding their
// events to it. No rule of the program lives here: addresses, modes, marks,
// passes, names, pictures, insertion and the candidate lists are the
// core's (web/bindings.cpp); this file wires the parts of the page together.
(async function main() {
  const $ = (id) => document.getElementById(id);
  // The wheel's address is decoded once it rests this long, as in the window.
  const kWheelRestMs = 50;

  let module;
  try {
    module = await loadUnpacking();
  } catch (error) {
    document.body.dataset.ready = 'failed';
    $('status-bar').textContent = String(error);
    return;
  }
  const core = new module.Page();
  const dialogs = new Dialogs();
  const view = new TileView(core);
  const app = { module, core, dialogs, view };
  const gallery = new Gallery(module, core, goToShown);
  const pictures = new PicturesIn(app);
  const editor = new EditorPanel(app);
  const edits = new EditsPanel(app);
  app.editsChanged = () => edits.render();
  // A line under the window that says what just happened.
  app.notice = (text) => ($('notice').textContent = text);
  // After the arrangement or the palette changed: the view and the
  // gallery's thumbnails are drawn again.
  const lookChanged = () => {
    if (core.romOpen()) view.render();
    gallery.redraw();
  };
  const look = new LookPanel(app, lookChanged);
  const bookmarks = new BookmarksPanel(app, () => {
    $('mode').textContent = String(core.mode());
    syncArrangement();
    look.sync();
    gallery.redraw();
    pass();
  });
  gallery.onBookmark = (i) => bookmarks.addShown(i);
  gallery.onEdited = () => pass();
  $('save-bookmarks-project').addEventListener('click', whenOpen(() => edits.save(2)));
  gallery.onFound = () => app.notice(core.scanFound());

  // A decode pass, then the drawing; a failure is shown and nothing drawn.
  function pass() {
    const failed = core.pass();
    if (failed) {
      dialogs.showMessage(failed);
      return;
    }
    view.render();
  }
  app.pass = pass;

  function whenOpen(action) {
    return (...args) => {
      if (core.romOpen()) action(...args);
    };
  }

  // --- Opening a ROM -----------------------------------------------------
  app.readFile = async (file, folder = false) => {
    // A folder is no file, as the command line says of one.
    if (folder) {
      dialogs.showMessage(module.unreadableFile(false));
      return null;
    }
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      // A file gone since it was picked: Chromium says NotFoundError,
      // Firefox AbortError (NotReadableError in older versions).
      const gone = Boolean(error) && ['NotFoundError', 'NotReadableError', 'AbortError'].includes(error.name);
      dialogs.showMessage(module.unreadableFile(gone));
      return null;
    }
  };

  async function openFile(file, folder = false) {
    const tooLarge = core.checkRomSize(file.size);
    if (tooLarge) {
      dialogs.showMessage(tooLarge);
      return;
    }
    const bytes = await app.readFile(file, folder);
    if (bytes) app.openBytes(file.name, bytes);
  }

  app.openBytes = async (name, bytes) => {
    dialogs.dropQuestion();
    // What is not saved goes only when the user agrees.
    if (editor.open && core.editUnsaved() && !(await dialogs.ask(core.dropEditedQuestion()))) return;
    if (core.romOpen() && core.unsavedEdits() && !(await dialogs.ask(core.unsavedEditsQuestion()))) return;
    const failed = core.open(name, bytes);
    if (failed) {
      dialogs.showMessage(failed);
      return;
    }
    $('rom-name').textContent = name;
    document.title = `${name} — Tarvassa UnPacking`;
    document.body.classList.add('rom-open');
    $('editor').hidden = true;
    edits.render();
    bookmarks.load();
    view.render();
    app.notice(Texts.tr('Открыт ром %1; ищется графика…').replace('%1', name));
    gallery.scan(bytes);
  };
  // The demo ROMs, when the page was built with them (demo.js).
  const demos = typeof UnpackingDemos !== 'undefined' ? UnpackingDemos : [];
  const openDemo = (demo) => {
    const binary = atob(demo.base64);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    app.openBytes(demo.name, bytes);
  };
  if (demos.length > 0) {
    $('intro-demo').hidden = false;
    $('open-demo').addEventListener('click', () => openDemo(demos[0]));
    $('open-demo-layouts').hidden = demos.length < 2;
    if (demos.length > 1) $('open-demo-layouts').addEventListener('click', () => openDemo(demos[1]));
  }
  // The open button is a label for the hidden file input: Enter or Space
  // opens the chooser as a click does, and Ctrl+O from anywhere.
  $('open').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    $('rom-file').click();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key.toLowerCase() === 'o' && (event.ctrlKey || event.metaKey) && !event.altKey && !dialogs.open) {
      event.preventDefault();
      $('rom-file').click();
    }
  });
  // Leaving the page with edits not saved: the browser asks.
  window.addEventListener('beforeunload', (event) => {
    if (core.romOpen() && core.unsavedEdits()) event.preventDefault();
  });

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
  const steps = { 'step-up-1': module.Step.up1, 'step-down-1': module.Step.down1,
                  'step-up-256': module.Step.up256, 'step-down-256': module.Step.down256 };
  for (const [id, step] of Object.entries(steps))
    $(id).addEventListener('click', whenOpen(() => {
      core.move(step);
      pass();
    }));
  $('mode').addEventListener('click', whenOpen(() => {
    core.nextMode();
    pass();
  }));
  $('address').addEventListener('keydown', whenOpen((event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();  // the Enter must not also answer the message it may bring
    // The text whole, as typed: the core takes it as the command line does.
    const failed = core.setAddress($('address').value);
    if (failed) dialogs.showMessage(failed);
    else pass();
  }));
  $('scroll').addEventListener('input', () => {
    view.firstRow = Number($('scroll').value);
    view.render();
  });
  $('zoom').addEventListener('change', () => {
    view.zoom = Number($('zoom').value);
    view.render();
  });

  // The wheel over the tiles: each notch moves the address by a step that
  // grows while the wheel turns; the pass runs once it rests.
  let wheelTimer = 0;
  view.canvas.addEventListener('wheel', whenOpen((event) => {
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

  // --- The mark, saving, putting back -------------------------------------
  // A click on a tile marks every tile up to it.
  view.canvas.addEventListener('click', whenOpen((event) => {
    const tile = view.tileAt(event.clientX, event.clientY);
    if (tile < 0) return;
    core.markTo(tile);
    pass();
  }));
  $('clear-mark').addEventListener('click', whenOpen(() => {
    core.clearMark();
    view.render();
  }));
  $('save-tiles').addEventListener('click', whenOpen(() => Downloads.bytes(core.savedBytesName(), core.savedBytes())));
  // The arrangement of saved pictures, the editor's and those put back.
  const syncArrangement = () => {
    $('columns').value = String(core.arrangementColumns());
    $('order').value = String(core.arrangementOrder());
  };
  const arrangement = () => {
    core.setArrangement(Number($('columns').value) || 16, Number($('order').value));
    syncArrangement();
    lookChanged();
  };
  $('columns').addEventListener('change', arrangement);
  $('order').addEventListener('change', arrangement);
  $('save-picture').addEventListener('click', whenOpen(() => {
    const picture = core.savedPicture();
    if (picture.tiles > 0) Downloads.picture(picture.name, picture);
  }));
  // Raw tiles are shown as they lie: nothing is put back over them.
  const refusedRaw = () => {
    const refused = core.rawRefusal();
    if (refused) dialogs.showMessage(refused);
    return Boolean(refused);
  };
  $('insert-picture').addEventListener('click', whenOpen(() => {
    if (refusedRaw()) return;
    // Without a mark the core says what to do first.
    if (core.markTile() < 0) {
      dialogs.showMessage(module.markFirst());
      return;
    }
    $('picture-file').value = '';
    $('picture-file').click();
  }));
  $('edit-picture').addEventListener('click', whenOpen(() => {
    if (!refusedRaw()) editor.edit();
  }));
  // A double-click on a tile: its clicks marked every tile up to it, and
  // that picture opens in the editor.
  view.canvas.addEventListener('dblclick', whenOpen(() => {
    if (!refusedRaw()) editor.edit();
  }));
  $('picture-file').addEventListener('change', () => {
    const file = $('picture-file').files[0];
    if (file) pictures.insert(file);
  });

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
    if (core.jump(forward)) pass();
    else app.notice(module.noFurtherCandidate(forward, core.mode()));
  }

  const keySteps = { ArrowDown: module.Step.up1, ArrowUp: module.Step.down1,
                     PageDown: module.Step.up256, PageUp: module.Step.down256 };
  document.addEventListener('keydown', whenOpen((event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    if (dialogs.open) return;
    // The editor's keys while it is open and the pointer or focus is in it.
    if (editor.open && document.getElementById('editor').contains(document.activeElement) && editor.key(event)) return;
    // Alt and the arrows step the start (with Shift, the end) of the gallery's
    // current candidate while a cell has the focus, else of what the view
    // shows; Alt+S splits and Alt+J joins in the gallery.
    const extents = { ArrowLeft: 'Back', ArrowRight: 'On' };
    if (event.altKey && (extents[event.key] || (gallery.hasFocus() && ['s', 'j'].includes(event.key.toLowerCase())))) {
      event.preventDefault();
      const name = extents[event.key] ? (event.shiftKey ? 'end' : 'start') + extents[event.key]
                                      : event.key.toLowerCase() === 's' ? 'split' : 'join';
      const edit = module.CandidateEdit[name];
      if (gallery.hasFocus()) {
        gallery.edit(edit);
      } else {
        const refusal = core.stepExtent(edit);
        if (refusal) app.notice(refusal);
        else pass();
      }
      return;
    }
    // Shift and the arrows mark: a tile more or fewer, a row more or fewer.
    const markRows = { ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowDown: [0, 1], ArrowUp: [0, -1] };
    if (event.shiftKey && markRows[event.key]) {
      event.preventDefault();
      const [tiles, rows] = markRows[event.key];
      core.markBy(tiles + rows * core.viewColumns(view.cols));
      pass();
    } else if (keySteps[event.key]) {
      event.preventDefault();
      core.move(keySteps[event.key]);
      pass();
    } else if (event.key === 'F3') {
      event.preventDefault();
      jump(!event.shiftKey);
    } else if (event.key === 'F2') {
      event.preventDefault();
      gallery.show();
    } else if (event.key === 'Escape') {
      core.clearMark();
      view.render();
    } else if (event.key.toLowerCase() === 'd' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      bookmarks.add();
    }
  }));

  // --- Hints in the status bar, the language ---------------------------------
  for (const element of document.querySelectorAll('[data-hint]')) {
    element.addEventListener('mouseenter', () => ($('status-bar').textContent = Texts.tr(element.dataset.hint)));
    element.addEventListener('mouseleave', () => ($('status-bar').textContent = ''));
  }
  for (const code of Texts.languages()) $('language').append(new Option(Texts.name(code), code));
  $('language').value = Texts.language();
  $('language').addEventListener('change', () => {
    Texts.setLanguage($('language').value);
    Texts.apply(document);
    gallery.retranslate();
    bookmarks.render();
  });
  Texts.apply(document);

  view.render();
  document.body.dataset.readyMs = String(Math.round(performance.now()));
  document.body.dataset.ready = '1';
  setTimeout(() => gallery.warmUp(), 0);
})();
