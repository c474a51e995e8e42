#include "engine/scan/segment.h"

#include <algorithm>

#include "engine/scan/tuning.h"

namespace unpacking::scan {

std::vector<Segment> Segmentation(const std::vector<Reading>& readings, std::int32_t size) {
  // By start, so that the edges leaving each address are found in order.
  std::vector<const Reading*> order;
  order.reserve(readings.size());
  for (const Reading& r : readings)
    if (!r.ends.empty() && r.start >= 0 && r.start < size) order.push_back(&r);
  std::sort(order.begin(), order.end(), [](const Reading* a, const Reading* b) { return a->start < b->start; });

  // best[i]: the most evidence of a segmentation of bytes 0..i-1; how[i]:
  // the edge that reached it (reading, end), or none when byte i-1 is
  // ordinary.
  struct Edge {
    std::int32_t reading = -1;
    std::int32_t end = -1;
  };
  std::vector<double> best(static_cast<std::size_t>(size) + 1, 0.0);
  std::vector<Edge> how(static_cast<std::size_t>(size) + 1);
  std::size_t next = 0;
  for (std::int32_t i = 0; i < size; ++i) {
    const double here = best[static_cast<std::size_t>(i)];
    if (here > best[static_cast<std::size_t>(i) + 1]) {
      best[static_cast<std::size_t>(i) + 1] = here;
      how[static_cast<std::size_t>(i) + 1] = {};
    }
    for (; next < order.size() && order[next]->start == i; ++next) {
      const Reading& r = *order[next];
      for (std::size_t e = 0; e < r.ends.size(); ++e) {
        const std::int32_t after = r.ends[e].end + 1;
        if (after > size) continue;
        const double total = here + r.ends[e].evidence - (i % kBankBytes == 0 ? kBankStartSegmentBits : kSegmentBits);
        if (total > best[static_cast<std::size_t>(after)]) {
          best[static_cast<std::size_t>(after)] = total;
          how[static_cast<std::size_t>(after)] = {static_cast<std::int32_t>(next), static_cast<std::int32_t>(e)};
        }
      }
    }
  }
  std::vector<Segment> segments;
  for (std::int32_t i = size; i > 0;) {
    const Edge edge = how[static_cast<std::size_t>(i)];
    if (edge.reading < 0) {
      --i;
      continue;
    }
    const Reading* r = order[static_cast<std::size_t>(edge.reading)];
    segments.push_back({r, r->ends[static_cast<std::size_t>(edge.end)]});
    i = r->start;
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
