// Addresses typed by a user: decimal, 0x-prefixed hexadecimal, or the
// address label's own form, "h" and hexadecimal digits (h00002B).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace unpacking {

// Returns the address, or nothing when the text is none of the three forms
// or the value does not fit a signed 32-bit address.
std::optional<std::int32_t> ParseAddress(std::string_view text);

}  // namespace unpacking
