// Readings: what a decode pass would read from a start, and how much
// evidence of a stream of graphics it gives at each tile it ends.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/format.h"
#include "engine/scan/background.h"
#include "engine/scan/fast_math.h"
#include "engine/scan/own_picture.h"
#include "engine/scan/tile_model.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

// A place a reading could end: after `tiles` whole tiles, whose data ends
// at `end` (as insert measures it), with `evidence` bits for the reading up
// to there. Where a stream ends is judged by a length score, the evidence
// plus a length credit for the bytes read (kMaskEndBitsPerByte,
// kEndBitsPerBackgroundBit): hard art inside a stream (which the picture
// model prices dearly) costs less than that a byte, garbage past the
// stream's end far more. A reading's ends come in order of tiles,
// end and score: only ends that raise the score are kept.
struct EndOption {
  std::int32_t tiles;
  std::int32_t end;
  float evidence;
  float score;
};

struct Reading {
  Mode mode;
  std::int32_t start;
  std::vector<EndOption> ends;  // empty: no evidence of graphics

  // Where the stream most likely ends.
  const EndOption& Best() const { return ends.back(); }
  float MostEvidence() const {
    float most = 0;
    for (const EndOption& e : ends) most = std::max(most, e.evidence);
    return most;
  }
};

// Two costs this far apart: the dearer adds less than 2^-24 to a mixture.
inline constexpr double kFarBits = 24.0;

// The bits of a token or group said by the stream's own model (`own`) or
// as the background says its bytes (`background`): a mixture, kOwnModelShare
// of the stream's unless said otherwise. A stretch the picture model prices
// badly (hard art, tiles written out again that the background's matches
// foresee) costs the reading at most a few bits a token, and never gains it
// any. (Inline: the readers ask at every tile and group, mostly with the
// default share, whose logarithms then fold.)
inline double Either(double own, double background, double ownShare = kOwnModelShare) {
  const float kOwn = static_cast<float>(ownShare), kBackground = static_cast<float>(1 - ownShare);
  // Far apart, the dearer one adds nothing that counts.
  if (own + kFarBits < background) return own - FastLog2(kOwn);
  if (background + kFarBits < own) return background - FastLog2(kBackground);
  // The cheaper one's power is 2^0 = 1 (FastExp2 gives exactly that).
  if (own <= background) return own - FastLog2(kOwn + kBackground * FastExp2(static_cast<float>(own - background)));
  return background - FastLog2(kOwn * FastExp2(static_cast<float>(background - own)) + kBackground);
}

// Where earlier readings of a stretch of the ROM passed a token boundary,
// in which flag state and with how much evidence, so that a later start
// whose reading joins one of them with less evidence is given up: from the
// meeting on, the two read the same tokens.
class Meetings {
 public:
  Meetings(std::int32_t from, std::int32_t to)
      : from_(from),
        slots_(static_cast<std::size_t>(to - from)),
        blockMost_(static_cast<std::size_t>(to - from) / kBlock + 1, 0.0f) {}
  // True when the reading that is at `pos` in `state` with `evidence` so
  // far is no better than one that passed here before; else records it.
  bool Dominated(std::int64_t pos, std::uint16_t state, float evidence) {
    if (pos < from_ || pos >= from_ + static_cast<std::int64_t>(slots_.size())) return false;
    const auto at = static_cast<std::size_t>(pos - from_);
    Slot& slot = slots_[at];
    if (slot.state == state) {
      if (evidence + kMeetMarginBits <= slot.evidence) return true;
      slot.evidence = std::max(slot.evidence, evidence);
    } else if (slot.state == 0) {
      slot = {state, evidence};
    } else {
      return false;
    }
    blockMost_[at / kBlock] = std::max(blockMost_[at / kBlock], slot.evidence);
    return false;
  }
  // The most evidence an earlier reading had within kMeetingLookBackBytes
  // before `pos` (0 when none had any): what the bytes before a start may
  // already have earned, had that reading been cut there.
  float MostBefore(std::int64_t pos) const {
    const std::int64_t first = std::max<std::int64_t>(from_, pos - kMeetingLookBackBytes) - from_;
    const std::int64_t last = std::min<std::int64_t>(pos - from_, static_cast<std::int64_t>(slots_.size()) - 1);
    float most = 0;
    for (std::int64_t p = first; p <= last;) {
      const auto at = static_cast<std::size_t>(p);
      if (at % kBlock == 0 && p + static_cast<std::int64_t>(kBlock) - 1 <= last) {
        most = std::max(most, blockMost_[at / kBlock]);
        p += static_cast<std::int64_t>(kBlock);
      } else {
        if (slots_[at].state != 0) most = std::max(most, slots_[at].evidence);
        ++p;
      }
    }
    return most;
  }

