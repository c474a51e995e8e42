// decode: one decode pass, as the window runs it; prints the label and
// writes the bytes or the picture of the tiles.
#include "cli/commands.h"
#include "cli/picture_options.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/address.h"
#include "files/files.h"
#include "view/raw_path.h"
#include "view/tile_renderer.h"

namespace unpacking::cli {
namespace {

// Parse fills this and Run reads it. A markTile of -1 means that no tiles are marked, and an
// absent `tiles` means as many as the data has.
struct DecodeOptions {
  QString rom;
  Mode mode = Mode::kShortLZ;
  std::int32_t address = 0;
  std::int32_t markTile = -1;
  std::optional<QString> output, png;
  std::optional<int> tiles;  // in the picture; all of the pass without it
  int scale = kPictureScale;
  PictureOptions picture;  // arrangement and palette
  bool raw = false;        // the ROM's bytes as tiles, no decoding
};

// Returns the exit status when the command ends here, or nullopt once `o` is filled. The address
// is only parsed here; its upper bound depends on the ROM's size, so Run checks it.
std::optional<int> Parse(const QStringList& args, Context& ctx, DecodeOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Один проход распаковки: читает ром, распаковывает с АДРЕСА в режиме 1, 2 или 3 "
      "и печатает метку адреса, как её показывает окно (h00002B или h00002B-h0000C0 "
      "с выделением)."));
  parser.addPositionalArgument("ROM", Text::tr("Файл рома (не больше 4 МиБ)."));
  const QCommandLineOption mode("mode", Text::tr("Режим распаковки: 1, 2 или 3."), "N");
  const QCommandLineOption address("address", Text::tr("Адрес начала: десятичный, 0x… или в виде метки (h00002B)."),
                                   Text::tr("АДРЕС"));
  // --sel-tile is its older name, kept for scripts that use it.
  const QCommandLineOption markTile(QStringList{"mark-tile", "sel-tile"},
                                   Text::tr("Выделить тайлы 0..N, как пункт меню окна; метка покажет конец их данных."), "N");
  const QCommandLineOption output(
      "output",
      Text::tr("Записать распакованные байты: весь проход (16384 байт в режимах 1 и 2, 16000 в "
      "режиме 3), а с --mark-tile N — первые (N + 1) × 16 байт, как сохранение в окне."),
      Text::tr("ФАЙЛ"));
  const QCommandLineOption png("png", Text::tr("Записать тайлы прохода картинкой PNG, с палитрами окна."), Text::tr("ФАЙЛ"));
  const QCommandLineOption pictureTiles("tiles", Text::tr("Только первые N тайлов прохода в картинке (по умолчанию все)."),
                                        "N");
  const QCommandLineOption scale("scale", Text::tr("Пикселей картинки на пиксель тайла (по умолчанию 2)."), "S", "2");
  const QCommandLineOption raw(
      "raw", Text::tr("Без распаковки: байты рома с АДРЕСА как тайлы (16384 байт или до конца рома)."));
  parser.addOptions({mode, address, markTile, output, png, pictureTiles, scale, raw});
  o.picture.AddTo(parser, Text::tr("Тайлов в строке картинки (по умолчанию 16)."));
  if (auto done = ParseCommand(parser, args, ctx)) return *done;

  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr(kOneRom));
  // Read before the mode check because it decides whether --mode may be left out.
  o.raw = parser.isSet(raw);
  if (!parser.isSet(mode) && !o.raw) return ctx.Usage(Text::tr("Не задан режим (--mode)."));
  if (auto failed = o.picture.Read(parser, ctx)) return *failed;
  if (!parser.isSet(address)) return ctx.Usage(Text::tr(kNoAddress));
  // The ROM's own bytes need no mode, but a mode given must be one.
  const std::optional<Mode> m = o.raw && !parser.isSet(mode) ? Mode::kShortLZ : ParseMode(parser.value(mode));
  if (!m) return ctx.Usage(Text::tr(kBadMode));
  if (o.raw && parser.isSet(markTile)) return ctx.Usage(Text::tr("С --raw тайлы не выделяются: у байтов рома нет конца данных."));
  const std::optional<std::int32_t> start = ParseAddress(parser.value(address).toStdString());
  if (!start) return ctx.Usage(AddressNotUnderstood(parser.value(address)));
  o.rom = rest[0];
  o.mode = *m;
  o.address = *start;
  if (parser.isSet(markTile)) {
    // The bound comes from the whole output area, not from the chosen mode's pass.
    constexpr int kLastTile = kOutAreaSize / kTileBytes - 1;
    const std::optional<int> n = ParseInt(parser.value(markTile));
    // -1 is accepted and means the same as leaving the option out: Run marks tiles only from 0 up.
    if (!n || *n < -1 || *n > kLastTile) return ctx.Usage(Text::tr("Номер тайла должен быть от -1 до %1.").arg(kLastTile));
    o.markTile = *n;
  }
  const std::optional<int> zoom = ParseInt(parser.value(scale));
  if (!zoom || *zoom < 1 || *zoom > kLargestScale) return ctx.Usage(Text::tr(kBadScale));
  o.scale = *zoom;
  if (parser.isSet(pictureTiles)) {
    // The limit follows the mode: a pass of 16384 bytes holds 1024 tiles of 16 bytes, one of 16000
    // bytes holds 1000. That is why the mode must be settled before this check.
    const int most = PassTiles(o.mode);
    const std::optional<int> n = ParseInt(parser.value(pictureTiles));
    if (!n || *n < 1 || *n > most) return ctx.Usage(Text::tr("Число тайлов должно быть от 1 до %1.").arg(most));
    o.tiles = *n;
  }
  if (parser.isSet(output)) o.output = parser.value(output);
  if (parser.isSet(png)) o.png = parser.value(png);
  // The ROM is an input only, so neither output may replace it; this is refused before the ROM is
  // even opened.
  for (const std::optional<QString>* written : {&o.output, &o.png})
    if (*written && WritesOver(**written, o.rom)) return ctx.SameAsInput(o.rom);
  if (o.output && o.png && WritesOver(*o.output, *o.png))
    return ctx.Usage(Text::tr("Байты (--output) и картинка (--png) должны быть разными файлами."));
  return std::nullopt;
}

