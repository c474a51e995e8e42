// A candidate's confidence: the share of candidates like it that are real
// streams, as measured on ground truth, in the form of a logistic curve per
// mode over what it shows: how much evidence it has (its logarithm) and how
// dense that evidence is (bits a stream byte), how many tiles it draws,
// whether it starts where games put graphics (a bank's start, after
// padding; StartBits), whether it starts right where another candidate
// ends, and in mode 3 how many of its groups are raw. Long readings of garbage gather evidence slowly; streams of
// graphics gather it fast, and begin where something else ends.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include <vector>

#include "engine/format.h"
#include "engine/scan.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

inline constexpr int kConfidenceFeatures = 7;

struct ConfidenceInput {
  double evidence;
  std::int32_t length;      // stream bytes
  std::int32_t tiles;
  float startBits;          // StartBits of its start
  bool adjacent;            // it starts right after another candidate
  double rawShare;          // mode 3: the share of its groups that are raw (uncompressed tiles read as groups are all raw)
};

inline std::array<double, kConfidenceFeatures> ConfidenceFeatures(const ConfidenceInput& c) {
  return {1.0,
          std::log2(std::max(c.evidence, 1.0)),
          std::clamp(c.evidence / std::max(c.length, 1), -4.0, 16.0),
          std::log2(std::max(c.tiles, 1)),
          (kSegmentBits - c.startBits) / kSegmentBits,
          c.adjacent ? 1.0 : 0.0,
          c.rawShare};
}

inline double Confidence(Mode mode, const ConfidenceInput& c) {
  const std::array<double, kConfidenceFeatures> x = ConfidenceFeatures(c);
  const auto& w = kConfidenceFit[ModeNumber(mode) - 1];
  double z = 0;
  for (int k = 0; k < kConfidenceFeatures; ++k) z += w[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k)];
  return 1.0 / (1.0 + std::exp(-z));
}

// What the confidence of each of `candidates` (in address order) is judged
// by, and the confidence it gives.
std::vector<ConfidenceInput> ConfidenceInputs(const std::uint8_t* rom, std::int32_t size,
                                              const std::vector<ScanCandidate>& candidates);
void SetConfidence(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates);

}  // namespace unpacking::scan
