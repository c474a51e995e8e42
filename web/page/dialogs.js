'use strict';
// Messages and yes/no questions, in the page's own boxes. A question open
// when another ROM is opened is answered No: what it asks about belongs to
// the ROM that was open.
class Dialogs {
  constructor() {
    this.$ = (id) => document.getElementById(id);
    this.cancelQuestion = null;
    this.$('message-ok').addEventListener('click', () => this.closeMessage());
    // Escape closes a message, and answers a question No.
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      if (!this.$('question').hidden && this.cancelQuestion) {
        event.preventDefault();
        event.stopImmediatePropagation();
        this.cancelQuestion();
      } else if (!this.$('message').hidden) {
        event.preventDefault();
        event.stopImmediatePropagation();
        this.closeMessage();
      }
    }, true);
  }

  closeMessage() {
    this.$('message').hidden = true;
    if (this.returnFocus && document.contains(this.returnFocus)) this.returnFocus.focus();
    this.returnFocus = null;
  }

  get open() { return !this.$('message').hidden || !this.$('question').hidden; }

  showMessage(text) {
    if (this.$('message').hidden) this.returnFocus = document.activeElement;
    this.$('message-text').textContent = text;
    this.$('message').hidden = false;
    this.$('message-ok').focus();
  }

  ask(text) {
    return new Promise((resolve) => {
      this.$('question-text').textContent = text;
      this.$('question').hidden = false;
      this.$('question-yes').focus();
      const answer = (yes) => {
        this.$('question').hidden = true;
        this.$('question-yes').onclick = this.$('question-no').onclick = null;
        this.cancelQuestion = null;
        resolve(yes);
      };
      this.cancelQuestion = () => answer(false);
      this.$('question-yes').onclick = () => answer(true);
      this.$('question-no').onclick = () => answer(false);
    });
  }

  // Answers an open question No.
  dropQuestion() {
    if (this.cancelQuestion) this.cancelQuestion();
  }
}