 private:
  struct Slot {
    std::uint16_t state = 0;  // 0: no reading passed
    float evidence = 0;
  };
  static constexpr std::size_t kBlock = 16;  // the slots one of blockMost_ covers
  std::int32_t from_;
  std::vector<Slot> slots_;
  std::vector<float> blockMost_;  // the most evidence recorded in each block of slots, at least 0
};

// One reading's way through Meetings. Readings meet as the segmentation
// weighs them: a reading's value is its evidence less what its start costs
// to say, and, once it is about to be given up, what the bytes before its
// start may have earned as the tail of an earlier reading cut there. A
// stream's reading read on past its end into the next stream, out of step
// and back in step a few groups or tokens later, carries the first
// stream's evidence; the next stream's own reading must not lose to it
// for that.
class Passage {
 public:
  Passage(Meetings* meetings, std::int32_t start, float startBits)
      : meetings_(meetings), start_(start), startBits_(startBits) {}
  bool Dominated(std::int64_t pos, std::uint16_t state, float evidence) {
    if (!meetings_ || !meetings_->Dominated(pos, state, evidence - startBits_ + lift_)) return false;
    if (lifted_) return true;
    lifted_ = true;
    lift_ = meetings_->MostBefore(start_);
    return lift_ <= 0 || meetings_->Dominated(pos, state, evidence - startBits_ + lift_);
  }

 private:
  Meetings* meetings_;
  std::int32_t start_;
  float startBits_;
  float lift_ = 0;
  bool lifted_ = false;
};

// Follows readings of modes 1 and 2. Holds the output of one pass, so one
// reader serves many starts in turn.
class FlagLZReader {
 public:
  FlagLZReader(const std::uint8_t* rom, std::int32_t size, const Background& background);
  // The reading from `start`; false when it shows no evidence of graphics.
  // With `ownPicture`, a second look at a start where games put graphics:
  // its tiles are priced by the fitted model or by a model learned from its
  // own tiles so far, whichever says less, and it is not given up early.
  bool Read(Mode mode, std::int32_t start, Reading& reading, Meetings* meetings, bool ownPicture = false);
  // The last stream byte the last Read looked at (one before its start when
  // it was given up there, at a meeting).
  std::int64_t LastByteRead() const { return lastByteRead_; }

 private:
  std::int64_t lastByteRead_ = 0;
  const std::uint8_t* rom_;
  std::int32_t size_;
  const Background& background_;
  std::vector<std::uint8_t> out_;
  std::vector<float> literalBits_;  // the picture bits of each tile's literals
  std::unique_ptr<TileHistory> history_;
  std::unique_ptr<OwnPicture> ownModel_;  // for second looks
};

// The fill rules a mode 3 compressor may follow, one for a whole stream:
// the group's most frequent byte, its first byte, its last byte, any byte of
// it (a compressor that picks by some rule of its own), or one constant byte
// (00, FF, or the picture's paper) with a raw group wherever the tile lacks
// it. Under every rule the masks say exactly where the fill byte stands.
enum FillRule : int { kMostFrequentFill, kFirstByteFill, kLastByteFill, kAnyFill, kConstantFill, kFillRules };
// The rules judged group by group, without knowing the stream (the
// constant's value is known only along a reading).
inline constexpr int kGroupRules = kConstantFill;

// A mode 3 group judged alone: its length, its tile, and what it costs
// under each rule that the group alone can be judged by (the choice of its
// fill, kGroupBreachBits or more for a breach of the rule).
struct Group {
  std::int32_t length = 0;
  bool raw = false;     // two zero masks and sixteen literals
  bool masked = true;   // no literal of a fill group equals its fill
  std::array<std::uint8_t, kTileBytes> tile{};
  std::array<float, kGroupRules> ruleBits{};
};
// A tile's pixels of shade 3 less those of shade 0, -64..64: what tells a
// picture on paper of shade 3 from one on paper of shade 0.
std::int8_t Darkness(const std::uint8_t* tile);

