// scan: every start of compressed graphics the scanner finds, best first.
#include "cli/commands.h"
#include "cli/scanning.h"
#include "core/label.h"
#include "files/files.h"
#include "view/raw_path.h"

namespace unpacking::cli {
namespace {

struct ScanCommandOptions {
  QString rom;
  ScanOptions scan;
  bool json = false;
};

// Fills `o` step by step, so it may be partly set when a status comes back; only an empty result
// means that it is ready for Run.
std::optional<int> Parse(const QStringList& args, Context& ctx, ScanCommandOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Ищет в роме начала сжатой графики: пробует каждый адрес в каждом заданном режиме и "
      "печатает кандидатов, лучших первыми, по строке на каждого: адрес (как на метке), режим, "
      "тайлы графики, длину их сжатых данных (до последнего нужного байта, как считает insert) "
      "и уверенность: долю настоящей графики среди кандидатов с такой же уверенностью "
      "(от 0 до 1; от 0,5 и выше сканер за кандидата ручается). Пока терминал смотрит, на stderr "
      "идёт полоса хода."));
  parser.addPositionalArgument("ROM", Text::tr("Файл рома (не больше 4 МиБ)."));
  const QCommandLineOption mode("mode", Text::tr("Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три."),
                                "N");
  const QCommandLineOption top("top", Text::tr("Сколько лучших кандидатов печатать (по умолчанию 100; 0 — всех)."), "K",
                               "100");
  const QCommandLineOption minConfidence(
      "min-confidence", Text::tr("Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0)."), "C", "0");
  const QCommandLineOption json("json", Text::tr("Печатать то же в виде JSON."));
  parser.addOptions({mode, top, minConfidence, json});
  // The name "mode" is passed along because --mode is the option that the help lets the user
  // repeat; its values are collected together below.
  if (auto done = ParseCommand(parser, args, ctx, {"mode"})) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr(kOneRom));
  // Without --mode the list that ScanOptions starts with stays in place, and the help promises
  // that all three modes are then searched.
  if (parser.isSet(mode)) {
    const std::optional<std::vector<Mode>> modes = ParseModes(parser.values(mode));
    if (!modes) return ctx.Usage(Text::tr(kBadMode));
    o.scan.modes = *modes;
  }
  const std::optional<int> k = ParseInt(parser.value(top));
  // Zero is let through because the help gives it the meaning "all candidates". Negative numbers
  // must be stopped before the cast below, where -1 would become a huge unsigned count.
  if (!k || *k < 0) return ctx.Usage(Text::tr("Число кандидатов должно быть 0 или больше."));
  o.scan.top = static_cast<std::size_t>(*k);
  const std::optional<double> confidence = ParseConfidence(parser.value(minConfidence));
  if (!confidence) return ctx.Usage(Text::tr(kBadConfidence));
  o.scan.minConfidence = *confidence;
  o.rom = rest[0];
  o.json = parser.isSet(json);
  return std::nullopt;
}

// Candidates are printed in the order the scan returns them, with no sorting or filtering here:
// the limit and the lowest confidence travel to the scanner inside `o.scan`.
int Run(const ScanCommandOptions& o, Context& ctx) {
  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(o.rom), *rom); !status.ok()) return ctx.Failed(status);
  const std::vector<ScanCandidate> found = ScanWithProgress(*rom, o.scan, ctx);
  // Both forms go to `ctx.out`, while the progress bar is drawn on `ctx.err`, so redirected
  // results hold no trace of the bar. When nothing is found, JSON still prints an empty array and
  // the text form prints nothing.
  if (o.json) {
    std::vector<QJsonObject> objects;
    for (const ScanCandidate& c : found) objects.push_back(CandidateJson(c));
    ctx.out << QString::fromUtf8(CandidatesJson(objects));
    return kExitOk;
  }
  // Tiles are padded to 4 characters and lengths to 5 so that the columns line up; a longer number
  // is not cut, it only shifts its line. Confidence has three decimals, so 0.5 prints as 0.500.
  for (const ScanCandidate& c : found)
    ctx.out << Text::tr("%1  режим %2  тайлов %3  длина %4  уверенность %5\n")
                   .arg(QString::fromStdString(AddressText(c.start)))
                   .arg(ModeNumber(c.mode))
                   .arg(c.tiles, 4)
                   .arg(c.length(), 5)
                   .arg(c.confidence, 5, 'f', 3);
  return kExitOk;
}

}  // namespace

int ScanCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
