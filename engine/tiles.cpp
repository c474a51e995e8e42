/*
 * Cuts a row-by-row picture into tiles, left to right and then down, and packs each tile row into
 * its two plane bytes.
 */
#include "engine/tiles.h"

namespace unpacking {

std::vector<std::uint8_t> PixelsToTiles(const std::vector<std::uint8_t>& values, int widthTiles,
                                        int heightTiles) {
  const int width = widthTiles * kTileSide;
  std::vector<std::uint8_t> tiles;
  tiles.reserve(static_cast<std::size_t>(widthTiles) * heightTiles * kTileBytes);
  for (int ty = 0; ty < heightTiles; ++ty)
    for (int tx = 0; tx < widthTiles; ++tx)
      for (int y = 0; y < kTileSide; ++y) {
        std::uint8_t row[kTileSide];
        // In a picture two tiles wide, tile 1 starts at value 8 and its second row at 24.
        for (int x = 0; x < kTileSide; ++x)
          row[x] = values[static_cast<std::size_t>(ty * kTileSide + y) * width + tx * kTileSide + x] & 3;
        const RowPlanes planes = PackRow(row);
        tiles.push_back(planes.high);
        tiles.push_back(planes.low);
      }
  return tiles;
}

}  // namespace unpacking
