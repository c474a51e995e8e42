// A tile picture back into tile bytes, from its pixels alone: the layout that
// the tile picture export writes (whole tiles, any number of columns, scale x
// scale pixels per tile pixel), in any four colours. Each front end decodes
// the picture file its own way and hands over the pixels at 16 bits a
// channel, so that the levels of a 16-bit picture stay apart.
//
// The colours: our own four greys map as they are drawn (black 0 .. white
// 3). Other pictures of at most four colours map by brightness, darkest to
// 0: four colours in order, fewer to the nearest shade (or spread out when
// two would share one). An explicit palette gives the order instead.
// Transparent pixels are refused, but for whole empty cells after the last
// tile, as the export leaves them when the tiles do not fill the last row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/arrangement.h"

namespace unpacking {

// A pixel as 16-bit red, green, blue and alpha: r | g << 16 | b << 32 | a << 48.
using Pixel64 = std::uint64_t;
constexpr Pixel64 MakePixel64(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a) {
  return Pixel64{r} | Pixel64{g} << 16 | Pixel64{b} << 32 | Pixel64{a} << 48;
}
// An 8-bit RGBA pixel at 16 bits a channel (each value times 257).
constexpr Pixel64 Pixel64FromRgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return MakePixel64(static_cast<std::uint16_t>(r * 257), static_cast<std::uint16_t>(g * 257),
                     static_cast<std::uint16_t>(b * 257), static_cast<std::uint16_t>(a * 257));
}

struct PixelPicture {
  int width = 0, height = 0;
  std::vector<Pixel64> pixels;  // rows, top first
  Pixel64 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Colours for values 0..3, as 0xRRGGBB.
using ImportPalette = std::array<std::uint32_t, 4>;

// Why a picture was not taken, with what the message names.
struct ImportFailure {
  enum class Kind : std::uint8_t {
    kNone,
    kNotAPicture,      // the file is no picture the front end can read
    kBadScale,         // scale below 1
    kNotWholeTiles,    // width, height, scale: the picture is no grid of whole tiles
    kTransparent,      // x, y
    kNotInPalette,     // x, y, colours[0]
    kFifthColour,      // x, y, colours: the five found
    kNotUniform,       // x, y, scale: a pixel differs from its block
    kNoTiles,          // nothing but empty cells
    kTooLarge,         // width, height: larger than any picture import takes
    kAnimatedDefaultNotFrame,  // an animated PNG whose default image is no frame
    kPastPalette,      // x, y: a palette index past the picture's palette
  };
  ImportFailure() = default;
  explicit ImportFailure(Kind k, int atX = 0, int atY = 0) : kind(k), x(atX), y(atY) {}

  Kind kind = Kind::kNone;
  int x = 0, y = 0;
  int width = 0, height = 0, scale = 0;
  std::vector<Pixel64> colours;
};

struct ImportResult {
  std::vector<std::uint8_t> bytes;  // tiles in reading order
  ImportFailure failure;
  bool ok() const { return failure.kind == ImportFailure::Kind::kNone; }
};

// The tiles fill the grid in `order` (core/arrangement.h); in 8x16 sprite
// order the picture must have whole pairs of rows.
ImportResult ImportTiles(const PixelPicture& picture, int scale, const std::optional<ImportPalette>& palette = {},
                         TileOrder order = TileOrder::kRows);

// The tiles of a picture file's pixels, as every front end reads them: by
// `palette` when one is given; else an indexed file's values are its
// palette indices (`indexed`: core/png_check.h, IndexedPngPalette), so any
// palette comes back as it was saved, unless a colour lies past its first
// four entries; else, when every colour is one of `shown` (the palette the
// view shows, which a picture saved in the page carries as plain colours),
// by those; else the rule above.
ImportResult ImportFileTiles(const PixelPicture& picture, int scale, const std::optional<ImportPalette>& palette,
                             const std::optional<ImportPalette>& indexed, TileOrder order = TileOrder::kRows,
                             const std::optional<ImportPalette>& shown = {});

// "#0F380F,#306230,#8BAC0F,#9BBC0F" as a palette; nothing when it is not
// four such colours.
std::optional<ImportPalette> ParsePalette(const std::string& text);

// #RRGGBB, or #RRRRGGGGBBBB for a colour only a 16-bit picture has.
std::string ColourText(Pixel64 colour);

}  // namespace unpacking
