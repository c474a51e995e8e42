#include "engine/scan/segment.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/scan/tuning.h"

namespace unpacking::scan {

// What it costs to say that a stream begins at `start` after ordinary
// bytes: less at a bank's first byte, and at an address aligned to 16 or
// 256 bytes right after padding (games align what they put after padding),
// where a picture that begins with blank tiles still begins, though its
// first bytes look like the padding.
float StartBits(const std::uint8_t* rom, std::int32_t start) {
  const int alignment = Alignment(start);
  if (alignment == 3) return kBankStartSegmentBits;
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
  // costs less to begin: streams are often stored back to back. Ordinary
  // bytes add nothing, so state 0 at i holds the most of state 1 at any
  // address before i (or 0), and state 1 is reached only where a reading
  // can end: the addresses after its ends, the points, are all the
  // segmentation looks at. best: state 1's most evidence at each point;
  // how: the edge that reached it (reading, end, and the state it left).
  struct Edge {
    std::int32_t reading = -1;
    std::int32_t end = -1;
    std::int8_t from = 0;
  };
  constexpr double kNever = -std::numeric_limits<double>::infinity();
  // The points in address order, and each address's first point at or
  // after it: marked, then counted, in one walk of the ROM (a ROM that
  // reads as streams throughout has an end at nearly every byte).
  std::vector<std::int32_t> firstPoint(static_cast<std::size_t>(size) + 2, 0);
  for (const Reading* r : order)
    for (const EndOption& e : r->ends)
      if (e.end < size) firstPoint[static_cast<std::size_t>(e.end) + 1] = 1;
  std::vector<std::int32_t> points;
  for (std::int32_t a = 0; a <= size; ++a) {
    const bool marked = firstPoint[static_cast<std::size_t>(a)] != 0;
    firstPoint[static_cast<std::size_t>(a)] = static_cast<std::int32_t>(points.size());
    if (marked) points.push_back(a);
  }
  firstPoint[static_cast<std::size_t>(size) + 1] = static_cast<std::int32_t>(points.size());
  const auto pointAt = [&](std::int32_t address) { return static_cast<std::size_t>(firstPoint[static_cast<std::size_t>(address)]); };
  std::vector<double> best(points.size(), kNever);
  std::vector<Edge> how(points.size());
  double plain = 0;    // state 0 at the start under way
  std::size_t passed = 0;  // points before it
  for (std::size_t next = 0; next < order.size();) {
    const std::int32_t i = order[next]->start;
    for (; passed < points.size() && points[passed] < i; ++passed) plain = std::max(plain, best[passed]);
    const double afterStream = passed < points.size() && points[passed] == i ? best[passed] : kNever;
    const double fromPlain = plain - StartBits(rom, i), fromStream = afterStream - kAdjacentSegmentBits;
    const double here = std::max(fromPlain, fromStream);
    const std::int8_t from = fromStream > fromPlain ? 1 : 0;
    for (; next < order.size() && order[next]->start == i; ++next) {
      const Reading& r = *order[next];
      for (std::size_t e = 0; e < r.ends.size(); ++e) {
        if (r.ends[e].end >= size) continue;
        const std::size_t after = pointAt(r.ends[e].end + 1);
        const double total = here + r.ends[e].evidence - (CrossesBank(r.start, r.ends[e].end) ? kBankCrossBits : 0.0);
        if (total > best[after]) {
          best[after] = total;
          how[after] = {static_cast<std::int32_t>(next), static_cast<std::int32_t>(e), from};
        }
      }
    }
  }
  // State 0 at each point: the most of state 1 before it.
  std::vector<double> ordinary(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) ordinary[k] = k == 0 ? 0.0 : std::max(ordinary[k - 1], best[k - 1]);
  std::vector<Segment> segments;
  // From the ROM's end back: in state 0 at an address, over ordinary bytes
  // to the last point before it where state 1 beats state 0; in state 1 at
  // a point, back along the edge that reached it. `point`: in
  // state 1, the point; in state 0, the count of points before the address.
  std::size_t point = points.size();
  bool inStream = point > 0 && points[point - 1] == size && best[point - 1] > ordinary[point - 1];
  if (inStream) --point;
  else if (point > 0 && points[point - 1] == size) --point;
  for (;;) {
    if (!inStream) {
      while (point > 0 && !(best[point - 1] > ordinary[point - 1])) --point;
      if (point == 0) break;
      --point;
    }
    const Edge edge = how[point];
    const Reading* r = order[static_cast<std::size_t>(edge.reading)];
    segments.push_back({r, r->ends[static_cast<std::size_t>(edge.end)]});
    inStream = edge.from == 1;
    point = pointAt(r->start);
    assert(!inStream || (point < points.size() && points[point] == r->start));
  }
  std::reverse(segments.begin(), segments.end());
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::int32_t limit = k + 1 < segments.size() ? segments[k + 1].reading->start : size;
    const std::int32_t start = segments[k].reading->start;
    const bool crosses = CrossesBank(start, segments[k].end.end);
    for (const EndOption& e : segments[k].reading->ends)
      if (e.end < limit && e.score >= segments[k].end.score && (crosses || !CrossesBank(start, e.end)))
        segments[k].end = {e.tiles, e.end, segments[k].end.evidence, e.score};
  }
  return segments;
}

}  // namespace unpacking::scan
