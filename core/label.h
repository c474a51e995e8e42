// The address label's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace unpacking {

// "h" and the value, taken as unsigned 32-bit, in upper-case hexadecimal with
// at least six digits: 0x2B is "h00002B".
std::string AddressText(std::int32_t value);

// The label after a pass: the start address, and "-h" with the end of the
// marked tiles' data when there is a mark and an end.
std::string LabelText(std::int32_t currentAddress, std::int32_t markTile, std::int32_t markEnd);

// A CRC-32 as files keep it, eight lower-case hex digits, and back (one to
// eight hex digits of either case).
std::string Crc32Text(std::uint32_t crc);
std::optional<std::uint32_t> ParseCrc32(const std::string& text);

}  // namespace unpacking
