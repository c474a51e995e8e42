#include "view/tile_renderer.h"

#include <cassert>
#include <cstring>

#include "engine/workspace.h"

namespace unpacking {
namespace {

void EnsureSize(QImage& image, int width, int height) {
  if (image.width() != width || image.height() != height || image.format() != QImage::Format_ARGB32)
    image = QImage(width, height, QImage::Format_ARGB32);
}

// The palette colours as QRgb, computed once.
struct RgbPalettes {
  std::array<QRgb, 12> rgb{};
  constexpr RgbPalettes() {
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = PaletteRgb(TilePalettes[i]);
  }
};
constexpr RgbPalettes kRgb;

}  // namespace

bool GridFitsScrollRange(std::int64_t cols, std::int64_t rows) {
  return 16 * cols * (100 + rows) <= kOutAreaSize;
}

bool GridFitsArea(const TileGrid& g, std::int64_t areaSize) {
  if (g.cols < 0 || g.rows < 0 || g.scrollOffset < 0) return false;
  const std::int64_t tiles = g.tileCount >= 0 ? g.tileCount : std::int64_t{g.cols} * g.rows;
  return g.scrollOffset + 16 * tiles <= areaSize;
}

void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& g,
               QImage& tileBitmap) {
  assert(GridFitsArea(g, areaSize));
  (void)areaSize;
  EnsureSize(tileBitmap, g.cols * 8, g.rows * 8);
  if (g.cols == 0 || g.rows == 0) return;
  if (g.tileCount >= 0) tileBitmap.fill(Qt::transparent);

  const std::int64_t tiles = g.tileCount >= 0 ? g.tileCount : std::int64_t{g.cols} * g.rows;
  const std::int32_t firstTile = g.scrollOffset / 16;
  const std::uint8_t* src = area + g.scrollOffset;
  for (std::int64_t n = 0; n < tiles; ++n, src += 16) {
    const int r = static_cast<int>(n / g.cols);
    const int c = static_cast<int>(n % g.cols);
    const std::int64_t t = firstTile + n;
    const int p = t < g.selTile ? 1 : (t == g.selTile ? 2 : 0);
    const QRgb* colours = &kRgb.rgb[4 * p];
    for (int y = 0; y < 8; ++y) {
      const unsigned hi = src[2 * y];
      const unsigned lo = src[2 * y + 1];
      auto* line = reinterpret_cast<QRgb*>(tileBitmap.scanLine(r * 8 + y)) + c * 8;
      for (int x = 0; x < 8; ++x) {
        const unsigned shift = 7 - x;
        line[x] = colours[((hi >> shift) & 1) * 2 + ((lo >> shift) & 1)];
      }
    }
  }
}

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

QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
                         int scale) {
  QImage tiles;
  DrawTiles(area, areaSize, grid, tiles);
  if (scale == 1) return tiles;
  QImage zoom;
  Enlarge(tiles, scale, zoom);
  return zoom;
}

}  // namespace unpacking
