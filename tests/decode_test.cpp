// The decoders on streams placed straight into the workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>

#include "engine/decode.h"
#include "engine/insert.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::Bytes;
using testing::Hex;

constexpr std::int32_t A = 0x100;  // start address of most streams here

class DecodeTest : public ::testing::Test {
 protected:
  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  std::uint8_t* ws = workspace->data();
  // What the window passes in and keeps from each pass.
  struct {
    std::int32_t RomSize = 0;
    std::int32_t CurrentAddress = 0;
    std::int32_t MarkTile = -1;
    std::int32_t MarkEnd = -1;
    PassResult pass;
  } s;

  void SetUp() override {
    // The last 2,048 bytes of the ROM area: byte 0x400000 - n holds n & 0xFF,
    // so a copy from before output position 0 shows where it read.
    for (int n = 1; n <= 2048; ++n) ws[kRomAreaSize - n] = static_cast<std::uint8_t>(n);
  }

  void Place(std::int32_t at, const Bytes& stream) {
    std::copy(stream.begin(), stream.end(), ws + at);
    s.RomSize = std::max(s.RomSize, at + static_cast<std::int32_t>(stream.size()));
  }

  void Pass(int mode, std::int32_t at = A) {
    s.CurrentAddress = at;
    s.pass = Decode(*workspace, *ModeFromNumber(mode), s.CurrentAddress, s.MarkTile, s.MarkEnd);
    s.MarkEnd = s.pass.markEnd;
  }

  Bytes Out(std::size_t count) const { return Bytes(workspace->OutArea(), workspace->OutArea() + count); }
};

struct Example {
  const char* name;
  int mode;
  const char* stream;
  const char* output;      // the first output bytes of the pass
  std::int32_t markEndAt0;  // MarkEnd - A with MarkTile 0, or -1 when not checked
};

// Worked examples of the three stream formats, plus the boundary bytes of
// the reference forms.
const Example kExamples[] = {
    {"m1_ref_count3_dist2", 1, "10 41 42 43 41 44 45 46 47", "41 42 43 42 43 42 44 45 46 47", -1},
    {"m1_count_byte", 1, "40 41 00 05", "41 41 41 41 41 41", -1},
    {"m1_1F_takes_count_byte_dist32", 1, "40 41 1F 03", "41 1F 1E 1D", -1},
    {"m1_20_is_count2_dist1", 1, "40 41 20", "41 41 41", -1},
    {"m2_ref_count3_dist2", 2, "20 41 42 01 08", "41 42 41 42 41", -1},
    {"m2_07_takes_count_byte_high7", 2, "40 41 05 07 02", "41 05 04", -1},
    {"m2_08_is_count3_high0", 2, "40 41 00 08", "41 41 41 41", -1},
    {"m3_masked", 3, "F0 0F 99 11 22 33 44 55 66 77 88",
     "99 99 99 99 11 22 33 44 55 66 77 88 99 99 99 99", 10},
    {"m3_raw", 3, "00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F",
     "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F", 17},
    {"m3_all_fill", 3, "FF FF 77", "77 77 77 77 77 77 77 77 77 77 77 77 77 77 77 77", 2},
    {"m3_first_mask_zero_reads_fill", 3,
     "00 01 99 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
     "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 99", 17},
    {"m3_second_mask_zero_reads_fill", 3, "80 00 99 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
     "99 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", 17},
};

class ExampleTest : public DecodeTest, public ::testing::WithParamInterface<Example> {};

TEST_P(ExampleTest, DecodesAndEndsTheMark) {
  const Example& e = GetParam();
  Place(A, Hex(e.stream));
  s.MarkTile = e.markEndAt0 >= 0 ? 0 : -1;
  Pass(e.mode);
  const Bytes want = Hex(e.output);
  EXPECT_EQ(Out(want.size()), want);
  if (e.markEndAt0 >= 0) {
    EXPECT_EQ(s.MarkEnd, A + e.markEndAt0);
  }
  EXPECT_EQ(s.pass.written, e.mode == 3 ? 16000 : 16384);
}

INSTANTIATE_TEST_SUITE_P(Streams, ExampleTest, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecodeTest, CountByteZeroCopies256) {
  Place(A, Hex("40 41 00 00 42"));
  Pass(1);
  const Bytes out = Out(259);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 257, [](auto b) { return b == 0x41; }));
  EXPECT_EQ(out[257], 0x42);  // the next literal follows the 256 copies
}

TEST_F(DecodeTest, Mode2LongestReferenceReadsTheEndOfTheRomArea) {
  Place(A, Hex("80 FF 07 00"));
  Pass(2);
  for (int k = 0; k < 256; ++k)
    ASSERT_EQ(workspace->OutArea()[k], ws[kRomAreaSize - 2048 + k]) << "byte " << k;
}

