#include "view/tile_import.h"

#include "engine/tiles.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

int ShadeOf(QRgb pixel) {
  for (int v = 0; v < 4; ++v)
    if (pixel == PaletteRgb(TilePalettes[v])) return v;
  return -1;
}

std::string Position(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

ImportResult ImportTilePicture(const QImage& source, int scale) {
  if (source.isNull()) return {{}, "Картинка не прочитана"};
  if (scale < 1) return {{}, "Масштаб должен быть не меньше 1"};
  const int cell = 8 * scale;
  if (source.width() % cell != 0 || source.height() % cell != 0)
    return {{}, "Картинка не из целых тайлов: " + std::to_string(source.width()) + " × " +
                    std::to_string(source.height()) + " пикселей, а тайл при масштабе " +
                    std::to_string(scale) + " — " + std::to_string(cell) + " × " + std::to_string(cell)};
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int cols = image.width() / cell;
  const int rows = image.height() / cell;

  const auto cellIsEmpty = [&](int c, int r) {
    for (int y = r * cell; y < (r + 1) * cell; ++y)
      for (int x = c * cell; x < (c + 1) * cell; ++x)
        if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
  };
  int tiles = cols * rows;
  while (tiles > 0 && cellIsEmpty((tiles - 1) % cols, (tiles - 1) / cols)) --tiles;

  ImportResult result;
  result.bytes.reserve(static_cast<std::size_t>(tiles) * 16);
  std::vector<std::uint8_t> values(64);
  for (int t = 0; t < tiles; ++t) {
    const int c = t % cols, r = t / cols;
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < 8; ++px) {
        const int x0 = c * cell + px * scale, y0 = r * cell + py * scale;
        const QRgb pixel = image.pixel(x0, y0);
        const int v = ShadeOf(pixel);
        if (v < 0) return {{}, "Пиксель " + Position(x0, y0) + " не из четырёх оттенков"};
        for (int y = y0; y < y0 + scale; ++y)
          for (int x = x0; x < x0 + scale; ++x)
            if (image.pixel(x, y) != pixel)
              return {{}, "Пиксель " + Position(x, y) + " отличается от своего блока " +
                              std::to_string(scale) + " × " + std::to_string(scale)};
        values[static_cast<std::size_t>(py * 8 + px)] = static_cast<std::uint8_t>(v);
      }
    const std::vector<std::uint8_t> tile = PixelsToTiles(values, 1, 1);
    result.bytes.insert(result.bytes.end(), tile.begin(), tile.end());
  }
  return result;
}

}  // namespace unpacking
