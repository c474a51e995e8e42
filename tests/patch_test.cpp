// Patches (BPS and IPS) and the header's global checksum.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/gb_header.h"
#include "engine/patch.h"
#include "tests/test_support.h"
#include "core/messages.h"

namespace unpacking {
namespace {

using testing::Hex;

ByteVector Text(const char* text) { return ByteVector(text, text + std::strlen(text)); }

// Random ROMs and random changes to them, as insertions and edits make:
// stretches of new bytes, runs of one byte, changes at the first and last
// bytes. Each patch applied to the ROM gives the new ROM byte for byte.
TEST(PatchTest, RoundTripsInBothFormats) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    ByteVector source = testing::RandomBytes(1000 + rng() % 70000, static_cast<std::uint32_t>(round));
    ByteVector target = source;
    for (int change = 0; change < 1 + static_cast<int>(rng() % 6); ++change) {
      const std::size_t at = rng() % target.size(), length = 1 + rng() % 300;
      const bool run = rng() % 2;
      const auto value = static_cast<std::uint8_t>(rng());
      for (std::size_t k = at; k < std::min(target.size(), at + length); ++k)
        target[k] = run ? value : static_cast<std::uint8_t>(rng());
    }
    if (round % 5 == 0) target.front() ^= 1;
    if (round % 7 == 0) target.back() ^= 1;
    for (PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps}) {
      const PatchResult made = MakePatch(format, source, target);
      ASSERT_TRUE(made.ok());
      const ApplyResult applied = ApplyPatch(source, made.patch);
      ASSERT_TRUE(applied.ok()) << round;
      EXPECT_EQ(applied.target, target) << "round " << round << " format " << static_cast<int>(format);
      EXPECT_LT(made.patch.size(), 2500u) << "unchanged bytes are read from the ROM, not written out";
    }
  }
}

// Small patches whose every byte is known.
TEST(PatchTest, KnownBytes) {
  // BPS: read 2 from the source, write "X", read 1 from the source; the
  // sizes and actions as its numbers; the CRC32 of source, target, patch.
  EXPECT_EQ(MakePatch(PatchFormat::kBps, Text("ABCD"), Text("ABXD")).patch,
            Hex("42 50 53 31 84 84 80 84 81 58 80 A5 20 17 DB 3F EB 21 72 EE AA 9C 24"));
  EXPECT_EQ(Crc32(Text("ABCD").data(), 4), 0xDB1720A5u);
  // IPS: a data record at 5 (the unchanged bytes up to the run taken
  // along), a run record of ten AA at 8, "EOF".
  ByteVector source(20, 0x00), target(20, 0x00);
  target[5] = 0x11;
  std::fill(target.begin() + 8, target.begin() + 18, 0xAA);
  EXPECT_EQ(MakePatch(PatchFormat::kIps, source, target).patch,
            Hex("50 41 54 43 48 00 00 05 00 03 11 00 00 00 00 08 00 00 00 0A AA 45 4F 46"));
  EXPECT_EQ(ApplyPatch(source, Hex("50 41 54 43 48 00 00 05 00 03 11 00 00 00 00 08 00 00 00 0A AA 45 4F 46")).target,
            target);
}

// A record may not begin at 0x454F46, which reads as "EOF": it begins a
// byte earlier.
TEST(PatchTest, IpsNeverBeginsARecordAtEof) {
  ByteVector source(0x454F50, 0x00), target = source;
  target[0x454F46] = 0x77;
  const PatchResult made = MakePatch(PatchFormat::kIps, source, target);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.patch, Hex("50 41 54 43 48 45 4F 45 00 02 00 77 45 4F 46"));
  EXPECT_EQ(ApplyPatch(source, made.patch).target, target);
  // Sizes an IPS patch cannot say.
  EXPECT_EQ(MakePatch(PatchFormat::kIps, source, ByteVector(10)).status.failure, Failure::kPatchCannotSay);
}

