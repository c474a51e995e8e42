// A tile picture back into tile bytes: the layout that the tile picture
// export writes (whole tiles, any number of columns, scale x scale pixels per
// tile pixel), each pixel one of the four shades of the normal palette.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace unpacking {

struct ImportResult {
  std::vector<std::uint8_t> bytes;  // tiles in reading order
  std::string error;                // empty on success; a Russian text otherwise
  bool ok() const { return error.empty(); }
};

// Fully transparent cells after the last tile (as the export leaves them when
// the tiles do not fill the last row) are no tiles.
ImportResult ImportTilePicture(const QImage& image, int scale);

}  // namespace unpacking
