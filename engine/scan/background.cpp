#include "engine/scan/background.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scan/tuning.h"

namespace unpacking::scan {
namespace {

// The nearby bytes a byte may repeat: ordinary data is full of runs,
// alternating bytes, rows of uncompressed tiles and records of fixed size.
constexpr int kRepeatDistances[] = {1, 2, 3, 4, 8, 16};
constexpr int kComponents = 1 + static_cast<int>(std::size(kRepeatDistances));

}  // namespace

Background::Background(const std::uint8_t* rom, std::int32_t size) : prefix_(static_cast<std::size_t>(size) + 1, 0.0) {
  // The order-1 part: counts of each byte after each byte; the first byte
  // follows a 0.
  std::vector<std::array<std::uint32_t, 256>> pairs(256);
  std::array<std::uint32_t, 256> after{};
  for (std::int32_t i = 0; i < size; ++i) {
    const std::uint8_t previous = i > 0 ? rom[i - 1] : 0;
    ++pairs[previous][rom[i]];
    ++after[previous];
  }
  // Each pair is priced leaving itself out (its own count less one), so
  // that a byte pair seen only in the bytes being judged does not explain
  // them: in a small ROM the streams themselves would otherwise be the
  // background.
  std::vector<std::array<float, 256>> pairProbability(256);
  for (int p = 0; p < 256; ++p) {
    const double total = after[static_cast<std::size_t>(p)] - 1 + 256 * kBackgroundSmoothing;
    for (int b = 0; b < 256; ++b) {
      const double seen = pairs[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)];
      pairProbability[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)] =
          static_cast<float>((std::max(seen - 1, 0.0) + kBackgroundSmoothing) / std::max(total, 256 * kBackgroundSmoothing));
    }
  }
  // The probability of rom[i] under each component: the order-1 model, or
  // a repeat of the byte d back. A repeat component grows surer the longer
  // the bytes have repeated at its distance (a Krichevsky-Trofimov estimate
  // over the current run of matches), so a long run costs little more than
  // its length's logarithm; what it does not put on the repeat it spreads
  // as the order-1 model does.
  std::array<std::int32_t, kComponents> run{};  // matches in a row at each distance, before i
  const auto componentProbability = [&](std::int32_t i, int c) -> double {
    const double pair = pairProbability[i > 0 ? rom[i - 1] : 0][rom[i]];
    if (c == 0) return pair;
    const int d = kRepeatDistances[c - 1];
    const double sure = (run[static_cast<std::size_t>(c)] + 0.5) / (run[static_cast<std::size_t>(c)] + 1.0);
    return i >= d && rom[i - d] == rom[i] ? sure + (1 - sure) * pair : (1 - sure) * pair;
  };
  const auto advance = [&](std::int32_t i) {
    for (int c = 1; c < kComponents; ++c) {
      const int d = kRepeatDistances[c - 1];
      std::int32_t& r = run[static_cast<std::size_t>(c)];
      r = i >= d && rom[i - d] == rom[i] ? r + 1 : 0;
    }
  };
  // The mixture's weights, fitted on this ROM by a few rounds of
  // expectation-maximisation over a sample of its bytes.
  std::array<double, kComponents> weight;
  weight.fill(1.0 / kComponents);
  const std::int32_t stride = std::max<std::int32_t>(1, size / (1 << 18));
  for (int round = 0; round < kBackgroundRounds; ++round) {
    std::array<double, kComponents> responsibility{};
    double count = 0;
    run.fill(0);
    for (std::int32_t i = 0; i < size; ++i) {
      if (i % stride != 0) {
        advance(i);
        continue;
      }
      std::array<double, kComponents> part;
      double total = 0;
      for (int c = 0; c < kComponents; ++c) total += part[static_cast<std::size_t>(c)] = weight[static_cast<std::size_t>(c)] * componentProbability(i, c);
      for (int c = 0; c < kComponents; ++c) responsibility[static_cast<std::size_t>(c)] += part[static_cast<std::size_t>(c)] / total;
      ++count;
      advance(i);
    }
    for (int c = 0; c < kComponents; ++c)
      weight[static_cast<std::size_t>(c)] = (responsibility[static_cast<std::size_t>(c)] + 1) / (count + kComponents);
  }
  double sum = 0;
  run.fill(0);
  for (std::int32_t i = 0; i < size; ++i) {
    double p = 0;
    for (int c = 0; c < kComponents; ++c) p += weight[static_cast<std::size_t>(c)] * componentProbability(i, c);
    advance(i);
    sum += -std::log2(p);
    prefix_[static_cast<std::size_t>(i) + 1] = sum;
  }
}

}  // namespace unpacking::scan
