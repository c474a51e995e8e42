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
// The components: any byte alike (1/256), the order-1 model, a repeat at
// each distance, and a match of what follows the last place the same few
// bytes stood (phrases repeated at any distance, as music loops, scripts
// and tables of records repeat them).
constexpr int kUniform = 0;
constexpr int kPairs = 1;
constexpr int kFirstRepeat = 2;
constexpr int kMatch = kFirstRepeat + static_cast<int>(std::size(kRepeatDistances));
constexpr int kComponents = kMatch + 1;
constexpr int kRunBuckets = 7;  // see Components::RunBucket
// The match's context: the bytes before the byte, hashed into a table of
// the last place each context stood.
constexpr int kMatchContext = 3;
constexpr int kMatchTableBits = 18;

// Walks the ROM byte by byte, giving each byte's probability under each
// component.
class Components {
 public:
  Components(const std::uint8_t* rom, std::int32_t size)
      : rom_(rom), size_(size), pairs_(256), near_(256), lastSeen_(std::size_t{1} << kMatchTableBits) {
    for (std::int32_t i = 0; i < size; ++i) {
      ++pairs_[Previous(i)][rom[i]];
      ++after_[Previous(i)];
    }
    Restart();
  }

  void Restart() {
    for (auto& row : near_) row.fill(0);
    nearAfter_.fill(0);
    run_.fill(0);
    std::fill(lastSeen_.begin(), lastSeen_.end(), -1);
    matchAt_ = -1;
    matchLength_ = 0;
    // The window around byte 0: bytes 0..W.
    for (std::int32_t j = 0; j <= kBackgroundWindow && j < size_; ++j) Add(j, +1);
    at_ = 0;
  }

  // The probability of byte `at` under component c.
  double Probability(int c) const {
    const std::int32_t i = at_;
    const std::uint8_t p = Previous(i), b = rom_[i];
    if (c == kUniform) return 1.0 / 256;
    // The order-1 model counts every pair of the ROM but those near this
    // byte, so that a stream is never its own background.
    const double pair = (pairs_[p][b] - near_[p][b] + kBackgroundSmoothing) /
                        (after_[p] - nearAfter_[p] + 256 * kBackgroundSmoothing);
    if (c == kPairs) return pair;
    // A repeat grows surer the longer the bytes have repeated at its
    // distance (a Krichevsky-Trofimov estimate over the current run of
    // matches), so a long run costs little more than its length's logarithm;
    // what it does not put on the repeat it spreads as the order-1 model.
    if (c == kMatch) {
      // Where the bytes before this one stood last, what followed there is
      // likely again, the surer the longer the match has held.
      if (matchAt_ < 0) return pair;
      const double sure = (matchLength_ + 0.5) / (matchLength_ + 2.0);
      return rom_[matchAt_] == b ? sure + (1 - sure) * pair : (1 - sure) * pair;
    }
    const int d = kRepeatDistances[c - kFirstRepeat];
    const double sure = (run_[static_cast<std::size_t>(c)] + 0.5) / (run_[static_cast<std::size_t>(c)] + 1.0);
    return i >= d && rom_[i - d] == b ? sure + (1 - sure) * pair : (1 - sure) * pair;
  }

  // The context the mixture's weights depend on: how long the bytes have
  // repeated at the surest distance (in runs, repeats are nearly certain;
  // elsewhere they are rare).
  int RunBucket() const {
    std::int32_t longest = matchAt_ >= 0 ? matchLength_ : 0;
    for (int c = kFirstRepeat; c < kMatch; ++c) longest = std::max(longest, run_[static_cast<std::size_t>(c)]);
    return longest < 4 ? longest : longest < 8 ? 4 : longest < 16 ? 5 : 6;
  }

