#include "core/tile_pixels.h"

#include <algorithm>
#include <cassert>

#include "engine/tiles.h"
#include "engine/workspace.h"

namespace unpacking {

bool GridFitsScrollRange(std::int64_t cols, std::int64_t rows) {
  return kTileBytes * cols * (kScrollRows + rows) <= kOutAreaSize;
}

TileGrid PictureGrid(std::int32_t tiles, const Arrangement& arrangement, std::int32_t markTile) {
  const GridSize size = ArrangedSize(tiles, arrangement);
  return {size.cols, size.rows, 0, markTile, std::max(tiles, 0), arrangement.order};
}

bool GridFitsArea(const TileGrid& g, std::int64_t areaSize) {
  if (g.cols < 0 || g.rows < 0 || g.scrollOffset < 0) return false;
  const std::int64_t tiles = g.tileCount >= 0 ? g.tileCount : std::int64_t{g.cols} * g.rows;
  return g.scrollOffset + kTileBytes * tiles <= areaSize;
}

void DrawTilePixels(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& g, const TileColours& colours,
                    std::uint32_t* pixels, std::int64_t stride) {
  assert(GridFitsArea(g, areaSize));
  (void)areaSize;
  if (g.cols == 0 || g.rows == 0) return;
  if (g.tileCount >= 0)
    for (int y = 0; y < g.rows * kTileSide; ++y) std::fill_n(pixels + y * stride, g.cols * kTileSide, 0u);

  const std::int64_t tiles = g.tileCount >= 0 ? g.tileCount : std::int64_t{g.cols} * g.rows;
  const std::int32_t firstTile = g.scrollOffset / kTileBytes;
  const std::uint8_t* src = area + g.scrollOffset;
  for (std::int64_t n = 0; n < tiles; ++n, src += kTileBytes) {
    const TileCell cell = CellOfTile(n, g.cols, g.rows, g.order);
    if (cell.col >= g.cols || cell.row >= g.rows) continue;  // past a grid the arrangement does not fill
    const int r = cell.row;
    const int c = cell.col;
    const std::int64_t t = firstTile + n;
    const int p = t < g.markTile ? 1 : (t == g.markTile ? 2 : 0);
    const std::uint32_t* palette = &colours[static_cast<std::size_t>(4 * p)];
    for (int y = 0; y < kTileSide; ++y) {
      const std::uint8_t high = src[kRowBytes * y], low = src[kRowBytes * y + 1];
      std::uint32_t* line = pixels + (std::int64_t{r} * kTileSide + y) * stride + c * kTileSide;
      for (int x = 0; x < kTileSide; ++x) line[x] = palette[RowPixel(high, low, x)];
    }
  }
}

}  // namespace unpacking
