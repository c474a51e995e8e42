// extract: every picture the scanner stands by, as files in a folder with an
// index and a page that shows them.
#include <QDir>
#include <QFileInfo>

#include "cli/commands.h"
#include "cli/picture_options.h"
#include "cli/scanning.h"
#include "core/candidates.h"
#include "core/label.h"
#include "core/messages.h"
#include "engine/decode.h"
#include "files/files.h"
#include "view/page_template.h"
#include "view/raw_path.h"
#include "view/tile_renderer.h"
#include "view/translation.h"

namespace unpacking::cli {
namespace {

// Filled by Parse and then read by Run as const, so every check on the command line is over before
// Run starts.
struct ExtractOptions {
  QString rom, folder;
  ScanOptions scan;
  bool force = false;
  PictureOptions picture;  // arrangement and palette of every picture
};

// Returns an exit status when the command ends here (help or wrong usage) and nothing when Run
// should go on. The option objects are registered first, ParseCommand reads the arguments, and
// only then are values taken from the parser.
std::optional<int> Parse(const QStringList& args, Context& ctx, ExtractOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Ищет в роме сжатую графику, как scan, и пишет в ПАПКУ по картинке PNG на кандидата "
      "(hАДРЕС-mРЕЖИМ-ТАЙЛЫ.png, как decode --tiles ТАЙЛЫ --png), index.json со всеми полями "
      "scan --json и именем файла, и index.html — страницу, что показывает все картинки и "
      "сортирует их по адресу и по уверенности без сети. Пока терминал смотрит, на stderr идёт "
      "полоса хода."));
  parser.addPositionalArgument("ROM", Text::tr("Файл рома (не больше 4 МиБ)."));
  const QCommandLineOption output("output", Text::tr("Папка для картинок; её не должно быть или она пуста."), Text::tr("ПАПКА"));
  const QCommandLineOption mode("mode", Text::tr("Искать в режиме N (1, 2 или 3); можно повторить. По умолчанию все три."),
                                "N");
  // The default is kept as text because value() returns it when the option is missing, so default
  // and typed values go through the same ParseConfidence below.
  const QCommandLineOption minConfidence(
      "min-confidence", Text::tr("Только кандидаты с уверенностью не ниже C (от 0 до 1; по умолчанию 0.5 — те, за кого "
                        "сканер ручается)."),
      "C", QString::number(kConfidentAbove));
  const QCommandLineOption force("force", Text::tr("Писать и в непустую папку (файлы с теми же именами заменяются)."));
  parser.addOptions({output, mode, minConfidence, force});
  // AddTo has to run before ParseCommand, or the picture options would be unknown to the parser;
  // Read picks up their values afterwards.
  o.picture.AddTo(parser, Text::tr("Тайлов в строке картинки (по умолчанию 16)."));
  // Only --mode may be repeated; any other option given twice ends the command with a usage error.
  if (auto done = ParseCommand(parser, args, ctx, {"mode"})) return *done;
  if (auto failed = o.picture.Read(parser, ctx)) return *failed;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr(kOneRom));
  if (!parser.isSet(output)) return ctx.Usage(Text::tr("Не задана папка (--output)."));
  // extract offers no --top option, so this field is set here and not from the command line.
  o.scan.top = 0;
  if (parser.isSet(mode)) {
    // One bad value rejects the whole list. Without --mode this block is skipped and o.scan.modes
    // keeps its own default.
    const std::optional<std::vector<Mode>> modes = ParseModes(parser.values(mode));
    if (!modes) return ctx.Usage(Text::tr(kBadMode));
    o.scan.modes = *modes;
  }
  const std::optional<double> confidence = ParseConfidence(parser.value(minConfidence));
  if (!confidence) return ctx.Usage(Text::tr(kBadConfidence));
  o.scan.minConfidence = *confidence;
  o.rom = rest[0];
  o.folder = parser.value(output);
  o.force = parser.isSet(force);
  // Told before the scan: the ROM lies in the folder (or a link to it does)
  // under a name that extract may write.
  const QStringList present = QDir(o.folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
  // Both conditions must hold: the name is one extract may write, and it leads to the ROM itself.
  // A folder that does not exist yet lists no names, so the loop does nothing. --force does not
  // lift this check.
  for (const QString& name : present)
    if (ExtractMayWrite(name.toStdString()) && WritesOver(o.folder + "/" + name, o.rom)) return ctx.SameAsInput(o.rom);
  return std::nullopt;
}

