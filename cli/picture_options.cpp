/*
 * Turns the layout and colour options of a picture into an arrangement and an optional palette, in
 * three steps that must keep their order. AddTo defines the options before parsing, Read checks
 * their values after it, and Resolve settles the palette once a ROM is loaded. A palette address
 * is only parsed in Read, because its bounds depend on the ROM's size.
 */
#include "cli/picture_options.h"

#include "core/messages.h"
#include "core/palette.h"
#include "engine/address.h"

namespace unpacking::cli {

void PictureOptions::AddTo(QCommandLineParser& parser, const QString& columnsHelp) {
  columns_ = QCommandLineOption("columns", columnsHelp, "C", "16");
  order_ = QCommandLineOption(
      "order", Text::tr("Порядок тайлов в картинке: rows (строками, по умолчанию), sprites8x16 (спрайты 8×16: второй "
                        "тайл каждой пары под первым) или columns (столбцами)."),
      Text::tr("ПОРЯДОК"), "rows");
  palette_ = QCommandLineOption(
      "palette", Text::tr("Цвета значений 0–3 для картинки: #RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB или четыре значения BGR555, "
                          "как их хранит консоль (7FFF,56B5,294A,0000). Картинка тогда с палитрой, и import читает её "
                          "индексы."),
      Text::tr("ЦВЕТА"));
  paletteAt_ = QCommandLineOption(
      "palette-at", Text::tr("Взять четыре цвета BGR555 (8 байт) из рома по этому адресу."), Text::tr("АДРЕС"));
  parser.addOptions({columns_, order_, palette_, paletteAt_});
}

// Fields are set as each check passes, so after an error some are already filled; the caller must
// stop on a returned status. Columns and order have defaults from AddTo, so they are parsed even
// when not typed.
std::optional<int> PictureOptions::Read(const QCommandLineParser& parser, Context& ctx) {
  const std::optional<int> cols = ParseInt(parser.value(columns_));
  if (!cols || *cols < 1 || *cols > 1024) return ctx.Usage(Text::tr("Число столбцов должно быть от 1 до 1024."));
  arrangement.columns = *cols;
  const std::optional<TileOrder> named = TileOrderFromName(parser.value(order_).toStdString());
  if (!named) return ctx.Usage(Text::tr(kBadOrder));
  arrangement.order = *named;
  // Refused here because Resolve would otherwise let the address silently replace the typed
  // colours.
  if (parser.isSet(palette_) && parser.isSet(paletteAt_))
    return ctx.Usage(Text::tr("Палитру задаёт одно из --palette и --palette-at."));
  if (parser.isSet(palette_)) {
    palette = ParseTilePalette(parser.value(palette_).toStdString());
    if (!palette)
      return ctx.Usage(Text::tr("Палитра — это четыре цвета #RRGGBB или четыре значения BGR555 (до 7FFF) через запятую."));
  }
  if (parser.isSet(paletteAt_)) {
    paletteAt = ParseAddress(parser.value(paletteAt_).toStdString());
    if (!paletteAt) return ctx.Usage(AddressNotUnderstood(parser.value(paletteAt_)));
  }
  return std::nullopt;
}

std::optional<int> PictureOptions::Resolve(const Rom& rom, Context& ctx, std::optional<ImportPalette>& out) const {
  out = palette;
  if (!paletteAt) return std::nullopt;
  // The sum is taken in 64 bits so that an address near the 32-bit limit cannot wrap past the
  // check. With the palette's 8 bytes and a ROM of 262144, address 262136 is the last accepted:
  // 262136 + 8 equals the size.
  if (*paletteAt < 0 || std::int64_t{*paletteAt} + kPaletteBytes > rom.size)
    return ctx.Usage(QString::fromStdString(AddressOutsideRom(*paletteAt, std::max(rom.size - kPaletteBytes, 0))) + ".");
  out = PaletteFromBgr555(rom.bytes() + *paletteAt);
  return std::nullopt;
}

}  // namespace unpacking::cli