  // Moves on to the next byte.
  void Advance() {
    const std::int32_t i = at_;
    for (int c = kFirstRepeat; c < kMatch; ++c) {
      const int d = kRepeatDistances[c - kFirstRepeat];
      std::int32_t& r = run_[static_cast<std::size_t>(c)];
      r = i >= d && rom_[i - d] == rom_[i] ? r + 1 : 0;
    }
    // The match goes on while it predicts right; else the next byte's
    // context names a new one.
    if (matchAt_ >= 0 && rom_[matchAt_] == rom_[i]) {
      ++matchAt_;
      ++matchLength_;
    } else {
      matchAt_ = -1;
      matchLength_ = 0;
    }
    if (i + 1 >= kMatchContext) {
      std::uint32_t hash = 0;
      for (int k = 0; k < kMatchContext; ++k) hash = hash * 0x9E3779B1u + rom_[i - k];
      std::int32_t& seen = lastSeen_[(hash >> (32 - kMatchTableBits)) & ((1u << kMatchTableBits) - 1)];
      if (matchAt_ < 0 && seen >= 0 && i + 1 - seen <= kMatchWindow) matchAt_ = seen;
      seen = i + 1;
    }
    if (i - kBackgroundWindow >= 0) Add(i - kBackgroundWindow, -1);
    if (i + 1 + kBackgroundWindow < size_) Add(i + 1 + kBackgroundWindow, +1);
    ++at_;
  }

 private:
  std::uint8_t Previous(std::int32_t i) const { return i > 0 ? rom_[i - 1] : 0; }
  void Add(std::int32_t j, int sign) {
    near_[Previous(j)][rom_[j]] += sign;
    nearAfter_[Previous(j)] += sign;
  }

  const std::uint8_t* rom_;
  std::int32_t size_;
  std::vector<std::array<std::int32_t, 256>> pairs_, near_;  // pair counts: all, and near the byte
  std::array<std::int32_t, 256> after_{}, nearAfter_{};
  std::array<std::int32_t, kComponents> run_{};  // matches in a row at each distance, before the byte
  std::vector<std::int32_t> lastSeen_;  // by context: the position after its last place
  std::int32_t matchAt_ = -1;           // the byte the match predicts next, or -1
  std::int32_t matchLength_ = 0;        // bytes it has predicted right
  std::int32_t at_ = 0;
};

}  // namespace

Background::Background(const std::uint8_t* rom, std::int32_t size)
    : prefix_(static_cast<std::size_t>(size) + 1, 0.0) {
  Components components(rom, size);
  // The mixture's weights, one set per run context, fitted on this ROM by a
  // few rounds of expectation-maximisation over a sample of its bytes.
  using Weights = std::array<double, kComponents>;
  std::array<Weights, kRunBuckets> weight;
  for (Weights& w : weight) w.fill(1.0 / kComponents);
  const std::int32_t stride = std::max<std::int32_t>(1, size / (1 << 18));
  for (int round = 0; round < kBackgroundRounds; ++round) {
    std::array<Weights, kRunBuckets> responsibility{};
    std::array<double, kRunBuckets> count{};
    components.Restart();
    for (std::int32_t i = 0; i < size; ++i, components.Advance()) {
      if (i % stride != 0) continue;
      const int bucket = components.RunBucket();
      const Weights& w = weight[static_cast<std::size_t>(bucket)];
      Weights part;
      double total = 0;
      for (int c = 0; c < kComponents; ++c)
        total += part[static_cast<std::size_t>(c)] = w[static_cast<std::size_t>(c)] * components.Probability(c);
      for (int c = 0; c < kComponents; ++c)
        responsibility[static_cast<std::size_t>(bucket)][static_cast<std::size_t>(c)] += part[static_cast<std::size_t>(c)] / total;
      ++count[static_cast<std::size_t>(bucket)];
    }
    for (int b = 0; b < kRunBuckets; ++b)
      for (int c = 0; c < kComponents; ++c)
        weight[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
            (responsibility[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] + 1) /
            (count[static_cast<std::size_t>(b)] + kComponents);
  }
  double sum = 0;
  components.Restart();
  for (std::int32_t i = 0; i < size; ++i, components.Advance()) {
    const Weights& w = weight[static_cast<std::size_t>(components.RunBucket())];
    double p = 0;
    for (int c = 0; c < kComponents; ++c) p += w[static_cast<std::size_t>(c)] * components.Probability(c);
    sum += -std::log2(p);
    prefix_[static_cast<std::size_t>(i) + 1] = sum;

  }
}

}  // namespace unpacking::scan
