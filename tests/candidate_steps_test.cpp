// The user's steps over a candidate: its start and end moved to the next
// plausible ones, split in two where a stream begins, two joined, and the
// same steps over what the view shows.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "core/candidate_steps.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "groundtruth/ground_truth.h"

namespace unpacking {
namespace {

ByteVector Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  ByteVector bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// Noise, two mode 3 pictures back to back at 0x1000 (glyphs, then gradients),
// noise, a mode 2 picture at `lzAt`, noise.
struct TwoPictures {
  ByteVector rom;
  std::int32_t second = 0, secondEnd = 0, lzAt = 0, lzEnd = 0;
};
TwoPictures MakeRom() {
  TwoPictures t;
  t.rom = Noise(0x1000, 1);
  const ByteVector a = Encode(truth::SyntheticArt(64, 2, truth::ArtKind::kGlyphs), Mode::kMaskGroups).stream;
  const ByteVector b = Encode(truth::SyntheticArt(32, 3, truth::ArtKind::kGradient), Mode::kMaskGroups).stream;
  t.rom.insert(t.rom.end(), a.begin(), a.end());
  t.second = static_cast<std::int32_t>(t.rom.size());
  t.rom.insert(t.rom.end(), b.begin(), b.end());
  t.secondEnd = static_cast<std::int32_t>(t.rom.size()) - 1;
  const ByteVector gap = Noise(0x800, 4);
  t.rom.insert(t.rom.end(), gap.begin(), gap.end());
  const ByteVector lz = Encode(truth::SyntheticArt(48, 5, truth::ArtKind::kShapes), Mode::kLongLZ).stream;
  t.lzAt = static_cast<std::int32_t>(t.rom.size());
  t.rom.insert(t.rom.end(), lz.begin(), lz.end());
  t.lzEnd = static_cast<std::int32_t>(t.rom.size()) - 1;
  const ByteVector after = Noise(0x800, 6);
  t.rom.insert(t.rom.end(), after.begin(), after.end());
  return t;
}

ScanCandidate Candidate(Mode mode, std::int32_t start, std::int32_t tiles, std::int32_t end) {
  ScanCandidate c;
  c.mode = mode;
  c.start = start;
  c.tiles = tiles;
  c.end = end;
  c.confidence = 0.9;
  return c;
}

class CandidateStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_ = MakeRom();
    probe_ = std::make_unique<StartProbe>(t_.rom.data(), Size());
    workspace_ = std::make_unique<Workspace>();
    std::copy(t_.rom.begin(), t_.rom.end(), workspace_->RomArea());
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(t_.rom.size()); }
  CandidateEditResult Edit(std::vector<ScanCandidate>& list, const ScanCandidate& c, CandidateEdit edit) {
    return EditCandidate(*probe_, t_.rom.data(), Size(), list, c, edit);
  }
  // What insert measures as the end of the candidate's tiles.
  std::int64_t InsertEnd(const ScanCandidate& c) const {
    return ExactStreamEnd(*workspace_, c.mode, c.start, c.tiles * kTileBytes);
  }

  TwoPictures t_;
  std::unique_ptr<StartProbe> probe_;
  std::unique_ptr<Workspace> workspace_;
};

// Each step goes one tile (mode 3) or one token boundary at a tile's end
// (mode 2), and back again; every end is insert's end of those tiles.
TEST_F(CandidateStepsTest, StepsGoOneTileAndBack) {
  const ScanCandidate whole = Candidate(Mode::kMaskGroups, 0x1000, 96, t_.secondEnd);
  ASSERT_EQ(InsertEnd(whole), t_.secondEnd);
  std::vector<ScanCandidate> list{whole};
  struct Step {
    CandidateEdit there, back;
    int tiles;  // tiles after the step there
  };
  for (const Step& s : {Step{CandidateEdit::kStartOn, CandidateEdit::kStartBack, 95},
                        Step{CandidateEdit::kEndBack, CandidateEdit::kEndOn, 95}}) {
    const CandidateEditResult there = Edit(list, list[0], s.there);
    ASSERT_TRUE(there.done) << there.refusal;
    EXPECT_EQ(there.changed.tiles, s.tiles);
    EXPECT_EQ(InsertEnd(there.changed), there.changed.end);
    EXPECT_EQ(list[0].start, there.changed.start) << "the list holds the change";
    const CandidateEditResult back = Edit(list, list[0], s.back);
    ASSERT_TRUE(back.done) << back.refusal;
    EXPECT_EQ(back.changed.start, whole.start);
    EXPECT_EQ(back.changed.tiles, whole.tiles);
    EXPECT_EQ(back.changed.end, whole.end);
  }
  // Mode 2: the ends stepped through are token boundaries at tile ends.
  std::vector<ScanCandidate> lz{Candidate(Mode::kLongLZ, t_.lzAt, 48, t_.lzEnd)};
  ASSERT_EQ(InsertEnd(lz[0]), t_.lzEnd);
  for (int k = 0; k < 5; ++k) {
    const CandidateEditResult r = Edit(lz, lz[0], CandidateEdit::kEndBack);
    ASSERT_TRUE(r.done) << r.refusal;
    EXPECT_LT(r.changed.tiles, 48);
    EXPECT_EQ(InsertEnd(r.changed), r.changed.end);
  }
  // A start before the stream's own is no plausible start of it: stepping
  // back from the true start finds none in the noise, or one elsewhere.
  const CandidateEditResult on = Edit(lz, lz[0], CandidateEdit::kStartOn);
  if (on.done) {
    EXPECT_GT(on.changed.start, t_.lzAt);
  }
}

