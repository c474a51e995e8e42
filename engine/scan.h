// Finding compressed graphics without looking: every start address of a ROM
// is tried in each mode asked for, and the starts from which a plausible
// stream of tile graphics decodes are returned, best first.
//
// A start is followed while its stream stays possible and its tiles keep
// looking like graphics:
// - modes 1 and 2: no back-reference may reach before the first output
//   byte, which real data never does;
// - mode 3: every group must be one that a compressor would write (the fill
//   byte the most frequent of the group and never among its literals, a raw
//   group only when no byte repeats);
// - tiles: few distinct bytes, few distinct rows or areas of one colour, as
//   drawn graphics have; blank tiles count as neither good nor bad.
// In modes 1 and 2 a stream must also cost about what a greedy parse of its
// output costs, and rarely refer to odd distances (tile rows are byte
// pairs); where reading on stops paying against both, the stream ends.
// Starts whose readings meet are one stream: it is reported once, at the
// start whose prefix reads like a compressor's output and looks like
// graphics. A reading that lies mostly inside a better one is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/format.h"

namespace unpacking {

struct ScanCandidate {
  Mode mode = Mode::kShortLZ;
  std::int32_t start = 0;
  std::int32_t tiles = 0;  // tiles that look like graphics from the start
  std::int32_t end = 0;    // last stream byte those tiles need, as insert measures it
  double score = 0;        // higher is better
  std::int32_t goodTiles = 0;  // of those, the ones that look like graphics and differ from the others
  float quality = 0;           // how much its tiles look like graphics and its stream like a compressor's, 0..1

  std::int32_t length() const { return end - start + 1; }
};

struct ScanOptions {
  std::vector<Mode> modes{Mode::kShortLZ, Mode::kLongLZ, Mode::kMaskGroups};
  std::size_t top = 100;  // 0: every candidate
  int threads = 0;        // 0: one per core
  // Called now and then with the share of the work done (0..1), from one
  // thread at a time, though not always the same one.
  std::function<void(double)> progress;
  // When set and true, the scan stops early and returns what it has.
  const std::atomic<bool>* cancel = nullptr;
};

std::vector<ScanCandidate> Scan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options = {});

// The reading of one start alone, as the scan first judges it: its tiles are
// those that look like graphics from `start` in `mode`, 0 when none do.
ScanCandidate ProbeStart(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start);

}  // namespace unpacking