// Literal-only groups: flag 00 and eight literals, over and over. The mark's
// end in modes 1 and 2 counts the first byte of the next tile too.
TEST_F(DecodeTest, LiteralOnlyMarkEndTable) {
  Bytes stream;
  for (int g = 0; g < 2048; ++g) {
    stream.push_back(0);
    for (int k = 0; k < 8; ++k) stream.push_back(static_cast<std::uint8_t>(1 + (g * 8 + k) % 200));
  }
  Place(A, stream);
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {-1, 0}, {0, 18}, {5, 108}, {1022, 18414}, {1023, 18430}, {1024, 18430}, {5000, 18430}};
  for (auto [markTile, end] : cases) {
    s.MarkTile = markTile;
    s.MarkEnd = -1;
    Pass(1);
    EXPECT_EQ(s.MarkEnd, A + end) << "MarkTile " << markTile;
  }
}

TEST_F(DecodeTest, FirstTokenDecidesMarkEndWithoutAMark) {
  const struct {
    int mode;
    const char* stream;
    std::int32_t end;
  } cases[] = {{1, "00 41", 0}, {1, "80 41", 1}, {2, "80 05 07 00", 3}};
  for (const auto& c : cases) {
    Place(A, Hex(c.stream));
    s.MarkTile = -1;
    Pass(c.mode);
    EXPECT_EQ(s.MarkEnd, A + c.end) << c.stream;
  }
}

TEST_F(DecodeTest, ZeroStreamsReadExactlyTheirLength) {
  const struct {
    int mode;
    std::uint8_t fill;
    std::int32_t read;
  } cases[] = {{1, 0x00, 18432}, {2, 0x00, 18432}, {3, 0x00, 18000}, {3, 0xFF, 3000}};
  for (const auto& c : cases) {
    std::fill(ws + A, ws + A + 20000, c.fill);
    std::fill(workspace->OutArea(), workspace->OutArea() + 16384, 0x5A);
    Pass(c.mode);
    EXPECT_EQ(s.pass.streamEnd, A + c.read - 1) << "mode " << c.mode;
    const Bytes out = Out(static_cast<std::size_t>(s.pass.written));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](auto b) { return b == c.fill; }));
  }
}

TEST_F(DecodeTest, ReferenceIsCutAtTheOutputLimit) {
  // One literal, then references of 256 copies each: 1 + 7*256 + 7*8*256
  // overshoots 16,384 inside a copy.
  Bytes stream = Hex("7F 41");
  for (int k = 0; k < 7; ++k) stream.insert(stream.end(), {0x00, 0x00});
  for (int g = 0; g < 8; ++g) {
    stream.push_back(0xFF);
    for (int k = 0; k < 8; ++k) stream.insert(stream.end(), {0x00, 0x00});
  }
  Place(A, stream);
  workspace->OutArea()[16384] = 0x99;
  Pass(1);
  EXPECT_EQ(s.pass.written, 16384);
  // Stopped inside the first copy of the eighth group of references: the
  // stream ends with that token.
  EXPECT_EQ(s.pass.streamEnd, A + 2 + 7 * 2 + 7 * 17 + 1 + 2 - 1);
  EXPECT_EQ(workspace->OutArea()[16383], 0x41);
  EXPECT_EQ(workspace->OutArea()[16384], 0x99);  // never written
}

TEST_F(DecodeTest, StreamPastTheRomAreaReadsThisPassOutput) {
  // Flag 00 and three literals end the ROM area; the next five literals are
  // read from output positions 0..4 as this pass has just written them.
  Place(kRomAreaSize - 4, Hex("00 41 42 43"));
  Pass(1, kRomAreaSize - 4);
  EXPECT_EQ(Out(8), Hex("41 42 43 41 42 43 41 42"));
}

TEST_F(DecodeTest, Mode3StreamPastTheRomArea) {
  // A raw group whose last bytes come from this pass's first output bytes.
  Place(kRomAreaSize - 6, Hex("00 00 01 02 03 04"));
  Pass(3, kRomAreaSize - 6);
  EXPECT_EQ(Out(16), Hex("01 02 03 04 01 02 03 04 01 02 03 04 01 02 03 04"));
}

TEST_F(DecodeTest, Mode3MarkEnd) {
  std::fill(ws + A, ws + A + 18000, 0);  // 1,000 raw groups
  s.MarkTile = 5;
  Pass(3);
  EXPECT_EQ(s.MarkEnd, A + 107);

  s.MarkTile = -1;
  s.MarkEnd = 777;
  Pass(3);
  EXPECT_EQ(s.MarkEnd, 777);  // no mark: left as it was

  s.MarkTile = 999;
  Pass(3);
  const std::int32_t at999 = s.MarkEnd;
  s.MarkTile = 5000;
  Pass(3);
  EXPECT_EQ(s.MarkEnd, at999);
  EXPECT_EQ(at999, A + 17999);
}

TEST_F(DecodeTest, Mode3LeavesTheTailOfAnEarlierPass) {
  std::fill(ws + A, ws + A + 20000, 0x00);
  Place(A, Hex("00 7E"));  // mode 1: literals 7E then zeros
  Pass(1);
  const Bytes before = Out(16384);
  Pass(3);
  const Bytes after = Out(16384);
  EXPECT_TRUE(std::equal(before.begin() + 16000, before.end(), after.begin() + 16000));
}

