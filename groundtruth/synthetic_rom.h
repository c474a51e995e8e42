// ROMs with known compressed graphics amid realistic filler, for measuring
// the scanner: the ground truth is where each stream starts and ends.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/encode.h"

namespace unpacking::truth {

// A plain greedy parse of the flag-bit LZ format (longest match, nearest on
// a tie, a reference only where it is shorter than its literals): streams
// that our optimal parse would not write.
ByteVector GreedyEncodeFlagLZ(const ByteVector& input, Mode mode);

// `tiles` tiles of graphics as a game has them: glyphs, shapes with shading,
// dithered gradients, patterns and blank tiles, in 2bpp tile bytes. At
// least kDrawnTiles of them (or all, when fewer) are distinct drawn tiles.
constexpr int kDrawnTiles = 3;
enum class ArtKind { kGlyphs, kShapes, kGradient, kPattern, kAny };
ByteVector SyntheticArt(int tiles, std::uint32_t seed, ArtKind kind = ArtKind::kAny);

struct EmbeddedStream {
  Mode mode;
  std::int32_t start;
  std::int32_t end;  // last byte
  std::int32_t tiles;
  bool greedy;
};

enum class Filler { kTiles, kCode, kText, kZeros, kOnes, kRandom };

struct FillerPart {
  std::int32_t start;
  Filler kind;
};

struct SyntheticRom {
  ByteVector bytes;
  std::vector<EmbeddedStream> streams;
  std::vector<FillerPart> filler;  // where each part of filler begins, in order
};

// A ROM of `size` bytes: filler (uncompressed tiles, code-like bytes, text,
// runs of 00 and FF, random bytes) with about one stream per `spacing` bytes,
// in all three modes, from our compressors and from the greedy parse.
SyntheticRom MakeSyntheticRom(std::int32_t size, std::int32_t spacing, std::uint32_t seed);

}  // namespace unpacking::truth
