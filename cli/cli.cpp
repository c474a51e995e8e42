#include "cli/cli.h"

#include <functional>

#include "cli/commands.h"

namespace unpacking {

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, bool progress) {
  cli::Context ctx{out, err, progress};
  const QString program = args.isEmpty() ? QString("unpacking-cli") : args[0];
  if (args.size() < 2) return ctx.Usage("Не задана команда.");
  const QString command = args[1];
  if (command == "-h" || command == "--help" || command == "help") {
    out << cli::kUsage << "\n\n" << cli::kOverview << "\n";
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
  return ctx.Usage("Неизвестная команда: " + command);
}

}  // namespace unpacking
