// The scanner on ground-truth ROMs (groundtruth/ground_truth.h): every compressor
// style and art kind, back-to-back streams, the start and the end of a
// picture, and a floor under its figures on a ROM it was not tuned on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <random>

#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/scan.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/scan_measure.h"

namespace unpacking {
namespace {

std::vector<ScanCandidate> ScanAll(const ByteVector& rom) {
  ScanOptions options;
  options.top = 0;
  return Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
}

const ScanCandidate* At(const std::vector<ScanCandidate>& found, Mode mode, std::int32_t start) {
  for (const ScanCandidate& c : found)
    if (c.mode == mode && c.start == start) return &c;
  return nullptr;
}

// Random filler, as the tests of single streams put around them.
ByteVector Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  ByteVector bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// No compressor is assumed: ROMs whose streams all come from one style are
// searched as well as any other.
TEST(ScanTruthTest, EveryCompressorStyleIsFound) {
  for (int s = 0; s < static_cast<int>(truth::Style::kStyleCount); ++s) {
    truth::RomRecipe recipe;
    recipe.size = 1 << 20;
    recipe.streams = 16;
    recipe.seed = 500 + static_cast<std::uint32_t>(s);
    recipe.styles = {static_cast<truth::Style>(s)};
    const truth::Rom rom = truth::MakeRom(recipe);
    const std::vector<ScanCandidate> found = ScanAll(rom.bytes);
    int exact = 0;
    for (const truth::Stream& stream : rom.streams) exact += At(found, stream.mode, stream.start) != nullptr;
    EXPECT_GE(exact * 2, static_cast<int>(rom.streams.size()))
        << truth::StyleName(static_cast<truth::Style>(s)) << ": " << exact << " of " << rom.streams.size();
  }
}

// Every art kind in every mode, alone amid random bytes: the most confident
// candidate is the stream at its first byte.
TEST(ScanTruthTest, EveryArtKindInEveryModeIsFoundAlone) {
  for (int a = 0; a < static_cast<int>(truth::Art::kArtCount); ++a)
    for (Mode mode : kAllModes) {
      const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), 120, 70 + static_cast<std::uint32_t>(a));
      const ByteVector stream = Encode(art, mode).stream;
      ByteVector rom = Noise(0x2000, 1);
      rom.insert(rom.end(), stream.begin(), stream.end());
      const ByteVector after = Noise(0x2000, 2);
      rom.insert(rom.end(), after.begin(), after.end());
      const std::vector<ScanCandidate> found = ScanAll(rom);
      ASSERT_FALSE(found.empty()) << truth::ArtName(static_cast<truth::Art>(a)) << " mode " << ModeNumber(mode);
      EXPECT_EQ(found[0].start, 0x2000) << truth::ArtName(static_cast<truth::Art>(a)) << " mode " << ModeNumber(mode);
      EXPECT_EQ(found[0].mode, mode);
    }
}

// A stream right after another is its own candidate, and the one before it
// ends before it.
TEST(ScanTruthTest, BackToBackStreamsAreNotSwallowed) {
  const ByteVector first = truth::Compress(truth::MakeArt(truth::Art::kSprites, 96, 5), Mode::kShortLZ,
                                           truth::Style::kGreedyNearest);
  const ByteVector second = Encode(truth::MakeArt(truth::Art::kFont, 128, 6), Mode::kLongLZ).stream;
  ByteVector rom = Noise(0x1000, 3);
  rom.insert(rom.end(), first.begin(), first.end());
  const auto secondAt = static_cast<std::int32_t>(rom.size());
  rom.insert(rom.end(), second.begin(), second.end());
  const ByteVector after = Noise(0x1000, 4);
  rom.insert(rom.end(), after.begin(), after.end());
  const std::vector<ScanCandidate> found = ScanAll(rom);
  const ScanCandidate* a = At(found, Mode::kShortLZ, 0x1000);
  const ScanCandidate* b = At(found, Mode::kLongLZ, secondAt);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(a->end, secondAt);
  EXPECT_GE(b->tiles, 128);
}

// A mode 3 picture on white paper that begins with a row of blank tiles is
// found from its first byte, though those tiles read like FF padding.
TEST(ScanTruthTest, LeadingBlankTilesBelongToTheirPicture) {
  ByteVector art = truth::MakeArt(truth::Art::kFont, 80, 8);
  if (std::count(art.begin(), art.end(), 0x00) > std::count(art.begin(), art.end(), 0xFF))
    for (std::uint8_t& b : art) b = static_cast<std::uint8_t>(~b);  // white paper
  art.insert(art.begin(), 16 * 16, 0xFF);
  const ByteVector stream = Encode(art, Mode::kMaskGroups).stream;
  ByteVector rom = Noise(0x1000, 9);
  rom.insert(rom.end(), stream.begin(), stream.end());
  const ByteVector after = Noise(0x1000, 10);
  rom.insert(rom.end(), after.begin(), after.end());
  const std::vector<ScanCandidate> found = ScanAll(rom);
  const ScanCandidate* c = At(found, Mode::kMaskGroups, 0x1000);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->tiles, 96);
}

// The figures the benchmark reports, on a ROM whose seed no constant was
// tuned on, kept above a floor: a guard against losing them.
TEST(ScanTruthTest, FindsMostStreamsOfAnUnseenRom) {
  truth::RomRecipe recipe;
  recipe.size = 1 << 20;
  recipe.streams = 32;
  recipe.seed = 77;
  const truth::Rom rom = truth::MakeRom(recipe);
  const truth::ScanFigures f = truth::MeasureScan(rom);
  EXPECT_GE(f.exactInTop * 10, f.streams * 6) << f.Summary();
  EXPECT_LE(f.falseInTop, f.streams) << f.Summary();
}

// What insert relies on: the end of a candidate is the exact end of its
// tiles' data.
TEST(ScanTruthTest, EndsAreTheExactEndsOfTheirTiles) {
  truth::RomRecipe recipe;
  recipe.size = 1 << 18;
  recipe.streams = 10;
  recipe.seed = 78;
  const truth::Rom rom = truth::MakeRom(recipe);
  auto workspace = std::make_unique<Workspace>();
  std::copy(rom.bytes.begin(), rom.bytes.end(), workspace->RomArea());
  for (const ScanCandidate& c : ScanAll(rom.bytes))
    ASSERT_EQ(ExactStreamEnd(*workspace, c.mode, c.start, c.tiles * kTileBytes), c.end);
}

}  // namespace
}  // namespace unpacking

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
