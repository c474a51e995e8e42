// A tile picture back into tile bytes: the layout that the tile picture
// export writes (whole tiles, any number of columns, scale x scale pixels per
// tile pixel), in any four colours, as image editors save pictures: palette,
// grey or RGB(A), 1 to 16 bits a channel.
//
// The colours: our own four greys map as they are drawn (black 0 .. white
// 3). Other pictures of at most four colours map by brightness, darkest to
// 0: four colours in order, fewer to the nearest shade (or spread out when
// two would share one). An explicit palette gives the order instead.
// Transparent pixels are refused, but for whole empty cells after the last
// tile, as the export leaves them when the tiles do not fill the last row.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unpacking {

struct ImportResult {
  std::vector<std::uint8_t> bytes;  // tiles in reading order
  std::string error;                // empty on success; a Russian text otherwise
  bool ok() const { return error.empty(); }
};

// Colours for values 0..3, as 0xRRGGBB.
using ImportPalette = std::array<QRgb, 4>;

ImportResult ImportTilePicture(const QImage& image, int scale, const std::optional<ImportPalette>& palette = {});

// "#0F380F,#306230,#8BAC0F,#9BBC0F" as a palette; nothing when it is not
// four such colours.
std::optional<ImportPalette> ParsePalette(const std::string& text);

}  // namespace unpacking
