// The scanner's code is built for the baseline x86-64, whose floating-point
// instructions are the old SSE encodings, which are slow to mix with the
// wider AVX ones: the processor keeps a state for the upper halves of the
// vector registers, and code built for AVX that leaves them dirty slows
// every SSE instruction after it. In our front ends something Qt runs
// before a scan leaves the processor so, and a scan then took about 1.4 to
// 1.7 times as long (measured on this project's 2-core machine, an Intel
// Xeon with AVX-512: the mask groups' first pass 0.55 s instead of 0.34 s
// on 4 MiB, the same code in a program without Qt 0.33 s). vzeroupper
// marks those halves clean and ended it; registers set by hand with AVX
// and AVX-512 instructions in a test program did not bring the slowdown
// back, so what exactly Qt leaves is not known. Each of the scanner's
// entry points clears them first, on every thread it runs.
#pragma once

namespace unpacking::scan {

inline void ClearUpperVectorHalves() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // (vzeroupper leaves the lower 128 bits, all SSE code sees, as they were.)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace unpacking::scan
