'use strict';
// The editor panel: the core's pixel editor (web/bindings.cpp) drawn on a
// canvas at a zoom that keeps pixels square, with the tile grid, the
// selection and each tile's cost; the tools, the shades (keys 1–4), undo
// and redo, and the budget after every change. Every rule is the core's;
// this draws and forwards.
class EditorPanel {
  constructor(app) {
    this.app = app;
    this.core = app.core;
    this.$ = (id) => document.getElementById(id);
    this.canvas = this.$('editor-canvas');
    this.pixels = document.createElement('canvas');  // one pixel a picture pixel
    this.tool = 'pencil';
    this.shade = 3;
    this.zoom = 4;
    this.last = null;       // the pencil's last pixel while a stroke lasts
    this.anchor = null;     // the selection's first tile while it is dragged
    this.costs = new Float32Array(0);

    for (const button of document.querySelectorAll('#editor-tools [data-tool]'))
      button.addEventListener('click', () => this.setTool(button.dataset.tool));
    for (const button of document.querySelectorAll('#editor-shades [data-shade]'))
      button.addEventListener('click', () => this.setShade(Number(button.dataset.shade)));
    const commands = {
      'editor-copy': () => this.core.copy(),
      'editor-paste': () => this.core.paste(),
      'editor-flip-h': () => this.core.flipHorizontal(),
      'editor-flip-v': () => this.core.flipVertical(),
      'editor-clear': () => this.core.clear(this.shade),
      'editor-undo': () => this.core.undo(),
      'editor-redo': () => this.core.redo(),
    };
    for (const [id, command] of Object.entries(commands))
      this.$(id).addEventListener('click', () => {
        command();
        this.changed();
      });
    this.$('editor-grid').addEventListener('change', () => this.draw());
    this.$('editor-costs').addEventListener('change', () => this.draw());
    this.$('editor-zoom').addEventListener('change', () => {
      this.zoom = Number(this.$('editor-zoom').value);
      this.draw();
    });
    this.$('editor-use-room').addEventListener('change', () => this.changed());
    this.$('editor-put-back').addEventListener('click', () => this.putBack());
    this.$('editor-close').addEventListener('click', () => this.close());

    this.canvas.addEventListener('pointerdown', (event) => this.pressed(event));
    this.canvas.addEventListener('pointermove', (event) => this.moved(event));
    this.canvas.addEventListener('pointerup', () => this.released());
    this.canvas.addEventListener('pointercancel', () => this.released());
  }

  get open() { return !this.$('editor').hidden; }

  // Opens the picture at the address: the marked tiles, or what the scanner
  // reads there; a shorter mark is asked about first.
  async edit() {
    const { dialogs } = this.app;
    if (this.open && this.core.editUnsaved() && !(await dialogs.ask(this.core.dropEditedQuestion()))) return;
    const target = this.core.editTarget();
    if (target.message) {
      dialogs.showMessage(target.message);
      return;
    }
    const whole = target.question ? await dialogs.ask(target.question) : false;
    this.$('editor-title').textContent = this.core.editBegin(whole);
    const colours = this.core.shadeColours().split(',');
    for (const button of document.querySelectorAll('#editor-shades [data-shade]'))
      button.style.setProperty('--shade', colours[Number(button.dataset.shade)]);
    const room = this.core.editRoom();
    this.$('editor-room').hidden = room <= 0;
    this.$('editor-use-room').checked = false;
    this.$('editor-room-text').textContent = room > 0 ? this.core.editRoomText() : '';
    this.$('editor-hint').textContent = '';
    this.$('editor-cost').textContent = '';
    this.$('editor').hidden = false;
    this.changed();
    this.$('editor').scrollIntoView({ block: 'nearest' });
    this.canvas.focus();
  }

  async close() {
    if (this.core.editUnsaved() && !(await this.app.dialogs.ask(this.core.dropEditedQuestion()))) return;
    this.$('editor').hidden = true;
  }

  setTool(tool) {
    this.tool = tool;
    for (const button of document.querySelectorAll('#editor-tools [data-tool]'))
      button.setAttribute('aria-pressed', String(button.dataset.tool === tool));
  }

  setShade(shade) {
    this.shade = shade;
    for (const button of document.querySelectorAll('#editor-shades [data-shade]'))
      button.setAttribute('aria-pressed', String(Number(button.dataset.shade) === shade));
  }

  // After every change: the budget, then the drawing and the buttons.
  changed() {
    const budget = this.core.editBudget(this.$('editor-use-room').checked);
    this.costs = budget.costs;
    this.$('budget').textContent = budget.text;
    this.$('budget').classList.toggle('over', !budget.fits);
    this.$('editor-put-back').disabled = !budget.fits;
    this.$('editor-undo').disabled = !this.core.canUndo();
    this.$('editor-redo').disabled = !this.core.canRedo();
    this.$('editor-paste').disabled = !this.core.hasClipboard();
    this.draw();
  }

