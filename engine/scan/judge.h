// When a reading stops: one judge for the readers of every mode, asked at
// each tile a reading finishes (in mode 3, each group), and the certainty of
// a repeat, which both readers price alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/format.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

// How sure the stream is to repeat what it just did (the same reference, the
// same group) after `repeats` repeats in a row: (n + kRepeatPrior) /
// (n + 1 + kRepeatPrior).
inline double RepeatCertainty(int repeats) { return (repeats + kRepeatPrior) / (repeats + 1.0 + kRepeatPrior); }

// The bits of what the stream does after `repeats` repeats in a row: the
// same again (-log2 RepeatCertainty) or something else. Tabled for runs as
// long as a pass has tokens, as the readers ask at every reference.
class RepeatCertaintyBits {
 public:
  static float Again(int repeats) { return repeats < kTabled ? Get().again_[repeats] : Bits(RepeatCertainty(repeats)); }
  static float Change(int repeats) {
    return repeats < kTabled ? Get().change_[repeats] : Bits(1 - RepeatCertainty(repeats));
  }

 private:
  static constexpr int kTabled = kFlagLZPassBytes;
  static float Bits(double p) { return static_cast<float>(-std::log2(p)); }
  static const RepeatCertaintyBits& Get() {
    static const RepeatCertaintyBits table;
    return table;
  }
  RepeatCertaintyBits() : again_(kTabled), change_(kTabled) {
    for (int n = 0; n < kTabled; ++n) {
      again_[static_cast<std::size_t>(n)] = Bits(RepeatCertainty(n));
      change_[static_cast<std::size_t>(n)] = Bits(1 - RepeatCertainty(n));
    }
  }
  std::vector<float> again_, change_;
};

class ReadingJudge {
 public:
  // Where the two readers differ, each for a reason of its mode:
  // - `fallFromZero`: mode 3 measures a fall from its best or from zero,
  //   whichever is higher. Its first groups already passed a first look
  //   (GroupTable's, with every group at its cheapest rule), so a reading
  //   that never rose above zero has nothing left to show and goes as soon
  //   as it loses the drop's bits. A flag-bit reading has had no such look
  //   past its first bytes, and is measured from its best alone.
  // - What giving up early does to the ends a reading found: a flag-bit
  //   reading that gives up early keeps none (it has shown nothing a
  //   stream would), a mode 3 reading keeps those it found: each group's
  //   tile is whole, so its ends before the fall stand. The readers do this
  //   themselves; GivesUpEarly only says when.
  // `allowance`: how much more a start where games put graphics may fall
  // (StartAllowance). `secondLook`: a reading priced with its picture's own
  // model, which has shown what it is: a stretch of hard art inside a long
  // picture may cost it more than kDropBits, so it may fall by a share of
  // its best as well (kSecondLookDropShare).
  ReadingJudge(float allowance, bool fallFromZero, bool secondLook = false)
      : allowance_(allowance), fallFromZero_(fallFromZero), secondLook_(secondLook) {}

  // At the reading's first look, after kEarlyBytes: whether it is below the
  // early floor.
  bool BelowEarlyFloor(float evidence) const { return evidence < kEarlyFloor - allowance_; }
  // Mode 3's first group alone: whether it is too bad to begin a stream.
  bool BelowFirstGroupFloor(float evidence) const { return evidence < kFirstGroupFloor - allowance_; }

  // Whether a reading with `evidence` after `bytes` bytes, that has shown
  // next to nothing so far and keeps falling, is given up.
  bool GivesUpEarly(float evidence, std::int64_t bytes) const {
    return best_ < kEarlyShownBits && bytes >= kEarlyBytes && BelowEarlyFloor(evidence);
  }

  // Takes the evidence at a finished tile; false once it has fallen far
  // below the reading's best (sooner while the best is weak).
  bool GoesOn(float evidence) {
    best_ = std::max(best_, evidence);
    const float from = fallFromZero_ ? std::max(best_, 0.0f) : best_;
    const float drop = best_ < kMinEvidence ? kWeakDropBits
                       : secondLook_       ? std::max(kDropBits, kSecondLookDropShare * best_)
                                           : kDropBits;
    return !(evidence < from - drop);
  }

  float Best() const { return best_; }

 private:
  float allowance_;
  bool fallFromZero_;
  bool secondLook_;
  float best_ = -std::numeric_limits<float>::infinity();
};

}  // namespace unpacking::scan
