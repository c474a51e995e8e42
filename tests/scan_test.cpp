// The scanner: what it reports is consistent with insert's measure, its
// options do what they say, and a stream amid filler is found at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>

#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/scan.h"
#include "tests/synthetic_rom.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

// Zero filler with a mode 2 stream of 64 tiles at 0x1000.
ByteVector StreamInZeros(std::int32_t* end) {
  ByteVector rom(0x1000, 0x00);
  const ByteVector stream = Encode(testing::SyntheticArt(64, 22), Mode::kLongLZ).stream;
  rom.insert(rom.end(), stream.begin(), stream.end());
  *end = static_cast<std::int32_t>(rom.size()) - 1;
  rom.resize(rom.size() + 0x1000, 0x00);
  return rom;
}

TEST(ScanTest, FindsAStreamAtItsFirstByte) {
  std::int32_t end = 0;
  const ByteVector rom = StreamInZeros(&end);
  ScanOptions options;
  options.modes = {Mode::kLongLZ};
  const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].start, 0x1000);
  EXPECT_EQ(found[0].mode, Mode::kLongLZ);
  EXPECT_LE(found[0].end, end) << "the reported data never reaches past the stream";
}

// Every kind of picture (glyphs, shaded shapes, dithered gradients, fine
// patterns), in every mode, from the optimal and the greedy parse, amid
// random bytes: the best candidate is the stream at its first byte. (Over
// many such pictures a few percent start a byte or a group off, or rank
// below a misreading; the benchmark measures that. These ones do not.)
TEST(ScanTest, FindsEveryKindOfPictureInEveryMode) {
  std::mt19937 rng(49);
  for (const testing::ArtKind kind : {testing::ArtKind::kGlyphs, testing::ArtKind::kShapes,
                                      testing::ArtKind::kGradient, testing::ArtKind::kPattern})
    for (Mode mode : kAllModes)
      for (const bool greedy : {false, true}) {
        if (greedy && mode == Mode::kMaskGroups) continue;  // one parse only
        const ByteVector art = testing::SyntheticArt(160, 80 + static_cast<std::uint32_t>(kind), kind);
        const ByteVector stream = greedy ? testing::GreedyEncodeFlagLZ(art, mode) : Encode(art, mode).stream;
        ByteVector rom(0x2000);
        for (std::uint8_t& b : rom) b = static_cast<std::uint8_t>(rng());
        rom.insert(rom.end(), stream.begin(), stream.end());
        for (int i = 0; i < 0x2000; ++i) rom.push_back(static_cast<std::uint8_t>(rng()));
        ScanOptions options;
        options.modes = {mode};
        options.top = 1;
        const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].start, 0x2000) << "kind " << static_cast<int>(kind) << " mode " << ModeNumber(mode) << " greedy "
                                          << greedy;
      }
}

// A picture on white paper that begins with blank white tiles reads like a
// run of FF filler before a picture: both starts are reported, one after
// the other.
TEST(ScanTest, BlankTilesInThePapersColourGiveTwoStarts) {
  ByteVector drawn = testing::SyntheticArt(64, 7, testing::ArtKind::kGlyphs);
  if (std::count(drawn.begin(), drawn.end(), 0x00) > std::count(drawn.begin(), drawn.end(), 0xFF))
    for (std::uint8_t& b : drawn) b = static_cast<std::uint8_t>(~b);  // white paper
  drawn.insert(drawn.begin(), 20 * 16, 0xFF);
  const ByteVector stream = Encode(drawn, Mode::kMaskGroups).stream;
  std::mt19937 rng(3);
  ByteVector rom(0x1000);
  for (std::uint8_t& b : rom) b = static_cast<std::uint8_t>(rng() | 1);  // never FF FF FF
  rom.insert(rom.end(), stream.begin(), stream.end());
  rom.resize(rom.size() + 0x1000, 0x00);
  ScanOptions options;
  options.modes = {Mode::kMaskGroups};
  const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
  ASSERT_GE(found.size(), 2u);
  // 20 blank groups of three bytes each come first.
  EXPECT_EQ(found[0].start, 0x1000 + 20 * 3);
  EXPECT_EQ(found[1].start, 0x1000);
  EXPECT_EQ(found[0].end, found[1].end);
}

