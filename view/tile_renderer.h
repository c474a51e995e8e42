// Turns decoded bytes into the tile picture.
//
// Tile n is OutArea bytes 16n..16n+15: pixel row y is the byte pair at
// 16n+2y and 16n+2y+1, pixel x takes bit 7-x of each, and the value is
// 2 * (bit of the first byte) + (bit of the second byte).
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

namespace unpacking {

// Three palettes of four colours, entry 4p + v, as 0x00BBGGRR values:
// 0 normal (tiles after the mark, or all without one), 1 marked (tiles
// before SelTile), 2 the end of the mark (tile SelTile).
inline constexpr std::array<std::uint32_t, 12> TilePalettes = {
    0x00000000, 0x00808080, 0x00C0C0C0, 0x00FFFFFF,
    0x00FFEFDF, 0x00C0B0A0, 0x00807060, 0x00403020,
    0x00FFCFBF, 0x00C09080, 0x00805040, 0x00401000,
};

// 0x00BBGGRR to an opaque QRgb.
constexpr QRgb PaletteRgb(std::uint32_t bgr) {
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

struct TileGrid {
  int cols = 0;
  int rows = 0;
  std::int32_t scrollOffset = 0;  // OutArea position of the first tile; a multiple of 16
  std::int32_t selTile = -1;
  int tileCount = -1;  // tiles to draw in reading order; -1 for the whole grid
};

// True when a grid of cols x rows, scrolled by up to 100 rows, reads nothing
// past the output area: 16 * cols * (100 + rows) <= 4 MiB. The resize grip
// keeps the grid within this bound.
bool GridFitsScrollRange(std::int64_t cols, std::int64_t rows);

// True when the grid reads nothing past the end of an area of `areaSize` bytes.
bool GridFitsArea(const TileGrid& grid, std::int64_t areaSize);

// Draws the grid at one pixel per tile pixel into `tileBitmap`, which is
// resized to cols*8 x rows*8 when its size differs. Cells past tileCount are
// left transparent. The grid must fit the area (GridFitsArea).
void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
               QImage& tileBitmap);

// Enlarges `src` into `dst` by plain pixel repetition: pixel (x, y) covers the
// scale x scale block at (scale*x, scale*y). `dst` is resized when needed.
void Enlarge(const QImage& src, int scale, QImage& dst);

// The tile picture of a grid at `scale` pixels per tile pixel, as the command
// line writes it.
QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
                         int scale);

}  // namespace unpacking