// Whether the `count` bytes at `bytes` (one at least) are one byte over and
// over, as padding and blank tiles are.
inline bool OneByte(const std::uint8_t* bytes, std::int64_t count) {
  return std::all_of(bytes + 1, bytes + count, [&](std::uint8_t b) { return b == bytes[0]; });
}
// Whether the mask group at p is FF FF FF: a solid tile of shade 3, and what
// FF padding reads as.
inline bool SolidFFGroup(const std::uint8_t* rom, std::int32_t size, std::int32_t p) {
  return p + 2 < size && rom[p] == 0xFF && rom[p + 1] == 0xFF && rom[p + 2] == 0xFF;
}
// The length of the group at p, or 0 when none fits the ROM there.
std::int32_t GroupLengthAt(const std::uint8_t* rom, std::int32_t size, std::int32_t p);
// The group at p; false when none fits the ROM there.
bool ReadGroup(const std::uint8_t* rom, std::int32_t size, std::int32_t p, Group& group);

// Mode 3 groups, judged once each: a group's tile does not depend on where
// its reading began, so what it costs under each rule is a property of its
// address; only the constant rule and repeats of recent tiles depend on the
// reading.
class GroupTable {
 public:
  GroupTable(const std::uint8_t* rom, std::int32_t size, const Background& background);
  // A table whose background comes later (UseBackground): its groups can
  // be judged alone before (JudgeGroups), their places only after.
  GroupTable(const std::uint8_t* rom, std::int32_t size);
  void UseBackground(const Background& background) { background_ = &background; }
  // Judges the groups that begin at from..to-1: JudgeGroups, then JudgePlaces.
  void Judge(std::int32_t from, std::int32_t to);
  // What of those groups their bytes alone tell (their tiles, lengths and
  // rules), and then what depends on their places in the background.
  void JudgeGroups(std::int32_t from, std::int32_t to);
  void JudgePlaces(std::int32_t from, std::int32_t to);
  // The reading from `start`, over groups already judged; false when it
  // shows no evidence of graphics or joins, through `meetings`, a reading
  // with more evidence. `history` is scratch space of the caller's thread.
  bool Read(std::int32_t start, Reading& reading, Meetings* meetings, TileHistory& history) const;
  // The reading from one start, judging its groups as it goes (the table
  // holds those alone).
  Reading ReadFrom(std::int32_t start);
  // The second look at a start where games put graphics, over groups
  // already judged (as FlagLZReader::Read with `ownPicture`).
  bool ReadOwn(std::int32_t start, Reading& reading, TileHistory& history) const;


 private:
  // Both judgements at p; false (and so recorded) when no group fits there.
  bool JudgeOne(std::int32_t p);
  bool JudgeGroup(std::int32_t p);
  // The judgements at p that depend on its place in the background, from
  // its tile's bits and its length.
  void JudgePlace(std::int32_t p, std::int32_t length);
  // The tile of the group at p (which must fit the ROM).
  void DecodeTile(std::int32_t p, std::uint8_t* tile) const;
  // Follows the reading from `start` into `reading` (whose space is reused).
  // With `own`, the second look: no first look, no early give-up, and each
  // tile priced by the better of the fitted model and `own`, which learns.
  void Follow(std::int32_t start, Meetings* meetings, bool* dominated, TileHistory& history, Reading& reading,
              OwnPicture* own = nullptr) const;

  const std::uint8_t* rom_;
  std::int32_t size_;
  const Background* background_;
  // A column of the table, a value per address, left unwritten until the
  // address is judged: each page of it is first touched by the thread that
  // judges its addresses, and a probe of one start touches a few.
  template <class T>
  using Column = std::unique_ptr<T[]>;
  template <class T>
  static Column<T> MakeColumn(std::int32_t size) {
    return Column<T>(new T[static_cast<std::size_t>(size)]);  // (not zeroed)
  }

  // Per address: the background's bits less the tile's and the margin
  // (-infinity: no group can begin there; the other columns but the
  // length, 0, are then not written), the group's length, and its cost
  // under each rule judged alone, in quarter bits.
  Column<float> evidence_;
  Column<float> tileBits_;  // the picture model's bits of the group's tile
  // The group's evidence as a reading counts it when its tile repeats none
  // before: the background less the margin and the mixture of the tile's
  // bits with the background's (Either); its tile's key (TileKey); whether
  // no literal of a fill group equals its fill.
  Column<float> plain_;
  Column<std::uint32_t> key_;
  Column<std::int8_t> darkness_;  // Darkness of the group's tile
  Column<std::uint8_t> masked_;
  Column<std::uint16_t> length_;
  Column<std::array<std::uint8_t, kGroupRules>> ruleCost_;
};

}  // namespace unpacking::scan