// Known streams in all modes, from the optimal and the greedy parse, amid
// uncompressed tiles, code, text, runs of 00 and FF and random bytes: most
// are found at their exact first byte among the best 2 x (streams) (the
// benchmark measures this on 4 MiB; this guards against losing it).
TEST(ScanTest, FindsMostKnownStreamsAtTheirStarts) {
  const testing::SyntheticRom rom = testing::MakeSyntheticRom(1 << 19, 16384, 5);
  ScanOptions options;
  options.top = 2 * rom.streams.size();
  const std::vector<ScanCandidate> found =
      Scan(rom.bytes.data(), static_cast<std::int32_t>(rom.bytes.size()), options);
  std::size_t exact = 0;
  for (const testing::EmbeddedStream& s : rom.streams)
    exact += std::any_of(found.begin(), found.end(),
                         [&](const ScanCandidate& c) { return c.mode == s.mode && c.start == s.start; });
  EXPECT_GE(exact * 10, rom.streams.size() * 8) << exact << " of " << rom.streams.size();
}

// The ground truth holds graphics: every picture has drawn tiles, however
// its shapes fell.
TEST(ScanTest, SyntheticPicturesAreNeverBlank) {
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    const ByteVector art = testing::SyntheticArt(16, seed);
    std::vector<ByteVector> drawn;
    for (std::size_t t = 0; t < art.size(); t += 16) {
      const ByteVector tile(art.begin() + static_cast<std::ptrdiff_t>(t), art.begin() + static_cast<std::ptrdiff_t>(t + 16));
      if (std::count(tile.begin(), tile.end(), tile[0]) == 16) continue;
      if (std::find(drawn.begin(), drawn.end(), tile) == drawn.end()) drawn.push_back(tile);
    }
    ASSERT_GE(drawn.size(), static_cast<std::size_t>(testing::kDrawnTiles)) << "seed " << seed;
  }
}

TEST(ScanTest, CandidatesAreConsistentAndOrdered) {
  const testing::SyntheticRom rom = testing::MakeSyntheticRom(1 << 17, 8192, 3);
  const auto size = static_cast<std::int32_t>(rom.bytes.size());
  ScanOptions options;
  options.top = 0;
  const std::vector<ScanCandidate> found = Scan(rom.bytes.data(), size, options);
  ASSERT_FALSE(found.empty());
  Workspace ws;
  std::copy(rom.bytes.begin(), rom.bytes.end(), ws.RomArea());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScanCandidate& c = found[i];
    ASSERT_GE(c.tiles, 1);
    ASSERT_LT(c.end, size);
    // The end is where insert would measure the old data of those tiles.
    ASSERT_EQ(ExactStreamEnd(ws, c.mode, c.start, c.tiles * 16), c.end) << "candidate " << i;
    if (i > 0) {
      ASSERT_GE(found[i - 1].confidence, c.confidence);
    }
  }
  options.top = 5;
  options.modes = {Mode::kMaskGroups, Mode::kMaskGroups};
  const std::vector<ScanCandidate> top = Scan(rom.bytes.data(), size, options);
  EXPECT_LE(top.size(), 5u);
  for (const ScanCandidate& c : top) EXPECT_EQ(c.mode, Mode::kMaskGroups);
}

TEST(ScanTest, ProgressCancelAndEdges) {
  const testing::SyntheticRom rom = testing::MakeSyntheticRom(1 << 16, 8192, 4);
  const auto size = static_cast<std::int32_t>(rom.bytes.size());
  ScanOptions options;
  double last = 0;
  int calls = 0;
  options.progress = [&](double done) {
    EXPECT_GE(done, last);
    last = done;
    ++calls;
  };
  Scan(rom.bytes.data(), size, options);
  EXPECT_GT(calls, 1);
  EXPECT_DOUBLE_EQ(last, 1.0);

  std::atomic<bool> cancel{true};
  options.progress = nullptr;
  options.cancel = &cancel;
  EXPECT_TRUE(Scan(rom.bytes.data(), size, options).empty());

  EXPECT_TRUE(Scan(rom.bytes.data(), 0, {}).empty());
  // ROMs that end inside a token: nothing is read past their last byte.
  for (const char* bytes : {"00", "80", "40 41", "20 41 42 01", "00 41 42 43 44 45 46 47 48 C0 41", "01 02"}) {
    const testing::Bytes rom = testing::Hex(bytes);
    const auto owned = std::make_unique<std::uint8_t[]>(rom.size());  // exactly this long
    std::copy(rom.begin(), rom.end(), owned.get());
    EXPECT_TRUE(Scan(owned.get(), static_cast<std::int32_t>(rom.size()), {}).empty()) << bytes;
  }
  ScanOptions none;
  none.modes = {};
  EXPECT_TRUE(Scan(rom.bytes.data(), size, none).empty());
}

}  // namespace
}  // namespace unpacking
