#include "core/candidates.h"

#include <algorithm>

#include "core/label.h"

namespace unpacking {

std::vector<ScanCandidate> ShownCandidates(const std::vector<ScanCandidate>& candidates, const CandidateFilter& filter) {
  std::vector<ScanCandidate> shown;
  for (const ScanCandidate& c : candidates) {
    if (filter.mode != 0 && ModeNumber(c.mode) != filter.mode) continue;
    if (!filter.all && c.confidence < kConfidentAbove) continue;
    shown.push_back(c);
  }
  if (filter.order == CandidateOrder::kByAddress)
    std::stable_sort(shown.begin(), shown.end(), [](const ScanCandidate& a, const ScanCandidate& b) {
      return a.start != b.start ? a.start < b.start : ModeNumber(a.mode) < ModeNumber(b.mode);
    });
  return shown;
}

std::string CandidateFileName(const ScanCandidate& c) {
  return AddressText(c.start) + "-m" + std::to_string(ModeNumber(c.mode)) + "-" + std::to_string(c.tiles) + ".png";
}

}  // namespace unpacking
