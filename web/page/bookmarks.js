'use strict';
// The bookmarks of the open ROM: kept in the browser's storage under the
// key the core gives (the ROM's CRC-32), listed, gone to, renamed and
// removed from the keyboard as from the mouse. What a bookmark holds and
// means is the core's.
class BookmarksPanel {
  constructor(app, wentTo) {
    this.app = app;
    this.core = app.core;
    this.wentTo = wentTo;
    this.$ = (id) => document.getElementById(id);
    this.$('add-bookmark').addEventListener('click', () => this.add());
    for (const id of ['bookmark-name', 'bookmark-note'])
      this.$(id).addEventListener('keydown', (event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        this.add();
      });
  }

  // The ROM just opened: its bookmarks from storage. A stored list the core
  // cannot read is kept aside under another key, and said.
  load() {
    const key = this.core.bookmarksKey();
    let text = '';
    try {
      text = localStorage.getItem(key) || '';
    } catch (error) {
      text = '';  // storage refused (a private window): bookmarks last this visit only
    }
    const failed = this.core.loadBookmarks(text);
    if (failed) {
      try {
        localStorage.setItem(`${key}.unread`, text);
        localStorage.removeItem(key);
      } catch (error) { /* nothing more to keep it in */ }
      this.app.dialogs.showMessage(failed);
    }
    this.render();
  }

  store() {
    try {
      localStorage.setItem(this.core.bookmarksKey(), this.core.bookmarksFile());
    } catch (error) {
      this.app.dialogs.showMessage(String(error));
    }
    this.render();
  }

  add() {
    if (!this.core.romOpen()) return;
    if (!this.core.addBookmark(this.$('bookmark-name').value, this.$('bookmark-note').value)) return;
    this.$('bookmark-name').value = '';
    this.$('bookmark-note').value = '';
    this.added();
  }

  // A gallery candidate's bookmark.
  addShown(i) {
    if (this.core.romOpen() && this.core.bookmarkShown(i)) this.added();
  }

  added() {
    this.store();
    this.app.notice(Texts.tr('Закладка добавлена: %1').replace('%1', this.core.bookmarkLines().at(-1)));
  }

  render() {
    const list = this.$('bookmarks-list');
    list.replaceChildren();
    if (!this.core.romOpen()) return;
    this.core.bookmarkLines().forEach((line, i) => {
      const item = document.createElement('li');
      const go = document.createElement('button');
      go.className = 'go';
      go.textContent = line;
      go.addEventListener('click', () => {
        if (this.core.goToBookmark(i)) this.wentTo();
      });
      const remove = document.createElement('button');
      remove.className = 'remove';
      remove.textContent = Texts.tr('Удалить');
      remove.addEventListener('click', () => {
        this.core.removeBookmark(i);
        this.store();
        const buttons = this.$('bookmarks-list').querySelectorAll('button.go');
        if (buttons.length) buttons[Math.min(i, buttons.length - 1)].focus();
        else this.$('bookmark-name').focus();
      });
      item.append(go, ' ', remove);
      list.append(item);
    });
  }
}
