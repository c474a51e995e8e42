/*
 * Works out which tile each cell of a grid holds, draws the cells as 32-bit pixels and checks that
 * a grid stays within its area. GridTile does the placing for both DrawTilePixels and ShownTile,
 * so a click picks the tile that is drawn there.
 */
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
  // A negative count becomes 0, because a negative tileCount would mean the whole grid.
  return {size.cols, size.rows, 0, markTile, std::max(tiles, 0), arrangement.order};
}

bool GridFitsArea(const TileGrid& g, std::int64_t areaSize) {
  if (g.cols < 0 || g.rows < 0 || g.scrollOffset < 0) return false;
  // Multiplied in 64 bits, so that large grids can't overflow. A tileCount of 0 or more takes the
  // place of the grid's size.
  const std::int64_t tiles = g.tileCount >= 0 ? g.tileCount : std::int64_t{g.cols} * g.rows;
  return g.scrollOffset + kTileBytes * tiles <= areaSize;
}

TileColours WithNormalPalette(const std::array<std::uint32_t, 4>& colours) {
  TileColours palettes{};
  // The marked and end palettes come from this copy; the loop then replaces only entries 0..3.
  // 0x8BAC0F is stored as 0x000FAC8B.
  std::copy(TilePalettes.begin(), TilePalettes.end(), palettes.begin());
  // 0xRRGGBB to the palettes' 0x00BBGGRR.
  for (std::size_t v = 0; v < colours.size(); ++v)
    palettes[v] = (colours[v] & 0xFF) << 16 | (colours[v] & 0xFF00) | (colours[v] >> 16 & 0xFF);
  return palettes;
}

std::int64_t GridTile(const TileGrid& g, int col, int row) {
  // Rows below the grid are not refused here; ShownTile tests that itself.
  if (g.cols <= 0 || col < 0 || row < 0 || col >= g.cols) return -1;
  const std::int64_t firstTile = g.scrollOffset / kTileBytes;
  if (g.order == TileOrder::kRows) return firstTile + std::int64_t{row} * g.cols + col;
  // These orders scroll by whole rows, so a remainder is dropped: with 16 columns and offset 320
  // the first tile is 20 and the first row 1. Row by row, cell (0, 0) would be tile 20 itself.
  const int firstRow = static_cast<int>(firstTile / g.cols);
  const int arrangedRows = g.arrangedRows > 0 ? g.arrangedRows : g.rows;
  if (g.order == TileOrder::kColumns && firstRow + row >= arrangedRows) return -1;
  return TileOfCell(col, firstRow + row, g.cols, arrangedRows, g.order);
}

std::int32_t ShownTile(const TileGrid& g, int col, int row) {
  if (row >= g.rows) return -1;
  const std::int64_t tile = GridTile(g, col, row);
  // tileCount is counted from the scrolled position, so the end moves with it.
  const std::int64_t end = g.tileCount >= 0 ? g.scrollOffset / kTileBytes + g.tileCount : kOutAreaSize / kTileBytes;
  return tile >= 0 && tile < end ? static_cast<std::int32_t>(tile) : -1;
}

void DrawTilePixels(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& g, const TileColours& colours,
                    std::uint32_t* pixels, std::int64_t stride) {
  if (g.cols <= 0 || g.rows <= 0) return;
  const std::int64_t firstTile = g.scrollOffset / kTileBytes;
  const std::int64_t areaTiles = areaSize / kTileBytes;
  const std::int64_t endTile = g.tileCount >= 0 ? std::min(areaTiles, firstTile + g.tileCount) : areaTiles;
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.cols; ++c) {
      const std::int64_t t = GridTile(g, c, r);
      std::uint32_t* cell = pixels + std::int64_t{r} * kTileSide * stride + std::int64_t{c} * kTileSide;
      if (t < 0 || t >= endTile) {
        // Clears all eight lines, so the caller's buffer keeps no old pixels in an unused cell.
        for (int y = 0; y < kTileSide; ++y) std::fill_n(cell + y * stride, kTileSide, 0u);
        continue;
      }
      // With markTile 5, tiles 0..4 take palette 1, tile 5 takes 2 and the rest 0. With -1 every
      // tile is normal, as t is at least 0 here.
      const int p = t < g.markTile ? 1 : (t == g.markTile ? 2 : 0);
      const std::uint32_t* palette = &colours[static_cast<std::size_t>(4 * p)];
      const std::uint8_t* src = area + t * kTileBytes;
      for (int y = 0; y < kTileSide; ++y) {
        const std::uint8_t high = src[kRowBytes * y], low = src[kRowBytes * y + 1];
        std::uint32_t* line = cell + y * stride;
        for (int x = 0; x < kTileSide; ++x) line[x] = palette[RowPixel(high, low, x)];
      }
    }
  }
}

}  // namespace unpacking
