// The compressors: every stream decodes back to its input, modes 1 and 2 are
// as short as the format allows, and inputs beyond the limits are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::RandomBytes;

// About one byte in eight, where the noise has its low three bits clear, stays noise; the rest
// alternate eight 0x00 and eight 0x3C, so runs and repeats are broken at irregular places.
ByteVector TileLike(std::size_t size, std::uint32_t seed) {
  const ByteVector noise = RandomBytes(size, seed);
  ByteVector data(size);
  for (std::size_t i = 0; i < size; ++i)
    data[i] = (noise[i] & 7) == 0 ? noise[i] : static_cast<std::uint8_t>(i % 16 < 8 ? 0x00 : 0x3C);
  return data;
}

// The cast wraps the value to a byte: period 3 gives 0x01, 0x12, 0x23 and again, while in period
// 700 the values also repeat every 256 bytes until the period restarts.
ByteVector Periodic(std::size_t size, std::size_t period) {
  ByteVector data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(0x11 * (i % period) + 1);
  return data;
}

struct Input {
  const char* name;
  // Called inside the test, so each case gets a fresh buffer that it may resize.
  std::function<ByteVector()> make;
};

const Input kInputs[] = {
    {"one_byte", [] { return ByteVector{0x5A}; }},
    {"all_zero", [] { return ByteVector(4096, 0); }},
    {"random", [] { return RandomBytes(3000, 11); }},
    {"tile_like", [] { return TileLike(8192, 12); }},
    {"period_3_overlapping_copies", [] { return Periodic(5000, 3); }},
    {"period_700", [] { return Periodic(4000, 700); }},
    {"full_16000", [] { return TileLike(16000, 13); }},
};

class RoundTripTest : public ::testing::TestWithParam<std::tuple<int, Input>> {};

TEST_P(RoundTripTest, DecodesBackToTheInput) {
  const auto& [number, input] = GetParam();
  const Mode mode = *ModeFromNumber(number);
  ByteVector data = input.make();
  // Mode 3 takes whole groups of 16 only: 5000 bytes are cut to 4992, and the single byte, which
  // would be cut to none, is padded to 16 with 0x5A.
  if (mode == Mode::kMaskGroups) data.resize(data.size() / 16 * 16 == 0 ? 16 : data.size() / 16 * 16, 0x5A);
  const EncodeResult encoded = Encode(data, mode);
  ASSERT_TRUE(encoded.ok());

  auto workspace = std::make_unique<Workspace>();
  std::uint8_t* ws = workspace->data();
  const ByteVector before = RandomBytes(kRomAreaSize, 14);  // non-zero bytes before the output
  // The noise goes in before the stream; the other way round it would overwrite the stream.
  std::copy(before.begin(), before.end(), ws);
  const std::int32_t at = 0x12345;
  std::copy(encoded.stream.begin(), encoded.stream.end(), ws + at);  // garbage follows the stream
  Decode(*workspace, mode, at);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), workspace->OutArea())) << input.name;
  // The stream is read to its last byte and no further.
  EXPECT_EQ(ExactStreamEnd(*workspace, mode, at, static_cast<std::int32_t>(data.size())),
            at + static_cast<std::int64_t>(encoded.stream.size()) - 1)
      << input.name;
}

INSTANTIATE_TEST_SUITE_P(
    Compressors, RoundTripTest,
    ::testing::Combine(::testing::Values(1, 2, 3), ::testing::ValuesIn(kInputs)),
    [](const auto& info) {
      // gtest needs unique names of letters, digits and underscores, so input names must keep to
      // these, as in mode1_one_byte.
      return "mode" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

TEST(EncodeTest, FullSixteenKilobytesInModes1And2) {
  // The largest size modes 1 and 2 accept; LimitsAreRefused tries one byte more.
  const ByteVector data = TileLike(16384, 15);
  for (Mode mode : {Mode::kShortLZ, Mode::kLongLZ}) {
    const EncodeResult encoded = EncodeFlagLZ(data, mode);
    ASSERT_TRUE(encoded.ok());
    auto workspace = std::make_unique<Workspace>();
    std::copy(encoded.stream.begin(), encoded.stream.end(), workspace->RomArea() + 100);
    Decode(*workspace, mode, 100);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), workspace->OutArea())) << ModeNumber(mode);
  }
}

