// Where old compressed data ends exactly, and laying a new stream over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "core/insert_flow.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/gb_header.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::Hex;
using testing::RandomBytes;

TEST(ExactStreamEndTest, LastStreamByteReadForTheFirstBytes) {
  const struct {
    int mode;
    const char* stream;  // placed at 0x10
    std::int32_t bytes;
    std::int64_t end;
  } cases[] = {
      // literals 41 42 43, a copy of 3 (one-byte form), literals 44..47
      {1, "10 41 42 43 41 44 45 46 47", 1, 0x11},
      {1, "10 41 42 43 41 44 45 46 47", 3, 0x13},
      {1, "10 41 42 43 41 44 45 46 47", 4, 0x14},  // inside the copy: its token's last byte
      {1, "10 41 42 43 41 44 45 46 47", 6, 0x14},
      {1, "10 41 42 43 41 44 45 46 47", 7, 0x15},
      {1, "10 41 42 43 41 44 45 46 47", 10, 0x18},
      {1, "40 41 00 05", 6, 0x13},    // two-byte form
      {1, "40 41 00 00", 257, 0x13},  // a count byte of 0 copies 256
      {2, "20 41 42 01 08", 2, 0x12},
      {2, "20 41 42 01 08", 5, 0x14},
      {2, "20 41 42 01 00 04", 6, 0x15},  // three-byte form
      // nine literals: the second flag byte is read before the ninth
      {1, "00 01 02 03 04 05 06 07 08 00 09", 9, 0x1A},
      // mask groups: four fills, then literals 11..88, then four fills
      {3, "F0 0F 99 11 22 33 44 55 66 77 88", 1, 0x12},
      {3, "F0 0F 99 11 22 33 44 55 66 77 88", 5, 0x13},
      {3, "F0 0F 99 11 22 33 44 55 66 77 88", 12, 0x1A},
      {3, "F0 0F 99 11 22 33 44 55 66 77 88", 16, 0x1A},
      {3, "00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F", 1, 0x12},
      {3, "00 00 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F", 16, 0x21},
      {3, "FF FF 77 FF FF 66", 17, 0x15},
  };
  for (const auto& c : cases) {
    auto workspace = std::make_unique<Workspace>();
    const ByteVector stream = Hex(c.stream);
    std::fill_n(workspace->data(), 0x100, 0xEE);
    std::copy(stream.begin(), stream.end(), workspace->data() + 0x10);
    EXPECT_EQ(ExactStreamEnd(*workspace, *ModeFromNumber(c.mode), 0x10, c.bytes), c.end)
        << "mode " << c.mode << ": " << c.stream << ", " << c.bytes << " bytes";
  }
}

// A ROM of 0x3000 bytes: random filler with `stream` at 0x1000.
std::unique_ptr<Rom> RomWith(const ByteVector& stream) {
  auto state = std::make_unique<Rom>();
  const ByteVector filler = RandomBytes(0x3000, 21);
  std::copy(filler.begin(), filler.end(), state->workspace.RomArea());
  std::copy(stream.begin(), stream.end(), state->workspace.RomArea() + 0x1000);
  state->size = 0x3000;
  return state;
}

ByteVector Shades(std::size_t tiles, std::uint8_t a, std::uint8_t b) {
  ByteVector data(tiles * 16);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = (i / 2) % 3 == 0 ? a : b;
  return data;
}

