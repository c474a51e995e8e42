// The program's language: Russian, its own, or English. The texts come
// from the translation files built into the program (":/i18n"), for Qt's
// widgets and for the core alike.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace unpacking {

enum class Language { kRussian, kEnglish };

// "ru" or "en"; anything else is none.
std::optional<Language> LanguageFromCode(const QString& code);
QString LanguageCode(Language language);
// The language's name in itself: "Русский", "English".
QString LanguageName(Language language);

// The first of the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG,
// best first) that the program speaks; Russian where none is.
Language LanguageOf(const QStringList& uiLanguages);
Language SystemLanguage();

// The language asked for on a command line: every `--lang CODE` and
// `--lang=CODE` after the program's name is taken out of `args`; the last
// right one counts. `wrong` tells whether any code was none of ours.
struct LanguageOption {
  std::optional<Language> language;
  bool wrong = false;
};
LanguageOption TakeLanguageOption(QStringList& args);

// Installs `language` for the application and the core's texts; widgets
// get a LanguageChange event when it changes. Without a QCoreApplication
// the texts stay Russian.
void UseLanguage(Language language);
Language CurrentLanguage();

}  // namespace unpacking
