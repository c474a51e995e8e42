/*
 * Checks a ROM's header checksum and, when it holds, rewrites the two global checksum bytes from
 * the rest of the ROM, so a caller makes its other edits first.
 */
#include "engine/gb_header.h"

namespace unpacking {
namespace {

constexpr std::size_t kHeaderFrom = 0x134, kHeaderTo = 0x14C;
constexpr std::size_t kHeaderChecksum = 0x14D;
constexpr std::size_t kGlobalChecksum = 0x14E;  // and 0x14F, big-endian

}  // namespace

bool HasValidHeader(const ByteVector& rom) {
  // At least 0x150 bytes are needed, so the fixed header offsets can be indexed without further
  // checks.
  if (rom.size() < kGlobalChecksum + 2) return false;
  std::uint8_t x = 0;
  for (std::size_t i = kHeaderFrom; i <= kHeaderTo; ++i) x = static_cast<std::uint8_t>(x - rom[i] - 1);
  return x == rom[kHeaderChecksum];
}

bool FixGlobalChecksum(ByteVector& rom, std::int64_t changedFrom, std::int64_t changedTo) {
  if (!HasValidHeader(rom)) return false;
  // The ranges are inclusive: 0x14F..0x160 overlaps and stops here, the default -1..-1 does not.
  if (changedFrom <= static_cast<std::int64_t>(kGlobalChecksum + 1) && changedTo >= static_cast<std::int64_t>(kGlobalChecksum))
    return false;
  std::uint16_t sum = 0;
  // The sum wraps modulo 65536.
  for (std::size_t i = 0; i < rom.size(); ++i)
    if (i != kGlobalChecksum && i != kGlobalChecksum + 1) sum = static_cast<std::uint16_t>(sum + rom[i]);
  rom[kGlobalChecksum] = static_cast<std::uint8_t>(sum >> 8);
  rom[kGlobalChecksum + 1] = static_cast<std::uint8_t>(sum & 0xFF);
  return true;
}

}  // namespace unpacking
