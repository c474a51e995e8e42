#include "engine/scan/background.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/scan/tuning.h"
#include "engine/scan/vector_state.h"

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

std::uint8_t PreviousByte(const std::uint8_t* rom, std::int32_t i) { return i > 0 ? rom[i - 1] : 0; }

// The order-1 counts of the whole ROM: each pair, and each first byte.
// A stretch of bytes stored more than once, further apart than the window
// a byte's own pairs are left out from, counts no pairs at all: kCopyBytes
// that stand the same elsewhere are a copy, and neither copy's pairs are
// counted (runs of one value aside, which are the ROM's padding). Else a
// picture stored ten times would be ordinary bytes to itself.
struct Pairs {
  Pairs(const std::uint8_t* rom, std::int32_t size) : count(256), counted(static_cast<std::size_t>(size), 1) {
    MarkCopies(rom, size);
    for (std::int32_t i = 0; i < size; ++i) {
      if (!counted[static_cast<std::size_t>(i)]) continue;
      ++count[PreviousByte(rom, i)][rom[i]];
      ++after[PreviousByte(rom, i)];
    }
  }
  std::vector<std::array<std::int32_t, 256>> count;
  std::array<std::int32_t, 256> after{};
  std::vector<std::uint8_t> counted;  // by byte: whether its pair is counted

 private:
  void MarkCopies(const std::uint8_t* rom, std::int32_t size) {
    if (size < kCopyBytes) return;
    // The last place each stretch's hash stood, in a table about twice the
    // ROM's size.
    int bits = 10;
    while (bits < kCopyTableBits && (std::int64_t{1} << bits) < 2 * static_cast<std::int64_t>(size)) ++bits;
    std::vector<std::int32_t> seen(std::size_t{1} << bits, -1);
    // The stretches' slots are worked out kSlotsAhead stretches ahead of
    // their turn, and asked of the memory then: the table is far larger
    // than any cache, and each stretch waits on its slot otherwise.
    const std::int32_t stretches = size - kCopyBytes + 1;
    std::uint64_t hash = 0, power = 1;
    for (int k = 0; k < kCopyBytes; ++k) {
      hash = hash * kCopyHashBase + rom[k];
      if (k) power *= kCopyHashBase;
    }
    std::int32_t hashed = 0;  // the stretch `hash` is of
    std::array<std::size_t, kSlotsAhead> slots;
    const auto hashNext = [&] {
      const std::size_t slot = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - bits));
      __builtin_prefetch(&seen[slot]);
      slots[static_cast<std::size_t>(hashed % kSlotsAhead)] = slot;
      if (++hashed < stretches) hash = (hash - rom[hashed - 1] * power) * kCopyHashBase + rom[hashed - 1 + kCopyBytes];
    };
    while (hashed < std::min(stretches, kSlotsAhead)) hashNext();
    for (std::int32_t i = 0; i < stretches; ++i) {
      // Bytes i..i+kCopyBytes-1.
      std::int32_t& last = seen[slots[static_cast<std::size_t>(i % kSlotsAhead)]];
      if (hashed < stretches) hashNext();
      const auto run = [&] { return std::all_of(rom + i + 1, rom + i + kCopyBytes, [&](std::uint8_t b) { return b == rom[i]; }); };
      if (last >= 0 && i - last > kBackgroundWindow && std::equal(rom + i, rom + i + kCopyBytes, rom + last) && !run()) {
        std::fill_n(counted.begin() + i, kCopyBytes, 0);
        std::fill_n(counted.begin() + last, kCopyBytes, 0);
      }
      else if (last < 0 || i - last > kBackgroundWindow)
        last = i;  // the first place (a stretch repeated close by keeps its first)
    }
  }
  static constexpr std::int32_t kSlotsAhead = 16;
  static constexpr int kCopyBytes = 32;
  static constexpr int kCopyTableBits = 22;
  static constexpr std::uint64_t kCopyHashBase = 0x100000001B3ull;
};

