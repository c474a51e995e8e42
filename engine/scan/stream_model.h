// The prior over how compressors write a stream, as bits per token: broad,
// so that any compressor of the format is inside it (optimal, greedy with
// the nearest or farthest distance, lazy, short form only, long form only;
// mode 3's fill rules are reading.h's). Its shape (references at even
// distances, the short form where it fits) only makes such streams a little
// more likely than the others.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/format.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

class StreamModel {
 public:
  static const StreamModel& Get() {
    static const StreamModel model;
    return model;
  }

  float FlagBits(Mode mode, bool reference) const {
    const int m = mode == Mode::kLongLZ;
    return reference ? referenceFlag_[m] : literalFlag_[m];
  }

  // A token's flag bit as the reading learns it (kFlagPriorWeight): after
  // `literals` literals and `references` references in its context, the
  // bits of this one being a reference or a literal.
  float LearnedFlagBits(Mode mode, bool reference, int literals, int references) const {
    const int m = mode == Mode::kLongLZ;
    assert(literals >= 0 && references >= 0 && literals + references <= kFlagLZPassBytes);
    return logTotal_[static_cast<std::size_t>(literals + references)] -
           logCount_[m][reference][static_cast<std::size_t>(reference ? references : literals)];
  }

  // What the flag bits left in a stream's last flag byte say of an end
  // there: `left` bits, `flags` holding them at the top. A compressor pads
  // them with zeros (kPaddedEndShare of the time); a stream that goes on
  // has them zero only as often as that many literals come in a row.
  // (Asked at every tile a reading finishes: tabled by mode, bits left and
  // whether they are zero.)
  float EndBits(Mode mode, int left, std::uint8_t flags) const {
    assert(left >= 0 && left < kTokensPerFlagByte);
    return endBits_[mode == Mode::kLongLZ][left][flags == 0];
  }

  // A back-reference's bits, its flag bit aside: which distance, which count
  // and which form.
  float ReferenceBits(Mode mode, const Reference& ref) const {
    const FlagLZForm& form = FormOf(mode);
    const bool mode2 = mode == Mode::kLongLZ;
    const float distance = distance_[mode2][static_cast<std::size_t>(ref.distance)];
    const bool fitsShort = ref.count >= form.shortFirst && ref.count <= form.shortLast;
    const bool shortForm = ref.length == form.shortBytes;
    if (shortForm) return distance + shortForm_ + shortCount_[mode2];
    return distance + (fitsShort ? longForm_ : 0.0f) + longCount_[static_cast<std::size_t>(ref.count)];
  }


 private:
  StreamModel() {
    for (int m = 0; m < 2; ++m) {
      referenceFlag_[m] = static_cast<float>(-std::log2(kReferenceShare[m]));
      literalFlag_[m] = static_cast<float>(-std::log2(1 - kReferenceShare[m]));
      const FlagLZForm& form = m ? kLongLZForm : kShortLZForm;
      const int window = form.window;
      // Each distance's class share, spread over the distances of the class.
      const DistanceShares& shares = kDistanceShares[m];
      const auto named = [](int d) { return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32; };
      int multiples = 0, evens = 0, odds = 0;
      for (int d = 1; d <= window; ++d) {
        if (named(d)) continue;
        if (d % 16 == 0 && shares.multiplesOf16 > 0) ++multiples;
        else if (d % 2 == 0) ++evens;
        else ++odds;
      }
      distance_[m].assign(static_cast<std::size_t>(window) + 1, 0.0f);
      for (int d = 1; d <= window; ++d) {
        double p = 0;
        switch (d) {
          case 1: p = shares.d1; break;
          case 2: p = shares.d2; break;
          case 4: p = shares.d4; break;
          case 8: p = shares.d8; break;
          case 16: p = shares.d16; break;
          case 32: p = shares.d32; break;
          default:
            p = d % 16 == 0 && shares.multiplesOf16 > 0 ? shares.multiplesOf16 / multiples
                : d % 2 == 0                            ? shares.even / evens
                                                        : shares.odd / odds;
        }
        p = (1 - kUniformDistanceShare) * p + kUniformDistanceShare / window;
        distance_[m][static_cast<std::size_t>(d)] = static_cast<float>(-std::log2(p));
      }
      shortCount_[static_cast<std::size_t>(m)] = static_cast<float>(std::log2(form.shortLast - form.shortFirst + 1));
    }
    // log2 of the learned counts: each kind's prior share of
    // kFlagPriorWeight tokens plus the tokens seen (at most one a byte of
    // a pass).
    logTotal_.resize(kFlagLZPassBytes + 1);
    for (int n = 0; n <= kFlagLZPassBytes; ++n) logTotal_[static_cast<std::size_t>(n)] = static_cast<float>(std::log2(kFlagPriorWeight + n));
    for (int m = 0; m < 2; ++m)
      for (int r = 0; r < 2; ++r) {
        const double prior = kFlagPriorWeight * (r ? kReferenceShare[m] : 1 - kReferenceShare[m]);
        logCount_[m][r].resize(kFlagLZPassBytes + 1);
        for (int n = 0; n <= kFlagLZPassBytes; ++n)
          logCount_[m][r][static_cast<std::size_t>(n)] = static_cast<float>(std::log2(prior + n));
      }
    for (int m = 0; m < 2; ++m)
      for (int left = 1; left < kTokensPerFlagByte; ++left) {
        const double literals = std::pow(1.0 - kReferenceShare[m], left);
        endBits_[m][left][1] = static_cast<float>(std::log2(kPaddedEndShare / literals));
        endBits_[m][left][0] = static_cast<float>(std::log2((1 - kPaddedEndShare) / (1 - literals)));
      }
    shortForm_ = static_cast<float>(-std::log2(kShortFormShare));
    longForm_ = static_cast<float>(-std::log2(1 - kShortFormShare));
    // Counts of the long form: 1/count, normalised over 1..256.
    double harmonic = 0;
    for (int c = 1; c <= kLongestCount; ++c) harmonic += 1.0 / c;
    for (int c = 1; c <= kLongestCount; ++c)
      longCount_[static_cast<std::size_t>(c)] = static_cast<float>(std::log2(c * harmonic));
  }

  float referenceFlag_[2], literalFlag_[2];
  float endBits_[2][kTokensPerFlagByte][2] = {};  // by mode, bits left, whether they are zero
  std::vector<float> logTotal_;         // by tokens seen in the context
  std::vector<float> logCount_[2][2];   // by mode, kind: by tokens of the kind seen
  std::vector<float> distance_[2];  // bits of each distance, 1..window
  std::array<float, 2> shortCount_;
  float shortForm_, longForm_;
  std::array<float, kLongestCount + 1> longCount_{};
};

}  // namespace unpacking::scan