// The page of extract: every picture with its address, mode, tiles, bytes
// and confidence, sortable by address and by confidence, from the folder
// alone (no network). Once the pictures have loaded, the body's
// data-broken attribute counts those that did not.
QString ExtractPage(const std::vector<ScanCandidate>& found, const QString& romName) {
  // The card template is fetched once and filled again for each candidate.
  const QString card = ResourceText(":/pages/extract_card.html");
  QString cards;
  for (const ScanCandidate& c : found) {
    // The five texts go into one arg() call, which replaces all the markers in a single pass, so a
    // "%" inside one of them is not taken for a marker.
    const QString caption = Text::tr("%1 · режим %2 · %3 · %4 · уверенность %5")
                                .arg(QString::fromStdString(AddressText(c.start)), QString::number(ModeNumber(c.mode)),
                                     Count(TileCount(c.tiles)), Count(ByteCount(c.length())),
                                     QString::number(c.confidence, 'f', 2));
    // start and confidence are plain numbers, apart from the readable caption. A confidence of
    // 0.9876 becomes "0.988" here and "0.99" in the caption. The file name comes from the same
    // CandidateFileName call that Run uses to write the picture, so the two must stay in step.
    cards += FillTemplate(card, {{"start", QString::number(c.start)},
                                 {"confidence", QString::number(c.confidence, 'f', 3)},
                                 {"file", HtmlText(QString::fromStdString(CandidateFileName(c)))},
                                 {"address", QString::fromStdString(AddressText(c.start))},
                                 {"caption", HtmlText(caption)}});
  }
  // The ROM's name goes in after the translation, alone: a name holding
  // "%1" stays as it is.
  const QString title = Text::tr("Графика %1").arg(HtmlText(romName));
  // cards and title already hold finished HTML and go in as they are; escaping them again here
  // would show their markup as text.
  return FillTemplate(ResourceText(":/pages/extract_page.html"),
                      {{"lang", LanguageCode(CurrentLanguage())},
                       {"title", title},
                       {"count", Text::tr("%n картинок", nullptr, static_cast<int>(found.size()))},
                       {"order", Text::tr("Порядок")},
                       {"by-address", Text::tr("по адресу")},
                       {"by-confidence", Text::tr("по уверенности")},
                       {"cards", cards}});
}

// The cheap refusals (folder, ROM, palette) come before the scan. Pictures, index and page are
// then gathered in one batch, and an early return before Commit leaves that batch uncommitted.
int Run(const ExtractOptions& o, Context& ctx) {
  FolderState state{};
  if (Status status = InspectFolder(PathBytes(o.folder), state); !status.ok()) return ctx.Failed(status);
  // Only a folder with something in it is refused, and --force lifts that.
  if (state == FolderState::kNotEmpty && !o.force)
    return ctx.Refused(Text::tr("Папка %1 не пуста; писать в неё разрешает --force").arg(ShownPath(o.folder)));

  auto rom = std::make_unique<Rom>();
  if (Status status = LoadRom(PathBytes(o.rom), *rom); !status.ok()) return ctx.Failed(status);
  // Resolve needs the loaded ROM, so it follows LoadRom. If the palette is still empty afterwards,
  // the loop below draws with RenderTilePicture.
  std::optional<ImportPalette> palette;
  if (auto failed = o.picture.Resolve(*rom, ctx, palette)) return *failed;
  const std::vector<ScanCandidate> found = ScanWithProgress(*rom, o.scan, ctx);

  // Every file of the folder takes its place at the end, or none does (nor
  // the folder, when extract made it).
  OutputBatch batch;
  if (Status status = batch.MakeFolder(PathBytes(o.folder)); !status.ok()) return ctx.Failed(status);
  std::vector<QJsonObject> index;
  for (const ScanCandidate& c : found) {
    const QString file = QString::fromStdString(CandidateFileName(c));
    // Decode fills the workspace that the rendering below reads through OutArea(). All candidates
    // share this one workspace, so each must be decoded, drawn and turned into PNG bytes before
    // the next turn.
    Decode(rom->workspace, c.mode, c.start);
    const TileGrid grid = PictureGrid(c.tiles, o.picture.arrangement);
    // Both renderers get the same area, grid and scale; the palette alone decides which one is
    // used.
    const QImage image = palette ? RenderIndexedPicture(rom->workspace.OutArea(), kOutAreaSize, grid, kPictureScale, *palette)
                                 : RenderTilePicture(rom->workspace.OutArea(), kOutAreaSize, grid, kPictureScale);
    if (auto failed = ctx.Add(batch, o.folder + "/" + file, PngBytes(image))) return *failed;
    // The entry gets the bare file name, without the folder, so the index still fits if the folder
    // is moved.
    QJsonObject entry = CandidateJson(c);
    entry["file"] = file;
    index.push_back(entry);
  }
  // The index and the page are added even when the scan found nothing; they then list no pictures.
  if (auto failed = ctx.Add(batch, o.folder + "/index.json", CandidatesJson(index))) return *failed;
  // Only the last part of the ROM's path reaches the page, not the directories above it.
  const QString page = ExtractPage(found, ShownPath(QFileInfo(o.rom).fileName()));
  if (auto failed = ctx.Add(batch, o.folder + "/index.html", page.toUtf8())) return *failed;
  // Commit comes before the report because it can set outputOnStdout, which decides the stream
  // that report() returns.
  if (auto failed = ctx.Commit(batch)) return *failed;
  ctx.report() << Text::tr("%n картинок в %1\n", nullptr, static_cast<int>(found.size())).arg(ShownPath(o.folder));
  return kExitOk;
}

}  // namespace

int ExtractCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