TEST_F(DecodeTest, Mode1AfterMode2HasNoLongDistances) {
  Place(A, Hex("80 05 07 01"));  // mode 2: distance 7 * 256 + 6
  Pass(2);
  ASSERT_EQ(workspace->OutArea()[0], ws[kRomAreaSize - 7 * 256 - 6]);
  Place(A, Hex("80 1F 01"));  // mode 1: distance 32, count 1
  Pass(1);
  EXPECT_EQ(workspace->OutArea()[0], ws[kRomAreaSize - 32]);
}

TEST(ModeTest, NumbersAreTheUsersOnes) {
  EXPECT_EQ(ModeFromNumber(1), Mode::kShortLZ);
  EXPECT_EQ(ModeFromNumber(2), Mode::kLongLZ);
  EXPECT_EQ(ModeFromNumber(3), Mode::kMaskGroups);
  EXPECT_EQ(ModeFromNumber(0), std::nullopt);
  EXPECT_EQ(ModeFromNumber(4), std::nullopt);
  for (Mode mode : kAllModes) EXPECT_EQ(ModeFromNumber(ModeNumber(mode)), mode);
}

// Addresses the window never produces are taken modulo the workspace's size:
// the pass reads only workspace bytes (a stream that runs past its end goes
// on at its start), writes only the bytes of one pass to the output area,
// and returns a result within a pass's bounds.
TEST_F(DecodeTest, WildStartAddressesStayInsideTheWorkspace) {
  // A raw mask group whose first three bytes are the workspace's last.
  const Bytes group = Hex("00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
  std::copy(group.begin(), group.begin() + 3, ws + kWorkspaceSize - 3);
  std::copy(group.begin() + 3, group.end(), ws);
  const Bytes romArea(ws, ws + kRomAreaSize);
  const struct {
    std::int32_t at, wrapped;
  } cases[] = {{-1, kWorkspaceSize - 1}, {INT32_MIN, 0}, {kWorkspaceSize - 3, kWorkspaceSize - 3},
               {INT32_MAX, kWorkspaceSize - 1}};
  for (const auto& c : cases)
    for (int mode = 1; mode <= 3; ++mode) {
      Pass(mode, c.at);
      const std::int32_t produced = PassBytes(*ModeFromNumber(mode));
      EXPECT_EQ(s.pass.written, produced) << c.at << " mode " << mode;
      // Without a mark, output byte 0 still records where its data ends.
      EXPECT_GE(s.pass.markEnd, c.wrapped - 1);
      EXPECT_LE(s.pass.markEnd, s.pass.streamEnd);
      // No token takes more than 3 bytes and a flag bit for one output byte.
      EXPECT_GE(s.pass.streamEnd, c.wrapped);
      EXPECT_LT(s.pass.streamEnd - c.wrapped, std::int64_t{produced} * 4) << c.at << " mode " << mode;
      EXPECT_TRUE(std::equal(romArea.begin(), romArea.end(), ws)) << "the ROM area was written";
      EXPECT_TRUE(std::all_of(workspace->OutArea() + kFlagLZPassBytes, ws + kWorkspaceSize - 3,
                              [](std::uint8_t b) { return b == 0; }))
          << "written past one pass";
    }
  Pass(3, kWorkspaceSize - 3);
  EXPECT_EQ(Out(16), Bytes(group.begin() + 2, group.end())) << "the stream goes on at the workspace's start";
  EXPECT_EQ(s.pass.streamEnd - (kWorkspaceSize - 3), 16000 / 16 * 18 - 1);
}

// The decode pass keeps its own loop; the token walkers (format.h), which
// everything else reads streams with, must agree with it: on random streams
// and on compressed tiles, whatever the pass writes the walker's decode
// writes too, and the last byte read is the same.
TEST_F(DecodeTest, TheDecoderAgreesWithTheTokenWalker) {
  std::mt19937 rng(12);
  int compared = 0;
  for (int round = 0; round < 600; ++round) {
    const Mode mode = kAllModes[round % 3];
    // Flag bytes of mostly literals keep a random stream from reaching
    // before its output, so that most rounds are comparable.
    Bytes stream(30000);
    for (std::size_t i = 0; i < stream.size(); ++i)
      stream[i] = static_cast<std::uint8_t>(round % 2 ? rng() : (rng() % 4 ? rng() & 0x0F : rng()));
    Place(A, stream);
    Pass(ModeNumber(mode));
    const auto at = [this](std::int64_t p) { return ws[static_cast<std::uint32_t>(p) & kWorkspaceMask]; };
    const std::vector<std::uint8_t> tokens = DecodeTokens(at, A, mode, PassBytes(mode));
    if (tokens.empty()) continue;  // a reference before the output: the pass reads the ROM area's end there
    ++compared;
    EXPECT_TRUE(std::equal(tokens.begin(), tokens.end(), workspace->OutArea())) << "round " << round;
    EXPECT_EQ(ExactStreamEnd(*workspace, mode, A, PassBytes(mode)), s.pass.streamEnd) << "round " << round;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace unpacking