TEST(PlanInsertTest, FitsWithinTheOldDataAndTouchesNothingElse) {
  for (Mode mode : kAllModes) {
    // Old data: 32 tiles of noise (long); new: 32 tiles of two shades (short).
    const ByteVector oldTiles = RandomBytes(512, 22);
    const ByteVector oldStream = Encode(oldTiles, mode).stream;
    auto state = RomWith(oldStream);
    const ByteVector before(state->workspace.RomArea(), state->workspace.RomArea() + state->size);
    const ByteVector tiles = Shades(32, 0x00, 0xFF);

    const InsertPlan plan = PlanInsert(*state, mode, 0x1000, tiles);
    ASSERT_TRUE(plan.ok()) << Message(plan.status);
    EXPECT_EQ(plan.oldSize, static_cast<std::int32_t>(oldStream.size())) << ModeNumber(mode);
    EXPECT_EQ(plan.newSize, static_cast<std::int32_t>(Encode(tiles, mode).stream.size())) << ModeNumber(mode);
    EXPECT_GT(plan.freeBytes(), 0) << ModeNumber(mode);
    ASSERT_EQ(plan.rom.size(), before.size());
    EXPECT_EQ(plan.oldEnd, 0x1000 + plan.oldSize - 1);
    // Outside the new stream every byte is the old ROM's, the freed tail too.
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (i < 0x1000 || i >= 0x1000u + static_cast<std::size_t>(plan.newSize)) {
        ASSERT_EQ(plan.rom[i], before[i]) << "mode " << ModeNumber(mode) << ", byte " << i;
      }
    }
    // The state the plan was made from is left as it was.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), state->workspace.RomArea()));

    auto check = std::make_unique<Workspace>();
    std::copy(plan.rom.begin(), plan.rom.end(), check->RomArea());
    EXPECT_TRUE(DecodesTo(*check, mode, 0x1000, tiles)) << ModeNumber(mode);
  }
}

TEST(PlanInsertTest, AStreamOneByteTooLongIsRefused) {
  for (Mode mode : kAllModes) {
    // Old data one byte shorter than the new stream, with the ROM's filler
    // right behind it.
    const ByteVector tiles = RandomBytes(64, 23);
    const ByteVector newStream = Encode(tiles, mode).stream;
    ByteVector shorter = tiles;
    std::size_t cut = 0;
    ByteVector oldStream;
    // Make the old tiles a little more repetitive until their stream is
    // exactly one byte shorter than the new one.
    for (std::size_t i = 1; i < shorter.size(); ++i) {
      shorter[i] = shorter[i - 1];
      oldStream = Encode(shorter, mode).stream;
      if (oldStream.size() + 1 == newStream.size()) {
        cut = i;
        break;
      }
    }
    ASSERT_NE(cut, 0u) << "mode " << ModeNumber(mode) << ": no old stream one byte shorter";
    auto state = RomWith(oldStream);
    const InsertPlan plan = PlanInsert(*state, mode, 0x1000, tiles);
    EXPECT_FALSE(plan.ok()) << ModeNumber(mode);
    EXPECT_TRUE(plan.rom.empty());
    EXPECT_EQ(plan.status.failure, Failure::kStreamDoesNotFit);
    EXPECT_EQ(plan.status.detail<failed::StreamDoesNotFit>().newSize, static_cast<std::int64_t>(newStream.size()));
    EXPECT_EQ(plan.status.detail<failed::StreamDoesNotFit>().oldSize, static_cast<std::int64_t>(oldStream.size()));
  }
}

TEST(PlanInsertTest, OldDataRunningPastTheRomEndCountsOnlyUpToIt) {
  // Literal-only old data cut by the end of the ROM: 16 bytes in the file of
  // a stream that needs 18 for 16 literals.
  auto state = std::make_unique<Rom>();
  const ByteVector stream = Hex("00 01 02 03 04 05 06 07 08 00 09 0A 0B 0C 0D 0E 0F");
  std::copy(stream.begin(), stream.end(), state->workspace.RomArea() + 0x10);
  state->size = 0x10 + 16;
  const InsertPlan plan = PlanInsert(*state, Mode::kShortLZ, 0x10, ByteVector(16, 0));
  ASSERT_TRUE(plan.ok()) << Message(plan.status);
  EXPECT_EQ(plan.oldSize, 16);
  EXPECT_EQ(plan.rom.size(), 0x20u);
}

TEST(PlanInsertTest, BadTilesAreRefused) {
  auto state = RomWith(ByteVector(16, 0));
  const struct {
    Mode mode;
    std::size_t size;
    std::int32_t oldTiles;
    Status says;
  } cases[] = {
      {Mode::kShortLZ, 0, 0, failed::TilesNotWhole{0}},
      {Mode::kShortLZ, 17, 0, failed::TilesNotWhole{17}},
      {Mode::kLongLZ, 16385, 0, failed::TilesNotWhole{16385}},
      {Mode::kShortLZ, 16384 + 16, 0, failed::FlagLZInputTooLong{16400, 16384}},
      {Mode::kMaskGroups, 16016, 0, failed::MaskInputNotGroups{16016, 16000}},
      {Mode::kShortLZ, 32, 1, failed::MoreTilesThanOld{2, 1}},
      {Mode::kMaskGroups, 32, 1001, failed::OldPictureTooLarge{1000}},
  };
  for (const auto& c : cases) {
    const InsertPlan plan = PlanInsert(*state, c.mode, 0x1000, ByteVector(c.size, 0x42), c.oldTiles);
    EXPECT_EQ(plan.status.failure, c.says.failure) << c.size;
    EXPECT_EQ(Message(plan.status), Message(c.says)) << c.size << ": the same kind with the same numbers";
    EXPECT_TRUE(plan.rom.empty());
  }
  // The address is outside the ROM.
  EXPECT_EQ(PlanInsert(*state, Mode::kShortLZ, 0x3000, ByteVector(16, 0)).status.failure, Failure::kAddressOutsideRom);
}

