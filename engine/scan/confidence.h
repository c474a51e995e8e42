// A candidate's confidence: the share of candidates with its evidence that
// are real streams, as measured on ground truth, in the form of a logistic
// curve per mode over the evidence's logarithm.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/format.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

inline double Confidence(Mode mode, double evidence) {
  const LogisticFit& fit = kConfidenceFit[ModeNumber(mode) - 1];
  const double x = std::log2(std::max(evidence, 1.0));
  return 1.0 / (1.0 + std::exp(-(fit.slope * x + fit.offset)));
}

}  // namespace unpacking::scan
