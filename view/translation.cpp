#include "view/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <algorithm>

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

LanguageOption TakeLanguageOption(QStringList& args) {
  LanguageOption option;
  for (qsizetype i = 1; i < args.size();) {
    QString code;
    if (args[i] == "--lang") {
      code = args.value(i + 1);
      args.remove(i, std::min<qsizetype>(2, args.size() - i));
    } else if (args[i].startsWith("--lang=")) {
      code = args[i].mid(7);
      args.remove(i);
    } else {
      ++i;
      continue;
    }
    if (auto chosen = LanguageFromCode(code))
      option.language = chosen;
    else
      option.wrong = true;
  }
  return option;
}

void UseLanguage(Language language) {
  // Russian loads its file too: the source texts carry one plural form,
  // the file all three.
  SetTranslator(&QtTranslate);
  if (!QCoreApplication::instance()) {
    current = language;
    return;
  }
  // Each language's file is read once; the one in use stays installed
  // while it is asked for again (every command line run asks).
  static QTranslator translators[2];
  static QTranslator* installed = nullptr;
  QTranslator& wanted = translators[language == Language::kEnglish ? 1 : 0];
  if (installed == &wanted) return;
  if (wanted.isEmpty() && !wanted.load(":/i18n/unpacking_" + LanguageCode(language) + ".qm"))
    qWarning("The %s translation is missing from the program", qPrintable(LanguageCode(language)));
  if (installed) QCoreApplication::removeTranslator(installed);
  QCoreApplication::installTranslator(&wanted);
  installed = &wanted;
  current = language;
}

Language CurrentLanguage() { return current; }

}  // namespace unpacking
