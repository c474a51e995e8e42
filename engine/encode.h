// Compressors: the inverse of the decoders, for putting edited graphics back.
//
// EncodeFlagLZ finds the shortest stream the flag-bit LZ format allows for
// its input (an optimal parse over every admissible distance and count, with
// the flag bytes counted exactly: one per eight tokens, the last group not
// padded). No back-reference reaches before the first output byte, so the
// stream decodes to its input whatever lies before the output area.
// EncodeMaskGroups picks per 16-byte group the cheaper of a fill-byte group
// and a raw group.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace unpacking {

using ByteVector = std::vector<std::uint8_t>;

inline constexpr std::size_t kFlagLZInputLimit = 16384;
inline constexpr std::size_t kMaskInputLimit = 16000;

struct EncodeResult {
  ByteVector stream;
  std::string error;  // empty on success; a user-facing Russian text otherwise
  bool ok() const { return error.empty(); }
};

// Empty when `size` bytes are within the limits of `mode`; otherwise the
// user-facing refusal.
std::string CheckEncodeInput(std::size_t size, int mode);

// Modes 1 and 2: up to 16,384 bytes.
EncodeResult EncodeFlagLZ(const ByteVector& input, int mode);
// Mode 3: a multiple of 16 bytes, up to 16,000.
EncodeResult EncodeMaskGroups(const ByteVector& input);
// Appends a back-reference of `count` bytes (1..256) at `distance` in the
// form of `mode` (1 or 2), the short form where it fits.
void AppendReference(ByteVector& out, int mode, int distance, int count);

// The compressor of `mode` (1, 2 or 3).
EncodeResult Encode(const ByteVector& input, int mode);

}  // namespace unpacking
