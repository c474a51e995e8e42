'use strict';
// The page's texts. Each is written in the page as the program's own
// Russian text, which is also its key in the catalogue (TextCatalogue, made
// from the program's translation files i18n/*.ts at build time). The core's
// texts, made in WebAssembly, are looked up here too (UnpackingTranslate).
const Texts = (() => {
  const catalogue = typeof TextCatalogue === 'object' ? TextCatalogue : { ru: {} };
  const names = { ru: 'Русский', en: 'English' };
  // Which plural form a count takes, as Qt numbers a language's forms.
  const pluralForm = {
    ru: (n) => (n % 10 === 1 && n % 100 !== 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2),
    en: (n) => (n === 1 ? 0 : 1),
  };
  const kChosen = 'unpacking-language';

  // The first of the browser's languages the program speaks; Russian where none is.
  function preferred() {
    try {
      const saved = localStorage.getItem(kChosen);
      if (saved && catalogue[saved]) return saved;
    } catch (e) {
      // Storage may be off for pages opened from disk.
    }
    for (const tag of navigator.languages || [navigator.language || '']) {
      const code = String(tag).split(/[-_]/)[0].toLowerCase();
      if (catalogue[code]) return code;
    }
    return 'ru';
  }
  let language = preferred();

  // `source` of `context` in the language; `n` >= 0 picks a plural form
  // and fills %n.
  function translate(context, source, n = -1) {
    const found = ((catalogue[language] || {})[context] || {})[source];
    let text = source;
    if (Array.isArray(found)) {
      if (n >= 0) text = found[Math.min(pluralForm[language](n), found.length - 1)];
    } else if (typeof found === 'string' && found) {
      text = found;
    }
    return n >= 0 ? text.replaceAll('%n', String(n)) : text;
  }

  function tr(text) {
    return translate('Page', text);
  }

  // Every element marked data-tr shows its text in the language; data-hint
  // texts are translated when shown.
  function apply(root) {
    for (const element of root.querySelectorAll('[data-tr]')) {
      if (!element.dataset.source) element.dataset.source = element.textContent;
      element.textContent = tr(element.dataset.source);
    }
    document.documentElement.lang = language;
  }

  globalThis.UnpackingTranslate = translate;

  return {
    tr,
    translate,
    apply,
    languages: () => Object.keys(names).filter((code) => catalogue[code]),
    name: (code) => names[code] || code,
    language: () => language,
    setLanguage(code) {
      if (!catalogue[code]) return;
      language = code;
      try {
        localStorage.setItem(kChosen, code);
      } catch (e) {
        // As above.
      }
    },
  };
})();
