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

// Installs `language` for the application (QCoreApplication must exist):
// widgets get a LanguageChange event, and the core's texts follow.
void UseLanguage(Language language);
Language CurrentLanguage();

}  // namespace unpacking