// Drives a Session in the order it needs: open, read, address, mode, mark, pass. Then it picks the
// bytes to show, gathers the outputs in a batch, commits them and prints the label last.
int Run(const DecodeOptions& o, Context& ctx) {
  Session session;
  session.Open(PathBytes(o.rom), RomFileReader(PathBytes(o.rom)));
  if (Status status = session.Read(); !status.ok()) return ctx.Failed(status);
  // The last valid address, used in the error text. The max keeps it at 0 rather than -1 for an
  // empty ROM.
  const std::int32_t last = std::max(session.RomSize() - 1, 0);
  // An address beyond the ROM counts as wrong usage, not as a failed operation, although it can
  // only be noticed after the ROM is read.
  if (!session.SetAddress(o.address))
    return ctx.Usage(QString::fromStdString(AddressOutsideRom(o.address, last)) + ".");
  session.SetMode(o.mode);
  // The mark is set before the pass, and both the label and the bytes saved by --output depend on
  // it.
  if (o.markTile >= 0) session.MarkTo(o.markTile);
  if (Status status = session.Pass(); !status.ok()) return ctx.Failed(status);
  // Resolved only now because it is given the loaded ROM. Left empty, it selects the plain
  // rendering below instead of the indexed one.
  std::optional<ImportPalette> palette;
  if (auto failed = o.picture.Resolve(session.rom(), ctx, palette)) return *failed;
  // What is written and drawn: the pass, or the ROM's bytes themselves.
  const std::vector<std::uint8_t> raw = o.raw ? session.RawBytes() : std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> rawArea;
  if (o.raw) {
    rawArea = raw;
    // Rounds up to whole tiles and fills with zeros, since drawing works in full tiles. Near the
    // end of the ROM 40 bytes may be left: (40 + 15) / 16 * 16 = 48, so three tiles, the last one
    // half empty.
    rawArea.resize((raw.size() + kTileBytes - 1) / kTileBytes * kTileBytes, 0);
  }
  // From here on the drawing does not care where the bytes come from. The pointer borrows from
  // rawArea or from the session, so both must stay alive and unchanged until the picture is made.
  const std::uint8_t* area = o.raw ? rawArea.data() : session.Output();
  const std::int64_t areaSize = o.raw ? static_cast<std::int64_t>(rawArea.size()) : kOutAreaSize;
  const int areaTiles = o.raw ? static_cast<int>(rawArea.size() / kTileBytes) : PassTiles(o.mode);
  OutputBatch batch;
  if (o.output) {
    // With --raw the unpadded bytes are saved, so the file holds only what the ROM has: 40 bytes
    // in the example above, not 48.
    const std::vector<std::uint8_t> saved = o.raw ? raw : session.SavedBytes();
    if (auto failed = ctx.Add(batch, *o.output, saved.data(), saved.size())) return *failed;
  }
  if (o.png) {
    // Parse checked --tiles against a full pass, but raw bytes can run out sooner: with --tiles
    // 100 and 48 bytes of area, 3 tiles are drawn. Without the min the grid would reach past the
    // area.
    const int count = std::min(o.tiles.value_or(areaTiles), areaTiles);
    const TileGrid grid = PictureGrid(count, o.picture.arrangement, o.markTile);
    const QImage image = palette ? RenderIndexedPicture(area, areaSize, grid, o.scale, *palette)
                                 : RenderTilePicture(area, areaSize, grid, o.scale);
    if (auto failed = ctx.Add(batch, *o.png, PngBytes(image))) return *failed;
  }
  // The bytes and the picture appear together here; an error in making either one has already
  // returned.
  if (auto failed = ctx.Commit(batch)) return *failed;
  // Printed only once every output stands: a failed command prints nothing
  // on standard output.
  ctx.report() << QString::fromStdString(session.Label()) << "\n";
  return kExitOk;
}

}  // namespace

int DecodeCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
