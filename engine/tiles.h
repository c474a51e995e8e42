// The 2bpp tile picture, described once: a tile is 8 rows of 8 pixels, each
// row two bytes, the first holding the high bit of each pixel and the second
// the low bit, bit 7 the leftmost pixel. Pixel values 0..3 to tile bytes and
// back.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/format.h"

namespace unpacking {

inline constexpr int kTileSide = 8;     // pixels a row, rows a tile
inline constexpr int kRowBytes = 2;     // the high plane's byte, then the low plane's
static_assert(kTileSide * kRowBytes == kTileBytes);

// Pixel x (0 = left) of the row whose plane bytes are `high` and `low`.
constexpr int RowPixel(std::uint8_t high, std::uint8_t low, int x) {
  const int bit = kTileSide - 1 - x;
  return ((high >> bit) & 1) << 1 | ((low >> bit) & 1);
}

struct RowPlanes {
  std::uint8_t high, low;
};
// The plane bytes of a row of eight pixel values (0..3), left first.
constexpr RowPlanes PackRow(const std::uint8_t* pixels) {
  RowPlanes row{0, 0};
  for (int x = 0; x < kTileSide; ++x) {
    row.high = static_cast<std::uint8_t>(row.high << 1 | ((pixels[x] >> 1) & 1));
    row.low = static_cast<std::uint8_t>(row.low << 1 | (pixels[x] & 1));
  }
  return row;
}

// Packs a picture of `widthTiles` x `heightTiles` tiles, given as one pixel
// value 0..3 per pixel in rows, into tile bytes in reading order.
std::vector<std::uint8_t> PixelsToTiles(const std::vector<std::uint8_t>& values, int widthTiles,
                                        int heightTiles);

}  // namespace unpacking
