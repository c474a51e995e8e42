// patch: a BPS or IPS patch applied to a ROM.
#include "cli/commands.h"
#include "core/messages.h"
#include "files/files.h"
#include "engine/rom.h"
#include "view/raw_path.h"

namespace unpacking::cli {
namespace {

// Patches are read whole, up to this size.
constexpr std::size_t kPatchFileLimit = 64u << 20;

struct PatchOptions {
  QString rom, patch, output;
};

// Ends like the other commands' parsers: a value is an exit status, nothing means `o` is complete.
// The order of the two positional arguments gives them their roles, the ROM first and the patch
// second.
std::optional<int> Parse(const QStringList& args, Context& ctx, PatchOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Накладывает патч BPS или IPS (формат узнаётся по заголовку) на ром и пишет новый ром. Патч BPS "
      "проверяется целиком: его контрольная сумма, то, что он сделан для этого рома, и контрольная сумма "
      "результата; при любой ошибке ничего не пишется."));
  parser.addPositionalArgument("ROM", Text::tr("Исходный ром (не больше 4 МиБ); он не меняется."));
  parser.addPositionalArgument(Text::tr("ПАТЧ"), Text::tr("Файл патча .bps или .ips."));
  const QCommandLineOption output("output", Text::tr("Файл нового рома."), Text::tr("НОВЫЙ_РОМ"));
  parser.addOptions({output});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 2) return ctx.Usage(Text::tr("Нужны ром и патч."));
  if (!parser.isSet(output)) return ctx.Usage(Text::tr("Не задан файл нового рома (--output)."));
  // The output is compared with the ROM and with the patch, so neither can be overwritten; the
  // message names the one that matched.
  for (const QString& input : rest)
    if (WritesOver(parser.value(output), input)) return ctx.SameAsInput(input);
  o = {rest[0], rest[1], parser.value(output)};
  return std::nullopt;
}

// Loads both inputs whole, builds the new ROM in memory and writes it last. An error in reading or
// patching therefore returns before the output is touched.
int Run(const PatchOptions& o, Context& ctx) {
  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(o.rom), *rom); !status.ok()) return ctx.Failed(status);
  std::string patch;
  if (Status status = ReadWholeFile(PathBytes(o.patch), patch, kPatchFileLimit); !status.ok())
    return ctx.Failed(status);
  // ApplyPatch gets copies: the first `size` bytes of the ROM, and the patch text turned into
  // bytes. The loaded ROM stays as it was, and the result arrives separately in `target`, whose
  // own size is the one saved and reported.
  const ApplyResult applied =
      ApplyPatch(ByteVector(rom->bytes(), rom->bytes() + rom->size), ByteVector(patch.begin(), patch.end()));
  if (!applied.ok()) return ctx.Failed(applied.status);
  if (auto failed = ctx.Save(o.output, applied.target.data(), applied.target.size())) return *failed;
  ctx.report() << Text::tr("новый ром %1\n").arg(Count(ByteCount(applied.target.size())));
  return kExitOk;
}

}  // namespace

int PatchCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