// A BPS patch is checked whole: every CRC, the ROM it was made for, its end.
TEST(PatchTest, DamagedBpsIsRefused) {
  const ByteVector source = testing::RandomBytes(5000, 1);
  ByteVector target = source;
  std::fill(target.begin() + 100, target.begin() + 400, 0x42);
  const ByteVector patch = MakePatch(PatchFormat::kBps, source, target).patch;
  const std::size_t n = patch.size();
  const struct {
    const char* what;
    std::size_t flip;
    Failure failure;
  } cases[] = {
      {"a byte of the actions", 8, Failure::kPatchCorrupt},
      {"the source CRC", n - 12, Failure::kPatchCorrupt},  // the patch's own CRC no longer holds
      {"the target CRC", n - 8, Failure::kPatchCorrupt},
      {"the patch CRC", n - 4, Failure::kPatchCorrupt},
  };
  for (const auto& c : cases) {
    ByteVector damaged = patch;
    damaged[c.flip] ^= 0x10;
    EXPECT_EQ(ApplyPatch(source, damaged).status.failure, c.failure) << c.what;
  }
  // Damage that keeps the patch's own CRC right still fails the target's.
  ByteVector forged = patch;
  forged[n - 8] ^= 0x10;
  const std::uint32_t crc = Crc32(forged.data(), n - 4);
  for (int k = 0; k < 4; ++k) forged[n - 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (8 * k));
  EXPECT_EQ(ApplyPatch(source, forged).status.failure, Failure::kPatchCorrupt);
  // Made for another ROM.
  ByteVector other = source;
  other[0] ^= 1;
  EXPECT_EQ(ApplyPatch(other, patch).status.failure, Failure::kPatchForAnotherRom);
  EXPECT_EQ(ApplyPatch(ByteVector(100), patch).status.failure, Failure::kPatchForAnotherRom);
  // Truncated, and not a patch at all.
  for (std::size_t cut : {std::size_t{3}, std::size_t{10}, n / 2, n - 1})
    EXPECT_FALSE(ApplyPatch(source, ByteVector(patch.begin(), patch.begin() + static_cast<long>(cut))).ok()) << cut;
  EXPECT_EQ(ApplyPatch(source, Text("hello")).status.failure, Failure::kPatchNotRecognized);
  EXPECT_EQ(ApplyPatch(source, Hex("50 41 54 43 48 00 00 05 00")).status.failure, Failure::kPatchTruncated);
}

