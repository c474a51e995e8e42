// One segmentation of the whole ROM: every byte is ordinary or inside one
// stream, and the readings chosen, each cut at one of its ends, explain the
// most evidence together. Back-to-back streams come out as two segments; a
// reading that runs into the next stream is cut at an earlier end; of two
// readings of the same bytes (a stream and its suffix, a start in padding
// and the true one), the one that explains more is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scan/reading.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

// What it costs to say that a stream begins at `start` after ordinary
// bytes: kSegmentBits, or less where games put graphics (tuning.h).
float StartBits(const std::uint8_t* rom, std::int32_t start);
// How well an address is aligned, as games align what they store: 3 at a
// bank's first byte, 2 at a multiple of 256, 1 of 16, else 0.
inline int Alignment(std::int32_t p) { return p % kBankBytes == 0 ? 3 : p % 256 == 0 ? 2 : p % 16 == 0 ? 1 : 0; }

// How much further a reading from `start` may fall behind the background
// early on than one from an ordinary address, before it is given up: a
// better place to begin makes up for a worse first few tiles.
inline float StartAllowance(const std::uint8_t* rom, std::int32_t start) { return kSegmentBits - StartBits(rom, start); }

// Whether bytes first..last lie in two banks or more: a game reads a stream
// through the window of its switchable bank, so a stream stays in one.
inline bool CrossesBank(std::int32_t first, std::int32_t last) { return first / kBankBytes != last / kBankBytes; }

struct Segment {
  const Reading* reading;
  EndOption end;
};

// `readings` in any order; the segments come in address order. The choice
// is by evidence; each chosen reading then ends at its most likely end
// (Reading::Best) that stops short of the next segment.
std::vector<Segment> Segmentation(const std::uint8_t* rom, const std::vector<Reading>& readings, std::int32_t size);

}  // namespace unpacking::scan
