// Pixel values (0..3) to tile bytes and back.
#pragma once

#include <cstdint>
#include <vector>

namespace unpacking {

// Packs a picture of `widthTiles` x `heightTiles` tiles, given as one pixel
// value 0..3 per pixel in rows, into tile bytes in reading order: per pixel
// row two bytes, the first holding the high bits, bit 7 the leftmost pixel.
std::vector<std::uint8_t> PixelsToTiles(const std::vector<std::uint8_t>& values, int widthTiles,
                                        int heightTiles);

}  // namespace unpacking
