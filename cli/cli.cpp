#include "cli/cli.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "cli/commands.h"
#include "view/translation.h"

namespace unpacking {

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress) {
  cli::Context ctx{out, err, progress};
  QStringList args = arguments;
  // --lang anywhere picks the language; without it the system's.
  // A wrong one is a usage error, said in the last right one given.
  std::optional<Language> language;
  bool wrongLanguage = false;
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
      language = chosen;
    else
      wrongLanguage = true;
  }
  UseLanguage(language.value_or(SystemLanguage()));
  if (wrongLanguage) return ctx.Usage(cli::Text::tr("Язык должен быть ru или en."));
  const QString program = args.isEmpty() ? QString("unpacking-cli") : args[0];
  if (args.size() < 2) return ctx.Usage(cli::Text::tr("Не задана команда."));
  const QString command = args[1];
  if (command == "-h" || command == "--help" || command == "help") {
    out << cli::UsageText() << "\n\n" << cli::OverviewText() << "\n";
    return cli::kExitOk;
  }
  const QStringList rest = QStringList{program + " " + command} + args.mid(2);
  using Handler = std::function<int(const QStringList&, cli::Context&)>;
  const std::pair<const char*, Handler> commands[] = {
      {"decode", cli::DecodeCommand},   {"pack", cli::PackCommand},   {"import", cli::ImportCommand},
      {"insert", cli::InsertCommand},   {"scan", cli::ScanCommand},   {"extract", cli::ExtractCommand},
      {"patch", cli::PatchCommand},
  };
  for (const auto& [name, handler] : commands)
    if (command == name) return handler(rest, ctx);
  return ctx.Usage(cli::Text::tr("Неизвестная команда: %1").arg(command));
}

}  // namespace unpacking
