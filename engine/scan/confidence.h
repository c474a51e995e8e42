// A candidate's confidence: the share of candidates like it that are real
// streams, as measured on ground truth, in the form of a logistic curve per
// mode over two features: how much evidence it has (its logarithm) and how
// dense that evidence is (bits a stream byte). Long readings of garbage
// gather evidence slowly; streams of graphics gather it fast.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/format.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

inline constexpr int kConfidenceFeatures = 3;

inline std::array<double, kConfidenceFeatures> ConfidenceFeatures(double evidence, std::int32_t length) {
  return {1.0, std::log2(std::max(evidence, 1.0)), std::clamp(evidence / std::max(length, 1), -4.0, 16.0)};
}

inline double Confidence(Mode mode, double evidence, std::int32_t length) {
  const std::array<double, kConfidenceFeatures> x = ConfidenceFeatures(evidence, length);
  const auto& w = kConfidenceFit[ModeNumber(mode) - 1];
  double z = 0;
  for (int k = 0; k < kConfidenceFeatures; ++k) z += w[static_cast<std::size_t>(k)] * x[static_cast<std::size_t>(k)];
  return 1.0 / (1.0 + std::exp(-z));
}

}  // namespace unpacking::scan
