#include "view/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "core/text.h"

namespace unpacking {
namespace {

Language current = Language::kRussian;

std::string QtTranslate(const char* context, const char* source, const char* disambiguation, int n) {
  return QCoreApplication::translate(context, source, disambiguation, n).toStdString();
}

}  // namespace

std::optional<Language> LanguageFromCode(const QString& code) {
  if (code == "ru") return Language::kRussian;
  if (code == "en") return Language::kEnglish;
  return std::nullopt;
}

QString LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "ru"; }

QString LanguageName(Language language) { return language == Language::kEnglish ? "English" : "Русский"; }

Language LanguageOf(const QStringList& uiLanguages) {
  for (const QString& tag : uiLanguages)
    if (auto language = LanguageFromCode(tag.section('-', 0, 0).section('_', 0, 0).toLower())) return *language;
  return Language::kRussian;
}

Language SystemLanguage() { return LanguageOf(QLocale::system().uiLanguages()); }

void UseLanguage(Language language) {
  // Russian loads its file too: the source texts carry one plural form,
  // the file all three.
  SetTranslator(&QtTranslate);
  current = language;
  if (!QCoreApplication::instance()) return;  // nothing to install into: texts stay Russian
  static QTranslator* translator = nullptr;
  if (translator) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  translator = new QTranslator;
  if (!translator->load(":/i18n/unpacking_" + LanguageCode(language) + ".qm"))
    qWarning("The %s translation is missing from the program", qPrintable(LanguageCode(language)));
  QCoreApplication::installTranslator(translator);
}

Language CurrentLanguage() { return current; }

}  // namespace unpacking
