#include "view/translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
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

namespace {

// A locale name as systems write it: ll[_CC][.codeset][@modifier], or C.
bool LooksLikeLocale(const QByteArray& name) {
  static const QRegularExpression kLocale(
      "^([A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?(\\.[A-Za-z0-9_-]+)?(@[A-Za-z0-9_-]+)?|C|POSIX|C\\.[A-Za-z0-9_-]+)$");
  return kLocale.match(QString::fromLatin1(name)).hasMatch();
}

}  // namespace

// As gettext reads them: LANGUAGE's list first, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set. A value that is no locale name (bytes
// that are no text, say) is passed over, not taken as a language.
Language SystemLanguage() {
  QStringList tags;
  for (const QByteArray& entry : qgetenv("LANGUAGE").split(':'))
    if (LooksLikeLocale(entry)) tags << QString::fromLatin1(entry);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) continue;
    if (LooksLikeLocale(value)) tags << QString::fromLatin1(value);
    break;
  }
  return LanguageOf(tags);
}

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
