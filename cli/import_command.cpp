// import: a picture of tiles back into tile bytes.
#include "cli/commands.h"
#include "core/messages.h"
#include "view/raw_path.h"
#include "view/tile_import.h"

namespace unpacking::cli {
namespace {

// An empty palette means none was given, and the colours are then matched by the picture's own
// shades. The scale and order set here equal the defaults of the options in Parse.
struct ImportOptions {
  QString picture;
  QString output;
  int scale = kPictureScale;
  std::optional<ImportPalette> palette;
  TileOrder order = TileOrder::kRows;
};

// Checks the whole command line before the picture is opened; an exit status ends the command,
// nothing lets Run go on.
std::optional<int> Parse(const QStringList& args, Context& ctx, ImportOptions& o) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text::tr("Превращает картинку тайлов в байты тайлов по порядку чтения: целые тайлы, любое "
      "число столбцов, S × S пикселей на пиксель тайла, не больше четырёх цветов. Картинка — PNG "
      "с палитрой, серая или RGB(A), 1–16 бит на канал. Четыре оттенка обычной палитры значат своё "
      "(чёрный 0, серый 1, светло-серый 2, белый 3); другие цвета идут по яркости, тёмные первыми, "
      "или по --palette. Прозрачны могут быть только целые клетки после последнего тайла."));
  parser.addPositionalArgument(Text::tr("КАРТИНКА"), Text::tr("Файл PNG, например записанный decode --png."));
  const QCommandLineOption output("output", Text::tr("Файл для байтов тайлов."), Text::tr("ФАЙЛ"));
  // The default "2" is text that passes through the same ParseInt and range check as a typed
  // scale.
  const QCommandLineOption scale("scale", Text::tr("Пикселей картинки на пиксель тайла (по умолчанию 2)."), "S", "2");
  const QCommandLineOption palette(
      "palette", Text::tr("Цвета значений 0, 1, 2 и 3 по порядку: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB. Без него наши четыре "
                 "серых значат то, что значат, а любые другие не больше четырёх цветов идут по яркости, тёмные "
                 "первыми."),
      Text::tr("ЦВЕТА"));
  const QCommandLineOption order(
      "order", Text::tr("Порядок тайлов в картинке, как его задаёт decode --order: rows (по умолчанию), sprites8x16 "
                        "или columns; тайлов в строке столько, сколько их по ширине картинки."),
      Text::tr("ПОРЯДОК"), "rows");
  parser.addOptions({output, scale, palette, order});
  if (auto done = ParseCommand(parser, args, ctx)) return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.size() != 1) return ctx.Usage(Text::tr("Нужна ровно одна картинка."));
  if (!parser.isSet(output)) return ctx.Usage(Text::tr(kNoOutput));
  // Accepts whole numbers from 1 to 16. "0", "17" and "2x" all end with the same message, the last
  // because ParseInt refuses trailing characters.
  const std::optional<int> zoom = ParseInt(parser.value(scale));
  if (!zoom || *zoom < 1 || *zoom > kLargestScale) return ctx.Usage(Text::tr(kBadScale));
  // The palette is parsed only when given, so an empty o.palette after this block means the option
  // was absent, not that it was malformed.
  if (parser.isSet(palette)) {
    o.palette = ParsePalette(parser.value(palette).toStdString());
    if (!o.palette) return ctx.Usage(Text::tr("Палитра — это четыре цвета #RRGGBB через запятую."));
  }
  // Compared before anything is read or written, so the picture cannot be replaced by its own tile
  // bytes.
  if (WritesOver(parser.value(output), rest[0])) return ctx.SameAsInput(rest[0]);
  o.picture = rest[0];
  o.output = parser.value(output);
  o.scale = *zoom;
  const std::optional<TileOrder> named = TileOrderFromName(parser.value(order).toStdString());
  if (!named) return ctx.Usage(Text::tr(kBadOrder));
  o.order = *named;
  return std::nullopt;
}

int Run(const ImportOptions& o, Context& ctx) {
  const PictureFileTiles read = ReadPictureTiles(PathBytes(o.picture), o.scale, o.palette, o.order);
  if (!read.status.ok()) return ctx.Failed(read.status);
  // Ends as Context::Failed does, with one line on err and exit status 1, without the usage text.
  if (!read.import.ok()) {
    ctx.err << QString::fromStdString(read.message()) << "\n";
    return kExitFailed;
  }
  // A reference into read, which lives until the end of the function, so the bytes are not copied.
  const std::vector<std::uint8_t>& bytes = read.import.bytes;
  // Save must come before report(): if the bytes went to standard output, the report has to move
  // to err so as not to mix with them.
  if (auto failed = ctx.Save(o.output, bytes.data(), bytes.size())) return *failed;
  // The byte count is divided into whole tiles of 16 bytes: 320 bytes are reported as 20 tiles.
  ctx.report() << Text::tr("%1, %2\n").arg(Count(TileCount(bytes.size() / kTileBytes)), Count(ByteCount(bytes.size())));
  return kExitOk;
}

}  // namespace

int ImportCommand(const QStringList& args, Context& ctx) { return ParseAndRun(args, ctx, Parse, Run); }

}  // namespace unpacking::cli