// Walks the ROM byte by byte, giving each byte's probability under each
// component.
class Components {
 public:
  Components(const std::uint8_t* rom, std::int32_t size, const Pairs& pairs)
      : rom_(rom), size_(size), pairs_(pairs.count), after_(pairs.after), counted_(pairs.counted), near_(256),
        lastSeen_(std::size_t{1} << kMatchTableBits) {}

  // Starts afresh at byte `at`, with nothing before it seen: no runs, no
  // matches, and the window of pairs left out around it.
  void Restart(std::int32_t at = 0) {
    for (auto& row : near_) row.fill(0);
    nearAfter_.fill(0);
    run_.fill(0);
    std::fill(lastSeen_.begin(), lastSeen_.end(), -1);
    matchAt_ = -1;
    matchLength_ = 0;
    // The window around byte `at`: bytes at-W..at+W.
    for (std::int32_t j = std::max(0, at - kBackgroundWindow); j <= at + kBackgroundWindow && j < size_; ++j) Add(j, +1);
    at_ = at;
  }
  std::int32_t At() const { return at_; }

  // The probability of byte `at` under each component.
  void Probabilities(std::array<double, kComponents>& probability) const {
    const std::int32_t i = at_;
    const std::uint8_t p = Previous(i), b = rom_[i];
    probability[kUniform] = 1.0 / 256;
    // The order-1 model counts every pair of the ROM but those near this
    // byte, so that a stream is never its own background.
    const double pair = (pairs_[p][b] - near_[p][b] + kBackgroundSmoothing) /
                        (after_[p] - nearAfter_[p] + 256 * kBackgroundSmoothing);
    probability[kPairs] = pair;
    // A repeat grows surer the longer the bytes have repeated at its
    // distance (a Krichevsky-Trofimov estimate over the current run of
    // matches), so a long run costs little more than its length's logarithm;
    // what it does not put on the repeat it spreads as the order-1 model.
    for (int c = kFirstRepeat; c < kMatch; ++c) {
      const int d = kRepeatDistances[c - kFirstRepeat];
      const double sure = (run_[static_cast<std::size_t>(c)] + 0.5) / (run_[static_cast<std::size_t>(c)] + 1.0);
      probability[static_cast<std::size_t>(c)] = i >= d && rom_[i - d] == b ? sure + (1 - sure) * pair : (1 - sure) * pair;
    }
    // Where the bytes before this one stood last, what followed there is
    // likely again, the surer the longer the match has held.
    if (matchAt_ < 0) {
      probability[kMatch] = pair;
    } else {
      const double sure = (matchLength_ + 0.5) / (matchLength_ + 2.0);
      probability[kMatch] = rom_[matchAt_] == b ? sure + (1 - sure) * pair : (1 - sure) * pair;
    }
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
  std::uint8_t Previous(std::int32_t i) const { return PreviousByte(rom_, i); }
  void Add(std::int32_t j, int sign) {
    if (!counted_[static_cast<std::size_t>(j)]) return;
    near_[Previous(j)][rom_[j]] += sign;
    nearAfter_[Previous(j)] += sign;
  }

  const std::uint8_t* rom_;
  std::int32_t size_;
  const std::vector<std::array<std::int32_t, 256>>& pairs_;  // pair counts of the whole ROM
  const std::array<std::int32_t, 256>& after_;
  const std::vector<std::uint8_t>& counted_;
  std::vector<std::array<std::int32_t, 256>> near_;  // pair counts near the byte
  std::array<std::int32_t, 256> nearAfter_{};
  std::array<std::int32_t, kComponents> run_{};  // matches in a row at each distance, before the byte
  std::vector<std::int32_t> lastSeen_;  // by context: the position after its last place
  std::int32_t matchAt_ = -1;           // the byte the match predicts next, or -1
  std::int32_t matchLength_ = 0;        // bytes it has predicted right
  std::int32_t at_ = 0;
};

// The ROM is walked in pieces of this many bytes, each on its own and on
// any thread, so that the background is the same on every number of cores.
// A piece begins this many bytes early, so that its runs and matches are
// those a walk from byte 0 would have there (a match reaches back at most
// kMatchWindow bytes; only a repeat that has held longer than that is seen
// shorter at a piece's start).
constexpr std::int32_t kPieceBytes = 1 << 18;
// The mixture's weights are fitted on every fourth piece, about 2^18 bytes
// of them: weights of a few components settle on far fewer.
constexpr int kFitPieceStep = 4;
constexpr std::int64_t kFitSamples = 1 << 18;
constexpr std::int32_t kWarmUpBytes = kMatchWindow + 256;

// Runs `work(piece)` for every piece on `threads` threads.
template <class Work>
void EachPiece(int pieces, int threads, Work&& work) {
  std::atomic<int> next{0};
  const auto worker = [&] {
    ClearUpperVectorHalves();
    for (int p; (p = next.fetch_add(1)) < pieces;) work(p);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::min(threads, pieces); ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

}  // namespace

Background::Background(const std::uint8_t* rom, std::int32_t size, int threads)
    : prefix_(static_cast<std::size_t>(size) + 1, 0.0) {
  if (size <= 0) return;
  const int pieces = (size + kPieceBytes - 1) / kPieceBytes;
  threads = std::max(threads, 1);
  // The order-1 counts over the whole ROM, shared by every piece's walker.
  const Pairs pairs(rom, size);
  // Walks piece p, calling `each(i, components)` at every byte of it.
  const auto walk = [&](int p, auto&& each) {
    const std::int32_t from = p * kPieceBytes, to = std::min(size, from + kPieceBytes);
    auto components = std::make_unique<Components>(rom, size, pairs);
    components->Restart(std::max(0, from - kWarmUpBytes));
    while (components->At() < from) components->Advance();
    for (std::int32_t i = from; i < to; ++i, components->Advance()) each(i, *components);
  };
  // The mixture's weights, one set per run context, fitted on this ROM by a
  // few rounds of expectation-maximisation over a sample of its bytes.
  using Weights = std::array<double, kComponents>;
  std::array<Weights, kRunBuckets> weight;
  for (Weights& w : weight) w.fill(1.0 / kComponents);
  // The sample: every kFitPieceStep-th piece (at least one), and in them
  // every stride-th byte, about kFitSamples bytes in all.
  std::vector<int> fitPieces;
  for (int p = 0; p < pieces; p += kFitPieceStep) fitPieces.push_back(p);
  std::int64_t sampled = 0;
  for (int p : fitPieces) sampled += std::min(size, (p + 1) * kPieceBytes) - p * kPieceBytes;
  const std::int32_t stride = static_cast<std::int32_t>(std::max<std::int64_t>(1, sampled / kFitSamples));
  struct Tally {
    std::array<Weights, kRunBuckets> responsibility{};
    std::array<double, kRunBuckets> count{};
  };
  // Each sampled byte's run context and probabilities under each
  // component, by piece: the same in every round, so walked once.
  struct Sample {
    int bucket;
    Weights probability;
  };
  std::vector<std::vector<Sample>> samples(fitPieces.size());
  EachPiece(static_cast<int>(fitPieces.size()), threads, [&](int f) {
    std::vector<Sample>& mine = samples[static_cast<std::size_t>(f)];
    walk(fitPieces[static_cast<std::size_t>(f)], [&](std::int32_t i, const Components& components) {
      if (i % stride != 0) return;
      Sample& sample = mine.emplace_back();
      sample.bucket = components.RunBucket();
      components.Probabilities(sample.probability);
    });
  });
  std::vector<Tally> tallies(fitPieces.size());
  for (int round = 0; round < kBackgroundRounds; ++round) {
    EachPiece(static_cast<int>(fitPieces.size()), threads, [&](int f) {
      Tally& tally = tallies[static_cast<std::size_t>(f)];
      tally = {};
      for (const Sample& sample : samples[static_cast<std::size_t>(f)]) {
        const auto bucket = static_cast<std::size_t>(sample.bucket);
        const Weights& w = weight[bucket];
        Weights part;
        double total = 0;
        for (std::size_t c = 0; c < kComponents; ++c) total += part[c] = w[c] * sample.probability[c];
        for (std::size_t c = 0; c < kComponents; ++c) tally.responsibility[bucket][c] += part[c] / total;
        ++tally.count[bucket];
      }
    });
    // Summed in the pieces' order, the same on any number of threads.
    Tally sum;
    for (const Tally& t : tallies)
      for (int b = 0; b < kRunBuckets; ++b) {
        sum.count[static_cast<std::size_t>(b)] += t.count[static_cast<std::size_t>(b)];
        for (int c = 0; c < kComponents; ++c)
          sum.responsibility[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] +=
              t.responsibility[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)];
      }
    for (int b = 0; b < kRunBuckets; ++b)
      for (int c = 0; c < kComponents; ++c)
        weight[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
            (sum.responsibility[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] + 1) /
            (sum.count[static_cast<std::size_t>(b)] + kComponents);
  }
  // Each byte's bits, then their running sum.
  EachPiece(pieces, threads, [&](int p) {
    walk(p, [&](std::int32_t i, const Components& components) {
      const Weights& w = weight[static_cast<std::size_t>(components.RunBucket())];
      Weights probability;
      components.Probabilities(probability);
      double q = 0;
      for (std::size_t c = 0; c < kComponents; ++c) q += w[c] * probability[c];
      prefix_[static_cast<std::size_t>(i) + 1] = -std::log2(q);
    });
  });
  for (std::size_t i = 1; i < prefix_.size(); ++i) prefix_[i] += prefix_[i - 1];
}

namespace {
// The bytes: a tag, the ROM's size (32 bits), then the running sum after
// each byte of the ROM as a 64-bit float, all little-endian.
constexpr std::uint8_t kBackgroundTag[4] = {'U', 'P', 'B', '1'};
constexpr std::size_t kHeaderBytes = 8;
}  // namespace

std::vector<std::uint8_t> Background::ToBytes() const {
  static_assert(std::endian::native == std::endian::little, "the bytes are the floats' own, little-endian");
  const std::uint32_t size = static_cast<std::uint32_t>(prefix_.size() - 1);
  std::vector<std::uint8_t> bytes(kHeaderBytes + 8 * static_cast<std::size_t>(size));
  std::memcpy(bytes.data(), kBackgroundTag, 4);
  std::memcpy(bytes.data() + 4, &size, 4);
  if (size > 0) std::memcpy(bytes.data() + kHeaderBytes, prefix_.data() + 1, 8 * static_cast<std::size_t>(size));
  return bytes;
}

std::optional<Background> Background::FromBytes(const std::vector<std::uint8_t>& bytes, std::int32_t size) {
  if (size < 0 || bytes.size() != kHeaderBytes + 8 * static_cast<std::size_t>(size) ||
      std::memcmp(bytes.data(), kBackgroundTag, 4) != 0)
    return std::nullopt;
  std::uint32_t stated;
  std::memcpy(&stated, bytes.data() + 4, 4);
  if (stated != static_cast<std::uint32_t>(size)) return std::nullopt;
  Background background;
  background.prefix_.assign(static_cast<std::size_t>(size) + 1, 0.0);
  if (size > 0) std::memcpy(background.prefix_.data() + 1, bytes.data() + kHeaderBytes, 8 * static_cast<std::size_t>(size));
  // A running sum of bits: finite and never falling.
  for (std::size_t i = 1; i < background.prefix_.size(); ++i)
    if (!std::isfinite(background.prefix_[i]) || !(background.prefix_[i] >= background.prefix_[i - 1])) return std::nullopt;
  return background;
}

}  // namespace unpacking::scan
