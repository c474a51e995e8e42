'use strict';
// The edits panel: the pictures put back (each with its address, mode,
// tiles and sizes, and a button that reverts it), and the downloads of the
// edited ROM, one patch against the clean ROM and the translation project.
class EditsPanel {
  constructor(app) {
    this.app = app;
    this.core = app.core;
    this.$ = (id) => document.getElementById(id);
    const saves = { 'save-rom': 0, 'save-patch': 1, 'save-project': 2 };
    for (const [id, what] of Object.entries(saves))
      this.$(id).addEventListener('click', () => this.save(what));
  }

  save(what) {
    const { module } = this.app;
    const patch = [module.PatchKind.bps, module.PatchKind.ips][Number(this.$('edits-patch-format').value)];
    const saved = this.core.savedEdits(what, patch);
    if (saved.message) {
      this.app.dialogs.showMessage(saved.message);
      return;
    }
    Downloads.bytes(saved.name, saved.bytes, what === 2 ? 'application/json' : 'application/octet-stream');
    this.render();
  }

  render() {
    const lines = this.core.romOpen() ? this.core.editLines() : [];
    const list = this.$('edits-list');
    list.replaceChildren();
    lines.forEach((line, i) => {
      const item = document.createElement('li');
      const text = document.createElement('span');
      text.textContent = line;
      const revert = document.createElement('button');
      revert.textContent = Texts.tr('Отменить правку');
      revert.addEventListener('click', () => {
        this.core.revertEdit(i);
        this.render();
        this.app.pass();
      });
      item.append(text, ' ', revert);
      list.append(item);
    });
    this.$('edits').hidden = lines.length === 0;
    for (const id of ['save-rom', 'save-patch', 'save-project']) this.$(id).disabled = lines.length === 0;
    this.$('edits-state').textContent = lines.length === 0 ? '' :
      this.core.unsavedEdits() ? Texts.tr('Есть несохранённые правки.') : Texts.tr('Все правки сохранены.');
  }
}
