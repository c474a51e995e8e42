'use strict';
// The page's texts. Each is written in the page as the program's own
// Russian text, which is also its key in the catalogue; a translation
// replaces it where the catalogue has one for the chosen language.
const Texts = (() => {
  // Language -> Russian text -> translation. Russian needs none.
  const catalogue = { ru: {} };
  const names = { ru: 'Русский' };
  let language = 'ru';

  function tr(text) {
    const own = catalogue[language];
    return (own && own[text]) || text;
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

  return {
    tr,
    apply,
    languages: () => Object.keys(catalogue),
    name: (code) => names[code] || code,
    language: () => language,
    setLanguage(code) {
      if (catalogue[code]) language = code;
    },
  };
})();