// A candidate that swallowed its neighbour is cut where the neighbour
// begins, and the two join again into what it was.
TEST_F(CandidateStepsTest, SplitWhereTheNextPictureBeginsAndJoinAgain) {
  std::vector<ScanCandidate> list{Candidate(Mode::kMaskGroups, 0x1000, 96, t_.secondEnd),
                                  Candidate(Mode::kLongLZ, t_.lzAt, 48, t_.lzEnd)};
  // The user steps the end back to the first picture's last tile.
  for (int k = 0; k < 32; ++k) ASSERT_TRUE(Edit(list, list[0], CandidateEdit::kEndBack).done);
  EXPECT_EQ(list[0].end, t_.second - 1);
  const CandidateEditResult split = Edit(list, list[0], CandidateEdit::kSplit);
  ASSERT_TRUE(split.done) << split.refusal;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].mode, Mode::kMaskGroups);
  EXPECT_EQ(list[1].start, t_.second);
  EXPECT_GE(list[1].tiles, 30);
  const std::int32_t restEnd = list[1].end;
  const CandidateEditResult joined = Edit(list, list[0], CandidateEdit::kJoin);
  ASSERT_TRUE(joined.done) << joined.refusal;
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].start, 0x1000);
  EXPECT_EQ(list[0].end, restEnd);
  EXPECT_EQ(InsertEnd(list[0]), list[0].end);
  EXPECT_GE(list[0].tiles, 94);
}

// Where a step cannot go, it says why and changes nothing.
TEST_F(CandidateStepsTest, StepsThatCannotGoSaySo) {
  const ScanCandidate one = Candidate(Mode::kMaskGroups, 0x1000, 1, 0);
  const std::vector<TileEnd> ends = TileEnds(t_.rom.data(), Size(), Mode::kMaskGroups, 0x1000);
  ASSERT_FALSE(ends.empty());
  std::vector<ScanCandidate> list{Candidate(Mode::kMaskGroups, 0x1000, 1, ends[0].end)};
  const ScanCandidate before = list[0];
  for (CandidateEdit edit : {CandidateEdit::kEndBack, CandidateEdit::kStartOn, CandidateEdit::kJoin}) {
    const CandidateEditResult r = Edit(list, list[0], edit);
    EXPECT_FALSE(r.done);
    EXPECT_FALSE(r.refusal.empty());
    EXPECT_EQ(list[0].end, before.end);
    EXPECT_EQ(list[0].tiles, before.tiles);
  }
  // Nothing follows the ROM's last byte; a candidate not in the list is not edited.
  std::vector<ScanCandidate> last{Candidate(Mode::kLongLZ, t_.lzAt, 48, Size() - 1)};
  EXPECT_FALSE(Edit(last, last[0], CandidateEdit::kSplit).done);
  std::vector<ScanCandidate> empty;
  EXPECT_FALSE(Edit(empty, one, CandidateEdit::kEndOn).done);
}

// The view's steps: from the address and the mark, the same moves.
TEST_F(CandidateStepsTest, TheViewStepsItsStartAndMark) {
  const CandidateEditResult end = StepView(*probe_, t_.rom.data(), Size(), Mode::kMaskGroups, 0x1000, 63,
                                           CandidateEdit::kEndOn);
  ASSERT_TRUE(end.done) << end.refusal;
  EXPECT_EQ(end.changed.tiles, 65);
  const CandidateEditResult start = StepView(*probe_, t_.rom.data(), Size(), Mode::kMaskGroups, 0x1000, 63,
                                             CandidateEdit::kStartOn);
  ASSERT_TRUE(start.done) << start.refusal;
  EXPECT_GT(start.changed.start, 0x1000);
  EXPECT_EQ(start.changed.tiles, 63) << "the marked tiles' end stays";
  EXPECT_FALSE(StepView(*probe_, t_.rom.data(), Size(), Mode::kMaskGroups, 0x1000, 63, CandidateEdit::kSplit).done);
}

}  // namespace
}  // namespace unpacking
