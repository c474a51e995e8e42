// Inputs made to make the scanner slow or hungry: every address starts a
// plausible group or token, runs, one stream over and over. The benchmark
// times them against random bytes; a test scans them under a memory limit.
#pragma once

#include <cstddef>

#include "engine/encode.h"

namespace unpacking::truth {

enum class Crafted {
  kRandom,            // the floor the others are measured against
  kMaskGroupLike,     // mixed plausible mask groups
  kRepeatedStream,    // one mode 1 stream copied over and over
  kZeros,             // 00 throughout
  kUncompressedTiles, // map tiles stored as they are
  kSolidGroupsAA,     // AA AA 00 then FF x8: groups of solid-shade tiles, repeated
  kRawSolidGroups,    // 00 00 then (FF 00) x8: raw groups of one shade, repeated
  kSolidGroups55,     // 55 55 FF then 00 x8, repeated
  kCraftedCount,
};
const char* CraftedName(Crafted kind);

// `size` bytes of the kind.
ByteVector CraftedInput(Crafted kind, std::size_t size);

}  // namespace unpacking::truth
