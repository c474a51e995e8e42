// The stream formats, token by token, for code that walks a stream without
// decoding it: the exact end of old data and the scanner. The decode pass
// keeps its own loop, which is the hot one.
#pragma once

#include <cstdint>

namespace unpacking {

struct Reference {
  int distance;  // 1..32 in mode 1, 1..2048 in mode 2
  int count;     // 1..256 (a count byte of 0 means 256)
  int length;    // stream bytes of the reference (its flag bit aside)
};

// The back-reference whose first byte is stream byte `pos`; `at(p)` gives
// stream byte p.
template <class At>
Reference ReadReference(const At& at, std::int64_t pos, int mode) {
  if (mode == 2) {
    const std::uint8_t low = at(pos), b = at(pos + 1);
    const int count = b <= 0x07 ? at(pos + 2) : (b >> 3) + 2;
    return {(b & 0x07) * 256 + low + 1, count == 0 ? 256 : count, b <= 0x07 ? 3 : 2};
  }
  const std::uint8_t b = at(pos);
  const int count = b <= 0x1F ? at(pos + 1) : (b >> 5) + 1;
  return {(b & 0x1F) + 1, count == 0 ? 256 : count, b <= 0x1F ? 2 : 1};
}

// Set bits of a byte, by table: the baseline x86-64 has no popcount
// instruction, and the scanner counts bits on every tile row.
inline int BitsSet(std::uint8_t b) {
  static constexpr auto kTable = [] {
    struct Table {
      std::uint8_t bits[256];
    } t{};
    for (int i = 0; i < 256; ++i) t.bits[i] = static_cast<std::uint8_t>((i & 1) + t.bits[i / 2]);
    return t;
  }();
  return kTable.bits[b];
}

// Stream bytes of a mask group with masks m1 and m2: two masks and sixteen
// raw bytes, or two masks, the fill byte and a literal per 0 bit.
inline int MaskGroupLength(std::uint8_t m1, std::uint8_t m2) {
  if (m1 == 0 && m2 == 0) return 18;
  return 3 + 16 - BitsSet(m1) - BitsSet(m2);
}

}  // namespace unpacking
