// pack: tile bytes to the shortest stream of a mode.
#include "cli/commands.h"
#include "core/messages.h"

namespace unpacking::cli {
namespace {

struct PackOptions {
  QString input;
  Mode mode = Mode::kShortLZ;
  QString output;
};

// Returns nothing once `o` is filled; a value is the exit status to end with. `o` is assigned in
// one go after the last check, so a refused command line leaves it untouched.
std::optional<int> Parse(const QStringList& args, Context& ctx, PackOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Сжимает ВХОД в поток режима 1, 2 или 3, который распаковывается обратно в ВХОД "
      "с первого байта потока. Печатает размеры входа и потока."));
  parser.addPositionalArgument(Text::tr("ВХОД"), Text::tr("Байты тайлов: до 16384 байт в режимах 1 и 2, "
                                       "число байт, кратное 16 и не больше 16000, в режиме 3."));
  const QCommandLineOption mode("mode", Text::tr("Режим: 1, 2 или 3."), "N");
  const QCommandLineOption output("output", Text::tr("Файл для сжатого потока."), Text::tr("ФАЙЛ"));
  parser.addOptions({mode, output});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr("Нужен ровно один входной файл."));
  const std::optional<Mode> m = ParseMode(parser.value(mode));
  if (!m) return ctx.Usage(Text::tr(kBadMode));
  if (!parser.isSet(output)) return ctx.Usage(Text::tr(kNoOutput));
  // Checked before any file is opened, so packing cannot replace the tiles it was asked to read.
  if (WritesOver(parser.value(output), rest[0])) return ctx.SameAsInput(rest[0]);
  o = {rest[0], *m, parser.value(output)};
  return std::nullopt;
}

// Each step that fails ends the command with its own status, so Save is reached only with a
// complete stream, and the sizes are reported only after the save has succeeded.
int Run(const PackOptions& o, Context& ctx) {
  ByteVector input;
  // The mode goes along because the accepted sizes depend on it: by the help text, up to 16384
  // bytes in modes 1 and 2, and a multiple of 16 up to 16000 in mode 3.
  if (auto failed = ctx.ReadCompressorInput(o.input, o.mode, input)) return *failed;
  const EncodeResult encoded = Encode(input, o.mode);
  if (!encoded.ok()) return ctx.Failed(encoded.status);
  if (auto failed = ctx.Save(o.output, encoded.stream.data(), encoded.stream.size())) return *failed;
  ctx.report() << Text::tr("вход %1, поток %2\n").arg(Count(ByteCount(input.size())), Count(ByteCount(encoded.stream.size())));
  return kExitOk;
}

}  // namespace

int PackCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
