#include "engine/scan/segment.h"

#include <algorithm>
#include <limits>

#include "engine/scan/tuning.h"

namespace unpacking::scan {

// What it costs to say that a stream begins at `start` after ordinary
// bytes: less at a bank's first byte, and at an address aligned to 16 or
// 256 bytes right after padding (games align what they put after padding),
// where a picture that begins with blank tiles still begins, though its
// first bytes look like the padding.
float StartBits(const std::uint8_t* rom, std::int32_t start) {
  if (start % kBankBytes == 0) return kBankStartSegmentBits;
  const int alignment = start % 256 == 0 ? 2 : start % 16 == 0 ? 1 : 0;
  // How many bytes of one padding value (00 or FF) stand right before.
  const auto paddedBy = [&](std::int32_t most) {
    if (start < 1) return 0;
    const std::uint8_t pad = rom[start - 1];
    if (pad != 0x00 && pad != 0xFF) return 0;
    std::int32_t k = 1;
    while (k < most && k < start && rom[start - 1 - k] == pad) ++k;
    return k;
  };
  const std::int32_t padding = paddedBy(kPaddingBeforeStart);
  // Aligned: padding up to an alignment is as long as the alignment leaves,
  // so a few bytes of it tell.
  if (alignment > 0 && padding >= kPaddingBeforeAlignedStart) return kAlignedAfterPaddingSegmentBits[alignment - 1];
  // Unaligned: right after a longer padding, not inside it.
  if (padding >= kPaddingBeforeStart && rom[start] != rom[start - 1]) return kAfterPaddingSegmentBits;
  return alignment > 0 ? kAlignedSegmentBits : kSegmentBits;
}

std::vector<Segment> Segmentation(const std::uint8_t* rom, const std::vector<Reading>& readings, std::int32_t size) {
  // By start, so that the edges leaving each address are found in order.
  std::vector<const Reading*> order;
  order.reserve(readings.size());
  for (const Reading& r : readings)
    if (!r.ends.empty() && r.start >= 0 && r.start < size) order.push_back(&r);
  std::sort(order.begin(), order.end(), [](const Reading* a, const Reading* b) { return a->start < b->start; });

  // Two states per address i: bytes 0..i-1 segmented with byte i-1 ordinary
  // (0), or with byte i-1 the last of a stream (1), where the next stream
  // costs less to begin: streams are often stored back to back. best: the
  // most evidence; how: the edge that reached it (reading, end), or none
  // when byte i-1 is ordinary; from: the state the edge left.
  struct Edge {
    std::int32_t reading = -1;
    std::int32_t end = -1;
    std::int8_t from = 0;
  };
  constexpr double kNever = -std::numeric_limits<double>::infinity();
  std::vector<double> best[2] = {std::vector<double>(static_cast<std::size_t>(size) + 1, kNever),
                                 std::vector<double>(static_cast<std::size_t>(size) + 1, kNever)};
  std::vector<Edge> how(static_cast<std::size_t>(size) + 1);
  best[0][0] = 0;
  std::size_t next = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const double plain = best[0][at], afterStream = best[1][at];
    best[0][at + 1] = std::max({best[0][at + 1], plain, afterStream});
    if (next < order.size() && order[next]->start == i) {
      const double fromPlain = plain - StartBits(rom, i), fromStream = afterStream - kAdjacentSegmentBits;
      const double here = std::max(fromPlain, fromStream);
      const std::int8_t from = fromStream > fromPlain ? 1 : 0;
      for (; next < order.size() && order[next]->start == i; ++next) {
        const Reading& r = *order[next];
        for (std::size_t e = 0; e < r.ends.size(); ++e) {
          const auto after = static_cast<std::size_t>(r.ends[e].end) + 1;
          if (after > static_cast<std::size_t>(size)) continue;
          const double total = here + r.ends[e].evidence;
          if (total > best[1][after]) {
            best[1][after] = total;
            how[after] = {static_cast<std::int32_t>(next), static_cast<std::int32_t>(e), from};
          }
        }
      }
    }
  }
  std::vector<Segment> segments;
  int state = best[1][static_cast<std::size_t>(size)] > best[0][static_cast<std::size_t>(size)] ? 1 : 0;
  for (std::int32_t i = size; i > 0;) {
    const auto at = static_cast<std::size_t>(i);
    if (state == 0) {
      // Byte i-1 is ordinary: step back to whichever state reached here.
      --i;
      state = best[1][at - 1] > best[0][at - 1] ? 1 : 0;
      continue;
    }
    const Edge edge = how[at];
    const Reading* r = order[static_cast<std::size_t>(edge.reading)];
    segments.push_back({r, r->ends[static_cast<std::size_t>(edge.end)]});
    i = r->start;
    state = edge.from;
  }
  std::reverse(segments.begin(), segments.end());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::int32_t limit = k + 1 < segments.size() ? segments[k + 1].reading->start : size;
    for (const EndOption& e : segments[k].reading->ends)
      if (e.end < limit && e.score >= segments[k].end.score) segments[k].end = {e.tiles, e.end, segments[k].end.evidence, e.score};
  }
  return segments;
}

}  // namespace unpacking::scan