// A BPS patch built by hand: "BPS1", the three sizes, metadata, the actions
// as given, and footer CRCs that hold, so that only what the actions say
// can make it fail.
ByteVector Bps(const ByteVector& source, std::uint64_t sourceSize, std::uint64_t targetSize,
               const ByteVector& metadata, const std::vector<std::uint64_t>& actions, std::size_t metadataStated = SIZE_MAX) {
  ByteVector out = Text("BPS1");
  const auto number = [&out](std::uint64_t n) { AppendBpsNumber(out, n); };
  number(sourceSize);
  number(targetSize);
  number(metadataStated == SIZE_MAX ? metadata.size() : metadataStated);
  out.insert(out.end(), metadata.begin(), metadata.end());
  for (std::uint64_t a : actions) number(a);
  const auto le32 = [&out](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  le32(Crc32(source.data(), source.size()));
  le32(0);  // no target CRC: the actions must fail before it is checked
  le32(Crc32(out.data(), out.size()));
  return out;
}

// Patches made to break the applier: offsets and sizes at the limits of 64
// bits, metadata that runs into the footer, bytes after the end. Each is
// refused with its kind, and none reads or writes out of bounds (the
// sanitizer build runs this too).
TEST(PatchTest, HostilePatchesAreRefused) {
  const ByteVector source = Text("ABCDEFGH");
  constexpr std::uint64_t kHuge = (std::uint64_t{1} << 63) - 1;
  const auto copy = [](std::uint64_t length, int action) { return ((length - 1) << 2) | static_cast<unsigned>(action); };
  const struct {
    const char* what;
    ByteVector patch;
    Failure failure;
  } cases[] = {
      // A first copy, then an offset of 2^63 - 1 forward or back.
      {"source copy far forward", Bps(source, 8, 8, {}, {copy(2, 2), 4, copy(2, 2), kHuge << 1}), Failure::kPatchCorrupt},
      {"source copy far back", Bps(source, 8, 8, {}, {copy(2, 2), 4, copy(2, 2), (kHuge << 1) | 1}),
       Failure::kPatchCorrupt},
      {"target copy far forward", Bps(source, 8, 8, {}, {copy(2, 0), copy(2, 3), 0, copy(2, 3), kHuge << 1}),
       Failure::kPatchCorrupt},
      {"target copy far back", Bps(source, 8, 8, {}, {copy(2, 0), copy(2, 3), 0, copy(2, 3), (kHuge << 1) | 1}),
       Failure::kPatchCorrupt},
      {"a length of 2^62", Bps(source, 8, 8, {}, {(kHuge << 1) | 1}), Failure::kPatchCorrupt},
      {"metadata into the footer", Bps(source, 8, 0, {}, {}, 12), Failure::kPatchTruncated},
      {"metadata past the end", Bps(source, 8, 0, {}, {}, 1000), Failure::kPatchTruncated},
      // IPS: a run of no bytes, bytes after "EOF", a cut that would grow it.
      {"IPS run of 0", Hex("50 41 54 43 48 00 00 02 00 00 00 00 41 45 4F 46"), Failure::kPatchCorrupt},
      {"IPS 1 byte after EOF", Hex("50 41 54 43 48 45 4F 46 00"), Failure::kPatchCorrupt},
      {"IPS 4 bytes after EOF", Hex("50 41 54 43 48 45 4F 46 00 00 00 04"), Failure::kPatchCorrupt},
      {"IPS cut past the end", Hex("50 41 54 43 48 45 4F 46 00 00 10"), Failure::kPatchCorrupt},
  };
  for (const auto& c : cases) {
    const ApplyResult applied = ApplyPatch(source, c.patch);
    EXPECT_EQ(applied.status.failure, c.failure) << c.what;
    EXPECT_TRUE(applied.target.empty()) << c.what;
  }
  // Eleven bytes without an end bit: more than 64 bits.
  ByteVector longNumber = Text("BPS1");
  longNumber.insert(longNumber.end(), 11, 0x7F);
  longNumber.push_back(0x80);
  for (int k = 0; k < 12; ++k) longNumber.push_back(0);
  EXPECT_FALSE(ApplyPatch(source, longNumber).ok());

  // A cut that shortens is what the extension is for.
  EXPECT_EQ(ApplyPatch(source, Hex("50 41 54 43 48 45 4F 46 00 00 03")).target, Text("ABC"));
  // A source size of 2^63 or more reads as the number it is.
  const ApplyResult other = ApplyPatch(source, Bps(source, std::uint64_t{1} << 63, 8, {}, {}));
  ASSERT_EQ(other.status.failure, Failure::kPatchForAnotherRom);
  EXPECT_NE(Message(other.status).find("9223372036854775808"), std::string::npos) << Message(other.status);
}

// A ROM with a valid header checksum gets its global checksum recomputed;
// one without is left as it is.
TEST(HeaderTest, GlobalChecksum) {
  ByteVector rom = testing::RandomBytes(0x8000, 3);
  std::uint8_t x = 0;
  for (std::size_t i = 0x134; i <= 0x14C; ++i) x = static_cast<std::uint8_t>(x - rom[i] - 1);
  rom[0x14D] = x;
  ASSERT_TRUE(HasValidHeader(rom));
  ASSERT_TRUE(FixGlobalChecksum(rom));
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < rom.size(); ++i)
    if (i != 0x14E && i != 0x14F) sum += rom[i];
  EXPECT_EQ(rom[0x14E] << 8 | rom[0x14F], static_cast<int>(sum & 0xFFFF));
  // A change over the checksum's own bytes leaves it alone.
  const ByteVector before = rom;
  rom[0x200] ^= 0xFF;
  EXPECT_FALSE(FixGlobalChecksum(rom, 0x140, 0x160));
  EXPECT_EQ(rom[0x14E], before[0x14E]);

  ByteVector plain = testing::RandomBytes(0x8000, 4);
  plain[0x14D] = static_cast<std::uint8_t>(plain[0x14D] + 1);  // whatever it was, now likely wrong
  if (!HasValidHeader(plain)) {
    const ByteVector kept = plain;
    EXPECT_FALSE(FixGlobalChecksum(plain));
    EXPECT_EQ(plain, kept);
  }
  ByteVector tiny(0x100);
  EXPECT_FALSE(FixGlobalChecksum(tiny));
}

// No patch makes a ROM larger than the largest cartridge: an IPS record of
// a few bytes at 16 MiB, or a BPS target of 9 MiB, is refused.
TEST(PatchTest, PatchedRomsLargerThanACartridgeAreRefused) {
  const ByteVector rom = testing::RandomBytes(0x40000, 5);
  const ByteVector ips = testing::Hex("50 41 54 43 48 FF FF FE 00 01 AA 45 4F 46");
  const ApplyResult applied = ApplyPatch(rom, ips);
  EXPECT_EQ(applied.status.failure, Failure::kPatchedRomTooLarge);
  EXPECT_TRUE(applied.target.empty());
  EXPECT_EQ(Message(applied.status),
            "Ром после патча (16777215 байт) больше самого большого рома Game Boy Color (8388608 байт).");
  ByteVector big(9 << 20, 0x11);
  const PatchResult bps = MakePatch(PatchFormat::kBps, rom, big);
  ASSERT_TRUE(bps.ok());
  EXPECT_EQ(ApplyPatch(rom, bps.patch).status.failure, Failure::kPatchedRomTooLarge);
  big.resize(8 << 20);
  EXPECT_TRUE(ApplyPatch(rom, MakePatch(PatchFormat::kBps, rom, big).patch).ok()) << "8 MiB is a cartridge";
}

}  // namespace
}  // namespace unpacking
