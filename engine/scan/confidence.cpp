/*
 * Turns each candidate into the inputs of its mode's logistic curve, carrying the previous
 * candidate's end along to tell adjacency, then stores the curve's value on it.
 */
#include "engine/scan/confidence.h"

#include <algorithm>

#include "engine/scan/segment.h"

namespace unpacking::scan {

std::vector<ConfidenceInput> ConfidenceInputs(const std::uint8_t* rom, std::int32_t size,
                                              const std::vector<ScanCandidate>& candidates) {
  std::vector<ConfidenceInput> inputs;
  inputs.reserve(candidates.size());
  // A first candidate at 0 must not count as adjacent: -2 + 1 is -1, which is no start.
  std::int32_t previousEnd = -2;
  for (const ScanCandidate& c : candidates) {
    double raw = 0;
    if (c.mode == Mode::kMaskGroups) {
      std::int32_t p = c.start, groups = 0;
      for (; groups < c.tiles && p + 1 < size; ++groups) {
        raw += rom[p] == 0 && rom[p + 1] == 0;
        p += MaskGroupLength(rom[p], rom[p + 1]);
      }
      // Over the groups walked, fewer than the tiles where the ROM ends first: 3 raw of 12 give
      // 0.25, and no groups give 0.
      raw /= std::max(groups, 1);
    }
    inputs.push_back({c.evidence, c.length(), c.tiles, StartBits(rom, c.start), c.start == previousEnd + 1, raw});
    previousEnd = c.end;
  }
  return inputs;
}

void SetConfidence(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates) {
  const std::vector<ConfidenceInput> inputs = ConfidenceInputs(rom, size, candidates);
  for (std::size_t i = 0; i < candidates.size(); ++i) candidates[i].confidence = Confidence(candidates[i].mode, inputs[i]);
}

}  // namespace unpacking::scan
