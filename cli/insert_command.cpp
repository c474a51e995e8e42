// insert: new tiles in place of an old picture, as a new ROM, a patch, or
// both.
#include <sys/stat.h>

#include "cli/commands.h"
#include "core/insert_flow.h"
#include "core/session.h"
#include "core/label.h"
#include "core/messages.h"
#include "engine/address.h"
#include "files/files.h"
#include "view/raw_path.h"

namespace unpacking::cli {
namespace {

// mode and address hold placeholders that Parse replaces before Run sees them. After a successful
// Parse at least one of output and patch is set, and patchFormat is set exactly when patch is.
struct InsertOptions {
  QString rom, tiles;
  Mode mode = Mode::kShortLZ;
  std::int32_t address = 0;
  std::int32_t oldTiles = 0;  // 0: as many as the new picture
  std::optional<QString> output, patch;
  std::optional<PatchFormat> patchFormat;
  bool allowTileChanges = false, allowHeader = false;
};

// Settles what the command line alone can tell: required options, number formats and clashes
// between files. Whether the address lies in the ROM is left to Run, which has the ROM's size.
std::optional<int> Parse(const QStringList& args, Context& ctx, InsertOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Сжимает байты тайлов из ФАЙЛА и пишет копию рома, где новый поток стоит по АДРЕСУ "
      "на месте старых сжатых данных. Старые данные — это данные старой картинки: они "
      "кончаются последним байтом потока, который проход прочёл, когда записал последний "
      "байт её тайлов. Тайлов в старой картинке столько, сколько задаёт --old-tiles, а без "
      "него — столько же, сколько в новой; тогда новых тайлов не может быть больше, чем "
      "сканер находит по адресу. Тайлы старой картинки после новых переходят в новый поток как были. "
      "Если новый поток длиннее старых данных, ничего не пишется. "
      "Сам ром не меняется; новый ром после записи распаковывается и сверяется с тайлами. "
      "Печатает старый и новый размер, где кончаются старые данные и сколько байт осталось "
      "свободно."));
  parser.addPositionalArgument("ROM", Text::tr("Файл рома (не больше 4 МиБ); он не меняется."));
  const QCommandLineOption mode("mode", Text::tr("Режим: 1, 2 или 3."), "N");
  const QCommandLineOption address("address", Text::tr("Адрес старых сжатых данных: десятичный, 0x… или h00002B."), Text::tr("АДРЕС"));
  const QCommandLineOption tiles("tiles", Text::tr("Байты тайлов, целыми тайлами по 16 байт."), Text::tr("ФАЙЛ"));
  const QCommandLineOption oldTiles("old-tiles", Text::tr("Сколько тайлов в старой картинке (не меньше, чем в новой)."), "N");
  const QCommandLineOption output("output", Text::tr("Файл нового рома; не тот же, что ROM."), Text::tr("НОВЫЙ_РОМ"));
  const QCommandLineOption patch(
      "patch", Text::tr("Записать патч от рома к новому рому: BPS для файла .bps, IPS для .ips (вместо нового рома или "
               "рядом с ним, если задан и --output)."),
      Text::tr("ПАТЧ"));
  const QCommandLineOption allowTileChanges(
      "allow-tile-changes",
      Text::tr("Писать, даже если изменятся тайлы после старой картинки, которые сканер читает по адресу "
               "(без него такая вставка отказывается и называет эти тайлы)."));
  const QCommandLineOption allowHeader(
      "allow-header", Text::tr("Писать, даже если новый поток ляжет на заголовок картриджа (h000100-h00014F)."));
  parser.addOptions({mode, address, tiles, oldTiles, output, patch, allowTileChanges, allowHeader});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr(kOneRom));
  // --mode has no default. When it is missing, value() is an empty string, ParseMode rejects it
  // for its length, and the user gets the same message as for a wrong mode.
  const std::optional<Mode> m = ParseMode(parser.value(mode));
  if (!m) return ctx.Usage(Text::tr(kBadMode));
  if (!parser.isSet(address)) return ctx.Usage(Text::tr(kNoAddress));
  if (!parser.isSet(tiles)) return ctx.Usage(Text::tr("Не задан файл тайлов (--tiles)."));
  if (!parser.isSet(output) && !parser.isSet(patch))
    return ctx.Usage(Text::tr("Не задан ни файл нового рома (--output), ни патч (--patch)."));
  const std::optional<std::int32_t> start = ParseAddress(parser.value(address).toStdString());
  if (!start) return ctx.Usage(AddressNotUnderstood(parser.value(address)));
  // The format is taken from the file name before any work starts, so an unknown extension fails
  // early.
  if (parser.isSet(patch)) {
    o.patchFormat = PatchFormatOf(parser.value(patch));
    if (!o.patchFormat) return ctx.Usage(Text::tr("Формат патча задаёт расширение файла: .bps или .ips."));
    o.patch = parser.value(patch);
  }
  // A typed 0 is refused, so 0 in o.oldTiles can only mean that the option was absent and the new
  // picture's count applies.
  if (parser.isSet(oldTiles)) {
    const std::optional<int> n = ParseInt(parser.value(oldTiles));
    if (!n || *n < 1) return ctx.Usage(Text::tr("Число тайлов старой картинки должно быть 1 или больше."));
    o.oldTiles = *n;
  }
  if (parser.isSet(output)) o.output = parser.value(output);
  o.allowTileChanges = parser.isSet(allowTileChanges);
  o.allowHeader = parser.isSet(allowHeader);
  o.rom = rest[0];
  o.tiles = parser.value(tiles);
  o.mode = *m;
  o.address = *start;
  // Each output that was given is compared with both inputs. The list holds pointers to the
  // optionals, so an absent one is skipped without copying any. A clash with the ROM has its own
  // message; one with the tiles uses the common one.
  for (const std::optional<QString>* written : {&o.output, &o.patch}) {
    if (!*written) continue;
    if (WritesOver(**written, o.rom))
      return ctx.Usage(QString::fromStdString(NewRomMustBeAnotherFile(ShownPath(o.rom).toStdString())));
    if (WritesOver(**written, o.tiles)) return ctx.SameAsInput(o.tiles);
  }
  // The outputs are also compared with each other, since both go into one batch and would
  // otherwise claim the same file.
  if (o.output && o.patch && WritesOver(*o.output, *o.patch))
    return ctx.Usage(Text::tr("Новый ром и патч должны быть разными файлами."));
  return std::nullopt;
}

