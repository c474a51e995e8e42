'use strict';
// How the view shows tiles, beside the arrangement: the palette (typed, or
// one of the eight of a palette block read from the ROM, or the four
// greys) and raw tiles. Every rule is the core's; `changed()` redraws.
class LookPanel {
  constructor(app, changed) {
    this.app = app;
    this.core = app.core;
    this.changed = changed;
    this.$ = (id) => document.getElementById(id);
    this.$('palette').addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      this.setPalette(this.$('palette').value.trim());
    });
    this.$('palette').addEventListener('change', () => this.setPalette(this.$('palette').value.trim()));
    this.$('grey-palette').addEventListener('click', () => this.setPalette(''));
    this.$('read-palettes').addEventListener('click', () => this.readBlock());
    this.$('palette-at').addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      this.readBlock();
    });
    this.$('raw').addEventListener('change', () => {
      this.core.setRaw(this.$('raw').checked);
      if (this.core.romOpen()) this.app.pass();
    });
  }

  setPalette(text) {
    const failed = this.core.setPalette(text);
    if (failed) {
      this.app.dialogs.showMessage(failed);
      return;
    }
    this.sync();
    this.changed();
  }

  // The palettes of the block at the typed address, each a button of four
  // swatches; choosing one sets it.
  readBlock() {
    if (!this.core.romOpen()) return;
    const block = this.core.paletteBlock(this.$('palette-at').value.trim());
    const list = this.$('palette-block');
    list.replaceChildren();
    if (block.error) {
      this.app.dialogs.showMessage(block.error);
      return;
    }
    block.palettes.forEach((text, i) => {
      const button = document.createElement('button');
      button.dataset.palette = text;
      button.title = `${i}: ${text}`;
      button.setAttribute('aria-label', `${Texts.tr('Палитра')} ${i}: ${text}`);
      for (const colour of text.split(',')) {
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.background = colour;
        button.append(swatch);
      }
      button.addEventListener('click', () => this.setPalette(text));
      list.append(button);
    });
    this.sync();
  }

  // The controls as the core holds them (after a bookmark, say).
  sync() {
    const text = this.core.paletteText();
    this.$('palette').value = text;
    this.$('raw').checked = this.core.raw();
    for (const button of this.$('palette-block').children)
      button.setAttribute('aria-pressed', String(button.dataset.palette === text));
  }
}
