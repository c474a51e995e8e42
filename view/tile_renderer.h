// The tile picture as a QImage, for the window and the command line
// (core/tile_pixels.h draws it).
#pragma once

#include <QImage>
#include <cstdint>

#include "core/tile_import.h"
#include "core/tile_pixels.h"

namespace unpacking {

// A palette entry (0x00BBGGRR) as an opaque QRgb.
constexpr QRgb PaletteRgb(std::uint32_t bgr) { return PaletteArgb(bgr); }

// Draws the grid at one pixel per tile pixel into `tileBitmap`, which is
// resized to cols*8 x rows*8 when its size differs. Cells past tileCount are
// left transparent. The grid must fit the area (GridFitsArea).
void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
               QImage& tileBitmap);
// The same in `colours` (0xAARRGGBB, as ArgbColours gives them).
void DrawTiles(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, const TileColours& colours,
               QImage& tileBitmap);
// Palettes (0x00BBGGRR, as the session gives them) as opaque QRgb words.
TileColours ArgbColours(const TileColours& palettes);

// Enlarges `src` into `dst` by plain pixel repetition: pixel (x, y) covers the
// scale x scale block at (scale*x, scale*y). `dst` is resized when needed.
void Enlarge(const QImage& src, int scale, QImage& dst);

// The tile picture of a grid at `scale` pixels per tile pixel, as the command
// line writes it.
QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
                         int scale);
QImage RenderTilePicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, int scale,
                         const TileColours& colours);

// The same as an indexed picture whose palette is `palette` for the values
// 0..3 (and a transparent fifth entry for empty cells), without the mark's
// colours: import reads its indices back as the values.
QImage RenderIndexedPicture(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, int scale,
                            const ImportPalette& palette);

// A picture as PNG file bytes.
QByteArray PngBytes(const QImage& image);

}  // namespace unpacking
