// The Game Boy cartridge header's checksums. The header checksum (0x14D)
// covers 0x134..0x14C; the global checksum (0x14E..0x14F, big-endian) is the
// sum of every other byte of the ROM. Emulators and flash carts check the
// first; some tools and players the second.
#pragma once

#include "engine/encode.h"

namespace unpacking {

// The cartridge header: the entry point (0x100) to the global checksum
// (0x14F), on every ROM whose header checksum is right.
inline constexpr std::int64_t kHeaderFirst = 0x100;
inline constexpr std::int64_t kHeaderLast = 0x14F;
// The largest Game Boy Color ROM: 8 MiB (MBC5, 512 banks).
inline constexpr std::size_t kLargestCartridgeRom = std::size_t{8} << 20;
// A ROM bank as the cartridge maps it: data does not run across one unless
// it is read by bank switching, so a bank's end bounds any stream.
inline constexpr std::int32_t kRomBankBytes = 0x4000;

// True when `rom` has a header whose header checksum is right.
bool HasValidHeader(const ByteVector& rom);

// Recomputes the global checksum of a ROM with a valid header; returns
// whether it did (a ROM without one is left as it is). A change that covers
// the global checksum's own bytes (from..to) leaves it alone too.
bool FixGlobalChecksum(ByteVector& rom, std::int64_t changedFrom = -1, std::int64_t changedTo = -1);

}  // namespace unpacking
