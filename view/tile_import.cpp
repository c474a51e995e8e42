#include "view/tile_import.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/tiles.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

constexpr int kShades = 4;
constexpr quint16 kOpaque = 0xFFFF;

// A pixel's colour without its alpha, at the picture's own precision: 16
// bits a channel, so that the levels of a 16-bit picture stay apart.
using Colour = quint64;

Colour ColourOf(QRgba64 pixel) {
  pixel.setAlpha(kOpaque);
  return static_cast<Colour>(pixel);
}
QRgba64 Rgba64(Colour colour) { return QRgba64::fromRgba64(colour); }
Colour FromRgb(QRgb rgb) { return ColourOf(QRgba64::fromArgb32(rgb | 0xFF000000u)); }
// Whether the colour is one an 8-bit picture can have.
bool Is8Bit(Colour colour) {
  const QRgba64 c = Rgba64(colour);
  return c.red() % 257 == 0 && c.green() % 257 == 0 && c.blue() % 257 == 0;
}

std::string Position(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// #RRGGBB, or #RRRRGGGGBBBB for a colour only a 16-bit picture has.
std::string ColourText(Colour colour) {
  const QRgba64 c = Rgba64(colour);
  char text[16];
  if (Is8Bit(colour))
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red8(), c.green8(), c.blue8());
  else
    std::snprintf(text, sizeof text, "#%04X%04X%04X", c.red(), c.green(), c.blue());
  return text;
}

// 0..255, at 16-bit precision.
double Brightness(Colour colour) {
  const QRgba64 c = Rgba64(colour);
  return (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 257.0;
}

// The value of each colour of a picture that has at most four.
std::map<Colour, int> MapByBrightness(std::vector<Colour> colours) {
  std::map<Colour, int> value;
  bool ours = true;
  for (Colour c : colours) {
    int v = -1;
    for (int k = 0; k < kShades; ++k)
      if (c == FromRgb(PaletteRgb(TilePalettes[static_cast<std::size_t>(k)]))) v = k;
    ours &= v >= 0;
    value[c] = v;
  }
  if (ours) return value;
  std::sort(colours.begin(), colours.end(), [](Colour a, Colour b) { return Brightness(a) < Brightness(b); });
  const int n = static_cast<int>(colours.size());
  if (n == kShades) {
    for (int k = 0; k < n; ++k) value[colours[static_cast<std::size_t>(k)]] = k;
    return value;
  }
  // Fewer colours: each to the nearest shade, unless two would meet.
  bool distinct = true;
  int last = -1;
  for (Colour c : colours) {
    const int v = static_cast<int>(Brightness(c) * (kShades - 1) / 255.0 + 0.5);
    distinct &= v > last;
    last = v;
    value[c] = v;
  }
  if (!distinct)
    for (int k = 0; k < n; ++k) value[colours[static_cast<std::size_t>(k)]] = n == 1 ? 0 : k * (kShades - 1) / (n - 1);
  return value;
}

// The palette entry of a colour, compared at 8 bits a channel as palettes
// are written; -1 when it has none.
int PaletteValue(const ImportPalette& palette, Colour colour) {
  const QRgb rgb = Rgba64(colour).toArgb32() & 0xFFFFFF;
  for (int k = 0; k < kShades; ++k)
    if (palette[static_cast<std::size_t>(k)] == rgb) return k;
  return -1;
}

}  // namespace

std::optional<ImportPalette> ParsePalette(const std::string& text) {
  ImportPalette palette;
  std::size_t at = 0;
  for (int k = 0; k < kShades; ++k) {
    if (at + 7 > text.size() || text[at] != '#') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 1; i < at + 7; ++i) {
      const char ch = text[i];
      const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    palette[static_cast<std::size_t>(k)] = value;
    at += 7;
    if (k < kShades - 1) {
      if (at >= text.size() || text[at] != ',') return std::nullopt;
      ++at;
    }
  }
  if (at != text.size()) return std::nullopt;
  return palette;
}