// The cartridge header of a ROM that has a valid one is not written over
// without leave, and the report says what became of it.
TEST(InsertFlowTest, TheHeaderIsKeptFixedOrReportedChanged) {
  const ByteVector oldTiles = RandomBytes(16 * 16, 30), newTiles(16 * 16, 0);
  const ByteVector stream = Encode(oldTiles, Mode::kLongLZ).stream;
  const struct {
    const char* what;
    std::int32_t address;
    bool validHeader, allowHeader;
    bool refused;  // as a stream over the header
    HeaderEffect header;
  } cases[] = {
      {"away from the header", 0x2000, true, false, false, HeaderEffect::kChecksumFixed},
      {"over the entry point", 0x100, true, false, true, HeaderEffect::kAbsent},
      {"over the global checksum", 0x14E, true, false, true, HeaderEffect::kAbsent},
      {"ending just before it", 0x100 - 4, true, false, true, HeaderEffect::kAbsent},
      {"over it, with leave", 0x14E, true, true, false, HeaderEffect::kChangedByInsert},
      {"no valid header", 0x100, false, false, false, HeaderEffect::kAbsent},
  };
  for (const auto& c : cases) {
    auto rom = std::make_unique<Rom>();
    ByteVector bytes = RandomBytes(0x8000, 31);
    std::copy(stream.begin(), stream.end(), bytes.begin() + c.address);
    std::uint8_t x = 0;
    for (std::size_t i = 0x134; i <= 0x14C; ++i) x = static_cast<std::uint8_t>(x - bytes[i] - 1);
    bytes[0x14D] = c.validHeader ? x : static_cast<std::uint8_t>(x + 1);
    rom->Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    InsertRequest request{Mode::kLongLZ, c.address, newTiles, 16, {}};
    request.allowHeader = c.allowHeader;
    request.allowTileChanges = true;
    const InsertOutcome outcome = InsertTiles(*rom, request);
    EXPECT_EQ(outcome.refusal && std::holds_alternative<refused::StreamOverlapsHeader>(*outcome.refusal), c.refused)
        << c.what << ": " << Message(outcome);
    if (!outcome.ok()) continue;
    EXPECT_EQ(outcome.header, c.header) << c.what;
    if (c.header == HeaderEffect::kChecksumFixed) {
      EXPECT_TRUE(HasValidHeader(outcome.plan.rom)) << c.what;
    }
  }
}

// Past the end of a shorter ROM, a pass reads zeros: never the bytes of a
// longer ROM the session had open before, from a file or from memory.
TEST(SessionTest, APassNeverShowsAnEarlierRomsBytes) {
  Session session;
  ASSERT_TRUE(session.OpenBytes("big.gbc", RandomBytes(0x10000, 32)).ok());
  ASSERT_TRUE(session.Pass().ok());
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}}) {
    ASSERT_TRUE(session.OpenBytes("small.gbc", ByteVector(size, 0)).ok());
    ASSERT_TRUE(session.Pass().ok());
    session.MarkTo(255);
    ASSERT_TRUE(session.Pass().ok());
    const ByteVector saved = session.MarkedBytes();
    EXPECT_TRUE(std::all_of(saved.begin(), saved.end(), [](std::uint8_t b) { return b == 0; })) << size;
    EXPECT_TRUE(std::all_of(session.rom().bytes(), session.rom().bytes() + kRomAreaSize,
                            [](std::uint8_t b) { return b == 0; }))
        << size;
  }
}

}  // namespace
}  // namespace unpacking
