// The random choices of the ground-truth generator, shared by its parts
// (art.cpp, styles.cpp, layout.cpp): one engine, seeded by the recipe, so
// that a seed gives the same ROM every time.
#pragma once

#include <cstddef>
#include <random>

namespace unpacking::truth {

using Rng = std::mt19937;

inline int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
inline bool Chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
template <class T, std::size_t N>
const T& Pick(Rng& rng, const T (&items)[N]) {
  return items[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(N) - 1))];
}

}  // namespace unpacking::truth
