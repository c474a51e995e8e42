// import on any bytes as a PNG file: a picture either imports or is refused
// with a message, and what imports comes back the same when drawn again.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "fuzz/targets.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking::fuzz {
namespace {

// Pictures larger than this take seconds per input and find nothing new.
constexpr qint64 kPixelLimit = 1 << 20;

}  // namespace

int FuzzImport(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int scale = data[0] % 4 + 1;
  QImage image;
  if (!image.loadFromData(data + 1, static_cast<int>(size - 1), "PNG")) return 0;
  if (static_cast<qint64>(image.width()) * image.height() > kPixelLimit) return 0;
  const ImportResult imported = ImportTilePicture(image, scale);
  if (!imported.ok()) {
    FUZZ_CHECK(imported.bytes.empty());
    return 0;
  }
  FUZZ_CHECK(imported.bytes.size() % 16 == 0);
  if (imported.bytes.empty()) return 0;
  const int count = static_cast<int>(imported.bytes.size() / 16);
  const int cols = image.width() / (8 * scale);
  const TileGrid grid{cols, (count + cols - 1) / cols, 0, -1, count};
  const QImage again = RenderTilePicture(imported.bytes.data(), static_cast<std::int64_t>(imported.bytes.size()),
                                         grid, scale);
  const ImportResult back = ImportTilePicture(again, scale);
  FUZZ_CHECK(back.ok() && back.bytes == imported.bytes);
  return 0;
}

Seeds ImportSeeds() {
  Seeds seeds;
  const auto png = [&](const QImage& image, int scale) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    seeds.push_back(std::string(1, static_cast<char>(scale - 1)) + bytes.toStdString());
  };
  std::vector<std::uint8_t> tiles(16 * 6);
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<std::uint8_t>(i * 37);
  for (int scale : {1, 2}) {
    png(RenderTilePicture(tiles.data(), static_cast<std::int64_t>(tiles.size()), {4, 2, 0, -1, 6}, scale), scale);
  }
  QImage odd(12, 8, QImage::Format_RGB32);
  odd.fill(Qt::white);
  png(odd, 1);
  QImage shades(16, 16, QImage::Format_ARGB32);
  shades.fill(Qt::black);
  shades.setPixel(3, 3, qRgb(1, 2, 3));
  png(shades, 2);
  return seeds;
}

}  // namespace unpacking::fuzz
