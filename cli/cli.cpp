/*
 * Turns a command line into one call of a command's handler and returns that handler's exit
 * status. The language is settled first, because every later text, usage errors included, is
 * translated on the spot. Then come the checks for a missing command and for help, and last a
 * search by name in a table of handlers.
 */
#include "cli/cli.h"

#include <functional>

#include "cli/commands.h"
#include "view/translation.h"

namespace unpacking {

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err, bool progress) {
  cli::Context ctx{out, err, progress};
  // A copy, because TakeLanguageOption edits the list it is given; the command's name is then
  // looked for at args[1] wherever --lang stood.
  QStringList args = arguments;
  // --lang anywhere picks the language; without it the system's. A wrong
  // one is a usage error, said in the last right one given.
  const LanguageOption language = TakeLanguageOption(args);
  UseLanguage(language.language.value_or(SystemLanguage()));
  if (language.wrong) return ctx.Usage(cli::Text::tr("Язык должен быть ru или en."));
  const QString program = args.isEmpty() ? QString("unpacking-cli") : args[0];
  if (args.size() < 2) return ctx.Usage(cli::Text::tr("Не задана команда."));
  const QString command = args[1];
  if (command == "-h" || command == "--help" || command == "help") {
    out << cli::UsageText() << "\n\n" << cli::OverviewText() << "\n";
    return cli::kExitOk;
  }
  // Joins the program and command names into one element: `unpacking-cli decode a.gb` becomes
  // {"unpacking-cli decode", "a.gb"}. Handlers thus get a list shaped like a program's own
  // arguments, with the name at index 0.
  const QStringList rest = QStringList{program + " " + command} + args.mid(2);
  using Handler = std::function<int(const QStringList&, cli::Context&)>;
  const std::pair<const char*, Handler> commands[] = {
      {"decode", cli::DecodeCommand},   {"pack", cli::PackCommand},   {"import", cli::ImportCommand},
      {"insert", cli::InsertCommand},   {"scan", cli::ScanCommand},   {"extract", cli::ExtractCommand},
      {"patch", cli::PatchCommand},     {"build", cli::BuildCommand},
  };
  for (const auto& [name, handler] : commands)
    if (command == name) return handler(rest, ctx);
  return ctx.Usage(cli::Text::tr("Неизвестная команда: %1").arg(command));
}

}  // namespace unpacking
