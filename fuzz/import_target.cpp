// import on any bytes as a PNG file: a picture either imports or is refused
// with a message, and what imports comes back the same when drawn again.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "core/png_check.h"
#include "fuzz/targets.h"
#include "engine/format.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking::fuzz {
namespace {

// Pictures larger than this take seconds per input and find nothing new.
constexpr qint64 kPixelLimit = 1 << 20;

}  // namespace

namespace {

// The picture formats a fuzzed picture is built in.
constexpr QImage::Format kFormats[] = {
    QImage::Format_RGB32,     QImage::Format_ARGB32,    QImage::Format_Indexed8, QImage::Format_Grayscale8,
    QImage::Format_Grayscale16, QImage::Format_RGB888, QImage::Format_Mono,     QImage::Format_RGBA64,
};
constexpr std::uint8_t kRawPng = 0x80;  // the rest of the input is a PNG file as it is

// A picture of fuzzed size, format and pixels, saved as PNG, so that every
// input reaches the importer as a valid file (mutated files mostly fail
// their checksums). [scale|raw][format][width][height][colours...][pixels...]
QImage BuildPicture(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return {};
  const QImage::Format format = kFormats[data[0] % std::size(kFormats)];
  const int width = data[1] + 1, height = data[2] + 1;
  data += 3;
  size -= 3;
  QImage image(width, height, format);
  if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
    const int colours = format == QImage::Format_Mono ? 2 : 8;
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) {
      const std::uint8_t v = size > 0 ? data[i % size] : static_cast<std::uint8_t>(i * 85);
      table << (i < 4 ? qRgb(i * 85, i * 85, i * 85) : qRgba(v, v ^ 0x55, v, v));
    }
    image.setColorTable(table);
  }
  // The pixels: the fuzz bytes over the picture's bytes, repeated; the grey
  // levels of our palette where they run out.
  const qsizetype total = image.sizeInBytes();
  uchar* bits = image.bits();
  for (qsizetype i = 0; i < total; ++i)
    bits[i] = size > 0 ? data[static_cast<std::size_t>(i) % size] : static_cast<uchar>((i % 4) * 85);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  QImage back;
  back.loadFromData(png, "PNG");
  return back;
}

}  // namespace

int FuzzImport(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int scale = data[0] % 4 + 1;
  ImportResult imported;
  int width = 0;
  if (data[0] & kRawPng) {
    // The file's bytes, read as every front end reads them: the header
    // checked before anything is decoded.
    imported = ImportPngBytes(data + 1, size - 1, scale);
    width = static_cast<int>(CheckPng(data + 1, size - 1).facts.width);
  } else {
    const QImage image = BuildPicture(data + 1, size - 1);
    if (image.isNull() || static_cast<qint64>(image.width()) * image.height() > kPixelLimit) return 0;
    imported = ImportTilePicture(image, scale);
    width = image.width();
  }
  if (!imported.ok()) {
    FUZZ_CHECK(imported.bytes.empty());
    return 0;
  }
  FUZZ_CHECK(imported.bytes.size() % kTileBytes == 0);
  if (imported.bytes.empty()) return 0;
  const int count = static_cast<int>(imported.bytes.size() / kTileBytes);
  const int cols = width / (8 * scale);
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
    seeds.push_back(std::string(1, static_cast<char>(kRawPng | (scale - 1))) + bytes.toStdString());
  };
  std::vector<std::uint8_t> tiles(kTileBytes * 6);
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
  // Built pictures: 16 x 8 grey levels in each format, at scales 1 and 2.
  for (std::size_t f = 0; f < std::size(kFormats); ++f) {
    std::string built{static_cast<char>(f % 2), static_cast<char>(f), 15, 7};
    for (int i = 0; i < 64; ++i) built.push_back(static_cast<char>((i % 4) * 85));
    seeds.push_back(built);
  }
  return seeds;
}

}  // namespace unpacking::fuzz