TEST(EncodeTest, LimitsAreRefused) {
  EXPECT_FALSE(EncodeFlagLZ(ByteVector(16385), Mode::kShortLZ).ok());
  EXPECT_FALSE(EncodeFlagLZ(ByteVector(16385), Mode::kLongLZ).ok());
  // Nothing to compress is refused: an empty stream is no picture.
  for (Mode mode : kAllModes) EXPECT_EQ(Encode(ByteVector{}, mode).status.failure, Failure::kNothingToCompress);
  EXPECT_FALSE(EncodeMaskGroups(ByteVector(17)).ok());
  // 16016 is 1001 whole groups, so it is the size that is refused here, not the grouping; 1000
  // groups pass.
  EXPECT_FALSE(EncodeMaskGroups(ByteVector(16016)).ok());
  EXPECT_TRUE(EncodeMaskGroups(ByteVector(16000)).ok());
  EXPECT_EQ(EncodeMaskGroups(ByteVector(17)).status.failure, Failure::kMaskInputNotGroups);
}

TEST(EncodeTest, MaskGroupForms) {
  // Two mask bytes with every bit set, then the one fill byte that stands for all sixteen.
  EXPECT_EQ(EncodeMaskGroups(ByteVector(16, 0x77)).stream, (ByteVector{0xFF, 0xFF, 0x77}));
  ByteVector distinct(16);
  for (int k = 0; k < 16; ++k) distinct[k] = static_cast<std::uint8_t>(k);
  EXPECT_EQ(EncodeMaskGroups(distinct).stream.size(), 18u) << "a raw group when a fill saves nothing";
  // Now 0 occurs twice: two mask bytes, one fill byte and the 14 other bytes make 17.
  distinct[15] = 0;
  EXPECT_EQ(EncodeMaskGroups(distinct).stream.size(), 17u);
}

// The shortest stream by brute force: every parse into literals and
// references of any admissible distance and count, sized as body bytes plus
// one flag byte per started group of eight tokens.
std::size_t ExhaustiveSize(const ByteVector& data, int mode) {
  const int window = mode == 2 ? 2048 : 32;
  // Bytes a reference takes besides its flag bit, by its count; counts outside the short range
  // need one byte more.
  const auto body = [mode](int count) {
    return mode == 2 ? (count >= 3 && count <= 33 ? 2 : 3) : (count >= 2 && count <= 8 ? 1 : 2);
  };
  std::size_t best = SIZE_MAX;
  std::function<void(std::size_t, std::size_t, std::size_t)> walk = [&](std::size_t i, std::size_t tokens,
                                                                        std::size_t bytes) {
    if (i == data.size()) {
      // The flag bytes round up: 8 tokens need one, 9 need two.
      best = std::min(best, bytes + (tokens + 7) / 8);
      return;
    }
    walk(i + 1, tokens + 1, bytes + 1);
    // A distance may not reach back before the first byte.
    for (int d = 1; d <= window && static_cast<std::size_t>(d) <= i; ++d)
      for (std::size_t len = 1; i + len <= data.size() && len <= 256; ++len) {
        // The source may run into the copy itself: for four equal bytes, a literal and a reference
        // of distance 1 and count 3 take 1 + 1 + 1 flag = 3 bytes in mode 1. After a mismatch no
        // longer count can match either.
        if (data[i + len - 1] != data[i + len - 1 - static_cast<std::size_t>(d)]) break;
        // Shorter counts are walked too, since the longest match need not lead to the shortest
        // stream.
        walk(i + len, tokens + 1, bytes + static_cast<std::size_t>(body(static_cast<int>(len))));
      }
  };
  walk(0, 0, 0);
  return best;
}

TEST(EncodeTest, AsShortAsAnExhaustiveSearch) {
  // The fixed seed repeats the same 60 inputs on every run, so a reported round can be found
  // again.
  std::mt19937 rng(16);
  for (int round = 0; round < 60; ++round) {
    // At most 11 bytes, because the number of parses grows exponentially; the window limits are
    // therefore not reached here.
    const std::size_t size = 1 + rng() % 11;
    ByteVector data(size);
    const unsigned alphabet = 1 + rng() % 3;  // few values: many matches
    for (auto& b : data) b = static_cast<std::uint8_t>(rng() % alphabet);
    for (int mode : {1, 2})
      EXPECT_EQ(EncodeFlagLZ(data, *ModeFromNumber(mode)).stream.size(), ExhaustiveSize(data, mode))
          << "mode " << mode << " size " << size << " round " << round;
  }
}

}  // namespace
}  // namespace unpacking
