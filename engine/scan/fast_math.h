// Logarithms and powers of two for the scanner's inner loops, where the
// library's exact ones cost more than all else a step does. Both are good
// to about 1e-4 bits, far below any cost the models tell apart.
#pragma once

#include <cstdint>
#include <cstring>

namespace unpacking::scan {

// std::bit_cast is missing from the web build's older library; memcpy
// compiles to the same single move.
template <typename To, typename From>
inline To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}

// log2(x) for x > 0.
inline float FastLog2(float x) {
  const auto bits = BitCast<std::uint32_t>(x);
  const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 0xFF) - 127);
  // The mantissa m in [1, 2): log2(m) by a polynomial in (m - 1).
  const float m = BitCast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
  const float poly = m * (1.4426950f + m * (-0.7213475f + m * (0.4778139f + m * (-0.3403738f + m * (0.2253658f +
                     m * (-0.1149520f + m * 0.0307549f))))));
  return exponent + poly;
}

// 2^x for x in [-126, 126].
inline float FastExp2(float x) {
  const float floor = static_cast<float>(static_cast<int>(x) - (x < static_cast<float>(static_cast<int>(x))));
  const float f = x - floor;  // [0, 1)
  const float poly = 1.0f + f * (0.6931472f + f * (0.2402265f + f * (0.0555041f + f * (0.0096181f + f * 0.0013333f))));
  return BitCast<float>(static_cast<std::uint32_t>(static_cast<int>(floor) + 127) << 23) * poly;
}

}  // namespace unpacking::scan