  draw() {
    const picture = this.core.editPicture();
    this.pixels.width = picture.width;
    this.pixels.height = picture.height;
    this.pixels.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    const z = this.zoom, cell = 8 * z;
    this.canvas.width = picture.width * z;
    this.canvas.height = picture.height * z;
    const context = this.canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#e0e0f0';  // cells past the last tile
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    context.drawImage(this.pixels, 0, 0, this.canvas.width, this.canvas.height);
    const columns = this.core.editColumns();
    if (this.$('editor-costs').checked && this.costs.length) {
      const most = Math.max(...this.costs);
      for (let t = 0; t < this.costs.length && most > 0; ++t) {
        context.fillStyle = `rgba(255, 0, 0, ${(0.6 * this.costs[t]) / most})`;
        context.fillRect((t % columns) * cell, Math.floor(t / columns) * cell, cell, cell);
      }
    }
    if (this.$('editor-grid').checked && z >= 2) {
      context.strokeStyle = 'rgba(64, 160, 255, .4)';
      context.lineWidth = 1;
      context.beginPath();
      for (let x = cell; x < this.canvas.width; x += cell) context.moveTo(x + 0.5, 0), context.lineTo(x + 0.5, this.canvas.height);
      for (let y = cell; y < this.canvas.height; y += cell) context.moveTo(0, y + 0.5), context.lineTo(this.canvas.width, y + 0.5);
      context.stroke();
    }
    const s = this.core.selection();
    this.canvas.dataset.selection = `${s.col},${s.row},${s.cols},${s.rows}`;
    if (s.cols > 0 && s.rows > 0) {
      context.strokeStyle = '#ff4000';
      context.lineWidth = 2;
      context.setLineDash([6, 3]);
      context.strokeRect(s.col * cell + 1, s.row * cell + 1, s.cols * cell - 2, s.rows * cell - 2);
      context.setLineDash([]);
    }
  }

  // The picture's pixel under a pointer event.
  pixelAt(event) {
    const box = this.canvas.getBoundingClientRect();
    const scale = this.canvas.width / box.width;
    return { x: Math.floor(((event.clientX - box.left) * scale) / this.zoom),
             y: Math.floor(((event.clientY - box.top) * scale) / this.zoom) };
  }

  pressed(event) {
    if (event.button !== 0) return;
    const p = this.pixelAt(event);
    // Strokes go on outside the canvas; a pointer the browser does not know
    // (a synthetic one) is simply not captured.
    try {
      this.canvas.setPointerCapture(event.pointerId);
    } catch {
      // Nothing to capture.
    }
    if (this.tool === 'pencil') {
      this.core.beginStroke();
      this.core.paint(p.x, p.y, this.shade);
      this.last = p;
      this.draw();
    } else if (this.tool === 'fill-tile' || this.tool === 'fill-picture') {
      if (this.core.fill(p.x, p.y, this.shade, this.tool === 'fill-picture')) this.changed();
    } else if (this.tool === 'pick') {
      const shade = this.core.pick(p.x, p.y);
      if (shade >= 0) this.setShade(shade);
    } else if (this.tool === 'select') {
      this.anchor = { col: Math.floor(p.x / 8), row: Math.floor(p.y / 8) };
      this.core.select(this.anchor.col, this.anchor.row, 1, 1);
      this.draw();
    }
  }

  moved(event) {
    const p = this.pixelAt(event);
    // The cost of the tile under the pointer, in a line of its own, so that
    // what put back or refused says stays.
    const tile = this.costs.length ? this.core.editTileAt(p.x, p.y) : -1;
    if (tile >= 0 && tile < this.costs.length) this.$('editor-cost').textContent = this.core.tileCost(tile, this.costs[tile]);
    if (this.last) {
      this.core.line(this.last.x, this.last.y, p.x, p.y, this.shade);
      this.last = p;
      this.draw();
    } else if (this.anchor) {
      const col = Math.floor(p.x / 8), row = Math.floor(p.y / 8);
      this.core.select(Math.min(col, this.anchor.col), Math.min(row, this.anchor.row),
                       Math.abs(col - this.anchor.col) + 1, Math.abs(row - this.anchor.row) + 1);
      this.draw();
    }
  }

  released() {
    this.anchor = null;
    if (!this.last) return;
    this.last = null;
    this.core.endStroke();
    this.changed();
  }

  putBack() {
    const failed = this.core.putBack(this.$('editor-use-room').checked);
    if (failed) {
      this.app.dialogs.showMessage(failed);
      return;
    }
    this.$('editor-hint').textContent = this.core.putBackDone();
    this.app.editsChanged();
    this.app.pass();
  }

  // The editor's keys while it is open; true when one was used.
  key(event) {
    const k = event.key, ctrl = event.ctrlKey || event.metaKey;
    const run = (command) => {
      event.preventDefault();
      command();
      this.changed();
      return true;
    };
    if (!ctrl && k >= '1' && k <= '4') return run(() => this.setShade(Number(k) - 1));
    if (ctrl && (k === 'z' || k === 'Z') && !event.shiftKey) return run(() => this.core.undo());
    if (ctrl && ((k === 'z' || k === 'Z') && event.shiftKey || k === 'y' || k === 'Y')) return run(() => this.core.redo());
    if (ctrl && (k === 'c' || k === 'C')) return run(() => this.core.copy());
    if (ctrl && (k === 'v' || k === 'V')) return run(() => this.core.paste());
    if (ctrl && k === 'Enter') {
      event.preventDefault();
      if (!this.$('editor-put-back').disabled) this.putBack();
      return true;
    }
    if (ctrl || event.altKey) return false;
    const tools = { b: 'pencil', f: 'fill-tile', F: 'fill-picture', i: 'pick', s: 'select' };
    if (tools[k]) return run(() => this.setTool(tools[k]));
    if (k === 'h') return run(() => this.core.flipHorizontal());
    if (k === 'v') return run(() => this.core.flipVertical());
    if (k === 'Delete') return run(() => this.core.clear(this.shade));
    if (k === 'g') return run(() => (this.$('editor-grid').checked = !this.$('editor-grid').checked));
    if (k === '+' || k === '=' || k === '-') {
      const zoom = Math.min(16, Math.max(1, this.zoom + (k === '-' ? -1 : 1)));
      return run(() => {
        this.zoom = zoom;
        this.$('editor-zoom').value = String(zoom);
      });
    }
    return false;
  }
}
