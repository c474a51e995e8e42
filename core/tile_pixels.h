// Decoded bytes as the tile picture, without any image library: pixels as
// 32-bit words in whatever channel order the caller's colours have (the
// window's images take 0xAARRGGBB, a browser canvas takes bytes R, G, B, A).
//
// Tile n is area bytes 16n..16n+15 (engine/tiles.h). Tiles before the mark's
// last are drawn in the marked palette, the mark's last in the end palette,
// the rest in the normal one.
#pragma once

#include <array>
#include <cstdint>

#include "core/arrangement.h"

namespace unpacking {

// Three palettes of four colours, entry 4p + v, as 0x00BBGGRR values:
// 0 normal (tiles after the mark, or all without one), 1 marked (tiles
// before MarkTile), 2 the end of the mark (tile MarkTile).
inline constexpr std::array<std::uint32_t, 12> TilePalettes = {
    0x00000000, 0x00808080, 0x00C0C0C0, 0x00FFFFFF,
    0x00FFEFDF, 0x00C0B0A0, 0x00807060, 0x00403020,
    0x00FFCFBF, 0x00C09080, 0x00805040, 0x00401000,
};
using TileColours = std::array<std::uint32_t, TilePalettes.size()>;

// The palettes as opaque 0xAARRGGBB words.
constexpr std::uint32_t PaletteArgb(std::uint32_t bgr) {
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}
constexpr TileColours ArgbTileColours() {
  TileColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = PaletteArgb(TilePalettes[i]);
  return colours;
}

struct TileGrid {
  int cols = 0;
  int rows = 0;
  std::int32_t scrollOffset = 0;  // area position of the first tile; a multiple of 16
  std::int32_t markTile = -1;
  int tileCount = -1;  // tiles to draw in reading order; -1 for the whole grid
  TileOrder order = TileOrder::kRows;  // how the tiles fill the grid (core/arrangement.h)
  // Rows of the whole arrangement, which the column-by-column order needs
  // when the grid shows only some of them; 0: the grid's own rows.
  int arrangedRows = 0;
};

// The palettes with `colours` (0xRRGGBB) in place of the normal greys; the
// mark keeps its own colours, so that it shows on any palette.
TileColours WithNormalPalette(const std::array<std::uint32_t, 4>& colours);

// The grid of a picture of `tiles` tiles from the area's start in
// `arrangement`, tiles 0..markTile marked.
TileGrid PictureGrid(std::int32_t tiles, const Arrangement& arrangement, std::int32_t markTile = -1);

// The scroll range of the tile view: rows scrolled from the first.
inline constexpr int kScrollRows = 100;

// True when a grid of cols x rows, scrolled by up to kScrollRows rows, reads
// nothing past the output area: 16 * cols * (100 + rows) <= 4 MiB. The
// window's resize grip keeps the grid within this bound.
bool GridFitsScrollRange(std::int64_t cols, std::int64_t rows);

// True when the grid reads nothing past the end of an area of `areaSize` bytes.
bool GridFitsArea(const TileGrid& grid, std::int64_t areaSize);

// The tile in cell (col, row) of the grid, counted from area byte 0 (as
// DrawTilePixels places it, before tileCount and the area's end), or -1
// when the arrangement puts no tile there.
std::int64_t GridTile(const TileGrid& grid, int col, int row);
// The same for a cell the grid draws a tile in (within its rows and
// tileCount), else -1: what a click on the cell picks.
std::int32_t ShownTile(const TileGrid& grid, int col, int row);

// Draws the grid at one pixel per tile pixel into `pixels`, cols*8 x rows*8
// words, `stride` words a row. Cell (c, r) shows the tile CellOfTile puts
// at (c, firstRow + r), where firstRow is the scroll offset's row (in the
// row-by-row order, tile scrollOffset/16 + r*cols + c as the view has
// always drawn it). Cells holding no tile, or one past tileCount (counted
// from the scroll offset's tile) or past the area, are set to 0
// (transparent).
void DrawTilePixels(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
                    const TileColours& colours, std::uint32_t* pixels, std::int64_t stride);

}  // namespace unpacking
