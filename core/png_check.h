// What a PNG file says of itself before a pixel is decoded, read the same
// way by every front end, so that one file gives the same tiles (or the
// same refusal) in the window, on the command line and in the page:
//
// - The size from the header: a picture larger than the largest one import
//   can take (1,024 tiles at the largest scale) is refused before its
//   pixels are decoded, so that a small file declaring a huge picture
//   cannot take the memory.
// - An animated PNG whose default image is not a frame of its animation:
//   some decoders give the default image, browsers the first frame.
// - Palette indices past the palette, which decoders fill in differently:
//   GuardPalette gives the file a palette of every index the bit depth
//   allows, the added entries in a colour of no entry the file has, so a
//   decoded pixel of that colour is such an index, found with its position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/tile_import.h"

namespace unpacking {

// The largest picture import takes: every tile of a pass (1,024) at the
// largest scale (16 pixels a tile pixel), in any number of columns.
inline constexpr int kLargestPictureScale = 16;
inline constexpr std::int64_t kLargestPicturePixels = std::int64_t{1024} * 64 * kLargestPictureScale * kLargestPictureScale;
inline constexpr std::int64_t kLargestPictureSide = std::int64_t{1024} * 8 * kLargestPictureScale;

struct PngFacts {
  std::int64_t width = 0, height = 0;
  int bitDepth = 0;
  int colourType = 0;
  bool palette() const { return colourType == 3; }
};

// The header's facts, or why the file is refused (kNotAPicture for what is
// no PNG, kTooLarge, kAnimatedDefaultNotFrame).
struct PngCheck {
  PngFacts facts;
  ImportFailure failure;
  bool ok() const { return failure.kind == ImportFailure::Kind::kNone; }
};
PngCheck CheckPng(const std::uint8_t* bytes, std::size_t size);

// A palette picture whose palette lacks some indices, with those indices
// given `marker` (0xRRGGBB, no colour of the palette); nothing for other
// pictures, whose bytes are decoded as they are.
struct GuardedPng {
  std::vector<std::uint8_t> bytes;
  std::uint32_t marker = 0;
};
std::optional<GuardedPng> GuardPalette(const std::uint8_t* bytes, std::size_t size);

// The colours an indexed PNG gives values 0..3: its first four palette
// entries, when they are four different colours (a shorter palette's
// missing entries match no colour). Nothing for any other file.
std::optional<ImportPalette> IndexedPngPalette(const std::uint8_t* bytes, std::size_t size);

// The first pixel of `picture` in `marker` (opaque), as the failure of a
// palette index past the palette; kNone when there is none.
ImportFailure FindPastPalette(const PixelPicture& picture, std::uint32_t marker);

}  // namespace unpacking
