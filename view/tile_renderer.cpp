/*
 * Wraps the core's tile drawing in QImages. DrawTiles draws at one pixel per tile pixel, Enlarge
 * repeats those pixels, and RenderTilePicture chains the two. RenderIndexedPicture draws into a
 * plain buffer of its own instead, because it needs tile values rather than colours. PngBytes
 * encodes a finished image in memory.
 */
#include "view/tile_renderer.h"

#include <QBuffer>
#include <cstring>
#include <vector>

#include "engine/tiles.h"

namespace unpacking {
namespace {

// Keeps a fitting image so that redraws need no new allocation. Nothing is cleared: a reused image
// holds its old pixels and a new one starts uninitialised.
void EnsureSize(QImage& image, int width, int height) {
  if (image.width() != width || image.height() != height || image.format() != QImage::Format_ARGB32)
    image = QImage(width, height, QImage::Format_ARGB32);
}

constexpr TileColours kArgb = ArgbTileColours();

}  // namespace

void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& g, QImage& tileBitmap) {
  DrawTiles(area, areaSize, g, kArgb, tileBitmap);
}

void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& g, const TileColours& colours,
               QImage& tileBitmap) {
  EnsureSize(tileBitmap, g.cols * kTileSide, g.rows * kTileSide);
  // A grid without columns or rows gives a null image, which has no pixels to draw into.
  if (g.cols == 0 || g.rows == 0) return;
  // The row stride is passed in 32-bit pixels, while bytesPerLine counts bytes, hence the
  // division.
  DrawTilePixels(area, areaSize, g, colours, reinterpret_cast<std::uint32_t*>(tileBitmap.bits()),
                 tileBitmap.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t)));
}

TileColours ArgbColours(const TileColours& palettes) {
  TileColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = PaletteArgb(palettes[i]);
  return colours;
}

// Both images are accessed as 32-bit pixels, so `src` must have such a format, and `dst` must be
// another image. At scale 2, source pixel (3, 1) fills columns 6 and 7 of rows 2 and 3; the first
// row of each block is built by pixel and then copied down.
void Enlarge(const QImage& src, int scale, QImage& dst) {
  EnsureSize(dst, src.width() * scale, src.height() * scale);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* first = reinterpret_cast<QRgb*>(dst.scanLine(y * scale));
    for (int x = 0; x < src.width(); ++x)
      for (int k = 0; k < scale; ++k) first[x * scale + k] = in[x];
    for (int k = 1; k < scale; ++k)
      std::memcpy(dst.scanLine(y * scale + k), first, sizeof(QRgb) * dst.width());
  }
}

QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, int scale) {
  return RenderTilePicture(area, areaSize, grid, scale, kArgb);
}

QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, int scale,
                         const TileColours& colours) {
  QImage tiles;
  DrawTiles(area, areaSize, grid, colours, tiles);
  if (scale == 1) return tiles;
  QImage zoom;
  Enlarge(tiles, scale, zoom);
  return zoom;
}

QImage RenderIndexedPicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, int scale,
                            const ImportPalette& palette) {
  // Drawn with the values themselves (plus one, so 0 stays an empty cell),
  // then the values become palette indices: 0..3, and 4 for empty cells.
  constexpr std::uint32_t kEmpty = 0;
  TileColours values{};
  // Every group of four entries gets the same values 1 to 4, so the choice of palette drops out:
  // entry 6 gives 3, which ends as index 2.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(i % 4 + 1);
  TileGrid plain = grid;
  // With no marked tile, the mark cannot alter the values drawn.
  plain.markTile = -1;
  const int w = grid.cols * kTileSide, h = grid.rows * kTileSide;
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kEmpty);
  if (w > 0 && h > 0) DrawTilePixels(area, areaSize, plain, values, drawn.data(), w);
  QImage image(w * scale, h * scale, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (std::uint32_t rgb : palette) table.push_back(0xFF000000u | rgb);
  table.push_back(qRgba(0, 0, 0, 0));
  image.setColorTable(table);
  for (int y = 0; y < h * scale; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < w * scale; ++x) {
      // Integer division finds the source pixel: at scale 3, column 7 reads drawn column 2.
      const std::uint32_t v = drawn[static_cast<std::size_t>(y / scale) * static_cast<std::size_t>(w) +
                                    static_cast<std::size_t>(x / scale)];
      line[x] = static_cast<uchar>(v == kEmpty ? 4 : v - 1);
    }
  }
  return image;
}

// The buffer writes straight into `bytes`; a null image saves nothing and gives an empty array.
QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace unpacking
