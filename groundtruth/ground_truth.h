// Ground truth for the scanner that does not flatter it: ROMs of the kinds a
// translator meets, with known compressed graphics from several compressor
// styles amid realistic filler. Everything here is made by our own code;
// pictures are drawn with Qt (fonts from the system), so a QGuiApplication
// must exist, but for SyntheticArt. One generator, split by job: art.cpp and
// plain_art.cpp (the art), styles.cpp (the compressors' styles), layout.cpp
// (filler and where the streams go).
//
// The scanner was tuned on some seeds and kinds (see kTuningSeeds); figures
// are reported on the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/encode.h"
#include "engine/format.h"

namespace unpacking::truth {

// How a stream was compressed. The flag-bit LZ styles are real parsers of
// the format, each a choice a game's tools may have made.
enum class Style : std::uint8_t {
  kOptimal,         // our compressor: the shortest stream
  kGreedyNearest,   // longest match, nearest distance on a tie
  kGreedyFarthest,  // longest match, farthest distance on a tie (more odd distances)
  kLazy,            // a literal first when the next byte starts a longer match
  kShortFormOnly,   // never the count byte: long matches split
  kLongFormOnly,    // always the count byte
  kShortCopies,     // greedy, but no copy longer than the shortest count plus one
  kNearWindow,      // greedy within a small window (8 bytes in mode 1, 64 in mode 2)
  // Mode 3 fill choices.
  kFillMostFrequent,  // the group's most frequent byte; raw groups where nothing repeats
  kFillPaper,         // the picture's most frequent byte, even where another is more frequent in the group
  kFillFirstByte,     // the group's first byte; never raw groups
  kFillLastByte,      // the group's last byte
  kFillZero,          // always 00; a tile without it is a raw group
  kFillOnes,          // always FF; a tile without it is a raw group
  kStyleCount,
};
const char* StyleName(Style style);

enum class Art : std::uint8_t {
  kFont,      // glyphs rendered from the system's fonts
  kPicture,   // a scene reduced to four shades, dithered or not
  kSprites,   // animation frames in several tile orders
  kFrames,    // dialogue frames, status bars and icons
  kMap,       // full screens and map blocks from a small tile set
  kArtCount,
};
const char* ArtName(Art art);

// `tiles` tiles of art of a kind, in 2bpp tile bytes.
ByteVector MakeArt(Art art, int tiles, std::uint32_t seed);

// The stream of `tiles` in `mode` as a compressor of `style` writes it.
// Flag-bit LZ styles for modes 1 and 2, fill styles for mode 3.
ByteVector Compress(const ByteVector& tiles, Mode mode, Style style);

enum class Placement : std::uint8_t {
  kInsideBank,    // amid filler
  kBankStart,     // at the first byte of a 16 KiB bank
  kBackToBack,    // right after another stream
  kAfterPadding,  // after 00 or FF padding that aligns it to 16 or 256 bytes
  kPlacementCount,
};
const char* PlacementName(Placement placement);

struct Stream {
  Mode mode;
  std::int32_t start;
  std::int32_t end;  // last byte
  std::int32_t tiles;
  Style style;
  Art art;
  Placement placement;
};

// A stretch of filler and what it is ("code", "music", "padding", ...).
struct Region {
  std::int32_t start, end;  // end: one past the last byte
  const char* kind;
};

struct Rom {
  ByteVector bytes;
  std::vector<Stream> streams;  // in address order
  std::vector<Region> regions;  // the filler, in address order
  // What the byte at `at` is part of: "stream", or its filler's kind.
  const char* KindAt(std::int32_t at) const;
};

// A ROM of `size` bytes (a multiple of 16 KiB) in banks: code, pointer
// tables, text, event scripts, music and sound sequences (phrases repeated
// as unrolled loops), tables of records, tilemaps, palettes, uncompressed
// tiles, padding at bank ends and empty banks, with about `streams`
// compressed graphics of 16 to 1,024 tiles placed inside banks, at bank
// starts, after aligning padding and back to back. Some pictures begin or
// end with blank tiles.
// `arts` and `styles` limit the kinds used (empty: all).
struct RomRecipe {
  std::int32_t size = 4 << 20;
  int streams = 120;
  std::uint32_t seed = 1;
  std::vector<Art> arts;
  std::vector<Style> styles;
};
Rom MakeRom(const RomRecipe& recipe);

// Plain art for tests that run without Qt: `tiles` tiles of glyphs, shapes
// with shading, dithered gradients, patterns and blank tiles, drawn pixel by
// pixel. At least kDrawnTiles of them (or all, when fewer) are distinct
// drawn tiles.
constexpr int kDrawnTiles = 3;
enum class ArtKind { kGlyphs, kShapes, kGradient, kPattern, kAny };
ByteVector SyntheticArt(int tiles, std::uint32_t seed, ArtKind kind = ArtKind::kAny);

// The seeds the scanner's constants were tuned on; figures come from others.
inline constexpr std::uint32_t kTuningSeeds[] = {1, 2, 3};

}  // namespace unpacking::truth