ImportResult ImportTilePicture(const QImage& source, int scale, const std::optional<ImportPalette>& palette) {
  if (source.isNull()) return {{}, "Картинка не прочитана"};
  if (scale < 1) return {{}, "Масштаб должен быть не меньше 1"};
  const int cell = 8 * scale;
  if (source.width() % cell != 0 || source.height() % cell != 0)
    return {{}, "Картинка не из целых тайлов: " + std::to_string(source.width()) + " × " +
                    std::to_string(source.height()) + " пикселей, а тайл при масштабе " +
                    std::to_string(scale) + " — " + std::to_string(cell) + " × " + std::to_string(cell)};
  // Palette, grey, 8- and 16-bit pictures alike, at 16 bits a channel.
  const QImage image = source.convertToFormat(QImage::Format_RGBA64);
  const auto pixel = [&image](int x, int y) { return reinterpret_cast<const QRgba64*>(image.constScanLine(y))[x]; };
  const int cols = image.width() / cell;
  const int rows = image.height() / cell;

  const auto cellIsEmpty = [&](int c, int r) {
    for (int y = r * cell; y < (r + 1) * cell; ++y)
      for (int x = c * cell; x < (c + 1) * cell; ++x)
        if (pixel(x, y).alpha() != 0) return false;
    return true;
  };
  int tiles = cols * rows;
  while (tiles > 0 && cellIsEmpty((tiles - 1) % cols, (tiles - 1) / cols)) --tiles;

  // The colours, in the order the tiles are read; none may be transparent.
  std::vector<Colour> colours;
  for (int t = 0; t < tiles; ++t)
    for (int y = (t / cols) * cell; y < (t / cols + 1) * cell; ++y)
      for (int x = (t % cols) * cell; x < (t % cols + 1) * cell; ++x) {
        const QRgba64 p = pixel(x, y);
        if (p.alpha() != kOpaque) return {{}, "Пиксель " + Position(x, y) + " прозрачен"};
        const Colour colour = ColourOf(p);
        if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
        colours.push_back(colour);
        if (palette && PaletteValue(*palette, colour) < 0)
          return {{}, "Цвета " + ColourText(colour) + " пикселя " + Position(x, y) + " нет в палитре"};
        if (colours.size() > kShades) {
          std::string found;
          for (Colour c : colours) found += (found.empty() ? "" : ", ") + ColourText(c);
          return {{}, "В картинке больше четырёх цветов: пиксель " + Position(x, y) + " — пятый цвет; цвета: " + found};
        }
      }
  std::map<Colour, int> value;
  if (palette)
    for (Colour c : colours) value[c] = PaletteValue(*palette, c);
  else
    value = MapByBrightness(colours);

  ImportResult result;
  result.bytes.reserve(static_cast<std::size_t>(tiles) * 16);
  std::vector<std::uint8_t> values(64);
  for (int t = 0; t < tiles; ++t) {
    const int c = t % cols, r = t / cols;
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < 8; ++px) {
        const int x0 = c * cell + px * scale, y0 = r * cell + py * scale;
        const QRgba64 first = pixel(x0, y0);
        for (int y = y0; y < y0 + scale; ++y)
          for (int x = x0; x < x0 + scale; ++x)
            if (pixel(x, y) != first)
              return {{}, "Пиксель " + Position(x, y) + " отличается от своего блока " +
                              std::to_string(scale) + " × " + std::to_string(scale)};
        values[static_cast<std::size_t>(py * 8 + px)] = static_cast<std::uint8_t>(value[ColourOf(first)]);
      }
    const std::vector<std::uint8_t> tile = PixelsToTiles(values, 1, 1);
    result.bytes.insert(result.bytes.end(), tile.begin(), tile.end());
  }
  return result;
}

}  // namespace unpacking
