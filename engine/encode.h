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
#include <vector>

#include "engine/format.h"
#include "engine/status.h"

namespace unpacking {

using ByteVector = std::vector<std::uint8_t>;

// The most bytes each compressor takes: one pass of its mode.
inline constexpr std::size_t kFlagLZInputLimit = kFlagLZPassBytes;
inline constexpr std::size_t kMaskInputLimit = kMaskPassBytes;

struct EncodeResult {
  ByteVector stream;
  Status status;
  bool ok() const { return status.ok(); }
};

// Whether `size` bytes are within the limits of `mode`'s compressor: not
// empty, at most one pass, whole groups in mode 3.
Status CheckEncodeInput(std::size_t size, Mode mode);

// Modes 1 and 2: up to 16,384 bytes.
EncodeResult EncodeFlagLZ(const ByteVector& input, Mode mode);
// Mode 3: a multiple of 16 bytes, up to 16,000.
EncodeResult EncodeMaskGroups(const ByteVector& input);
// Appends a back-reference of `count` bytes (1..256) at `distance` in the
// form of `mode` (1 or 2), the short form where it fits.
void AppendReference(ByteVector& out, Mode mode, int distance, int count);

// The compressor of `mode`.
EncodeResult Encode(const ByteVector& input, Mode mode);

}  // namespace unpacking