// The session is opened, read, given its address and mode, and then asked to insert. The result
// stays in memory until the batch at the end, so a failure on the way writes nothing.
int Run(const InsertOptions& o, Context& ctx) {
  // The new ROM must be a file that can be read back: a device or pipe
  // would take it unchecked.
  if (o.output) {
    struct stat st {};
    // stat follows links, so a link to a device is caught too. A path that does not exist yet
    // passes, since stat fails for it, and a directory is left for the later steps to deal with.
    if (stat(PathBytes(*o.output).c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      return ctx.Failed({Failure::kNotRegularFile});
  }
  Session session;
  session.Open(PathBytes(o.rom), RomFileReader(PathBytes(o.rom)));
  if (Status status = session.Read(); !status.ok()) return ctx.Failed(status);
  // Needs the ROM to have been read, as its size sets the limit. The message names the last valid
  // address: 32767 for a ROM of 32768 bytes. max keeps that number from being -1 for an empty ROM.
  if (!session.SetAddress(o.address))
    return ctx.Usage(QString::fromStdString(AddressOutsideRom(o.address, std::max(session.RomSize() - 1, 0))) + ".");
  session.SetMode(o.mode);
  ByteVector tiles;
  // The mode is passed along because the message for an oversized input depends on it.
  if (auto failed = ctx.ReadCompressorInput(o.tiles, o.mode, tiles)) return *failed;
  // tiles is moved away and must not be used afterwards. The two flags in braces are matched by
  // position, tile changes first and header second; swapping them would still compile.
  const InsertOutcome outcome =
      session.Insert(std::move(tiles), o.oldTiles, o.patchFormat, {o.allowTileChanges, o.allowHeader});
  if (!outcome.ok()) return ctx.Failed(Message(outcome));

  // The new ROM and the patch take their places together, or neither does.
  OutputBatch batch;
  // Add only puts the bytes into the batch; the outputs appear at Commit.
  if (o.output)
    if (auto failed = ctx.Add(batch, *o.output, outcome.plan.rom.data(), outcome.plan.rom.size())) return *failed;
  if (o.patch)
    if (auto failed = ctx.Add(batch, *o.patch, outcome.patch.data(), outcome.patch.size())) return *failed;
  // Everything is reported after this, so no success is printed for files that failed to take
  // their places, and report() already knows whether standard output was used.
  if (auto failed = ctx.Commit(batch)) return *failed;
  ctx.report() << QString::fromStdString(InsertSizes(o.address, outcome.plan)) << "\n";
  ctx.report() << QString::fromStdString(ChecksumReport(outcome.header)) << "\n";
  // Insert can succeed and still have changed tiles after the old picture; they are then listed as
  // a warning, and the exit status stays 0.
  if (!outcome.changedTiles.empty())
    ctx.report() << QString::fromStdString(ChangedTilesWarning(outcome.changedTiles)) << "\n";
  // patchFormat is set together with the patch path in Parse, so this line appears exactly when a
  // patch was asked for.
  if (o.patchFormat) ctx.report() << QString::fromStdString(PatchReport(*o.patchFormat, outcome.patch.size())) << "\n";
  return kExitOk;
}

}  // namespace

int InsertCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
