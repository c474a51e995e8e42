#include "engine/tiles.h"

namespace unpacking {

std::vector<std::uint8_t> PixelsToTiles(const std::vector<std::uint8_t>& values, int widthTiles,
                                        int heightTiles) {
  const int width = widthTiles * 8;
  std::vector<std::uint8_t> tiles;
  tiles.reserve(static_cast<std::size_t>(widthTiles) * heightTiles * 16);
  for (int ty = 0; ty < heightTiles; ++ty)
    for (int tx = 0; tx < widthTiles; ++tx)
      for (int y = 0; y < 8; ++y) {
        std::uint8_t hi = 0, lo = 0;
        for (int x = 0; x < 8; ++x) {
          const std::uint8_t v = values[static_cast<std::size_t>(ty * 8 + y) * width + tx * 8 + x] & 3;
          hi = static_cast<std::uint8_t>(hi << 1 | v >> 1);
          lo = static_cast<std::uint8_t>(lo << 1 | (v & 1));
        }
        tiles.push_back(hi);
        tiles.push_back(lo);
      }
  return tiles;
}

}  // namespace unpacking
