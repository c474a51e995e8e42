#include "engine/encode.h"

#include <algorithm>
#include <array>
#include <limits>

namespace unpacking {
namespace {

// One step of the match finder: the runs at distances 1..reach (r[0..),
// extended where the byte at that distance (back[0..)) equals `here` and
// reset elsewhere, capped at the longest count, 256. Returns the longest.
// Two plain loops, so that both vectorise.
std::uint16_t ExtendRuns(std::uint16_t* __restrict r, const std::uint8_t* __restrict back, std::uint8_t here,
                         int reach) {
  for (int d = 0; d < reach; ++d) {
    const std::uint16_t extended = std::min<std::uint16_t>(static_cast<std::uint16_t>(r[d] + 1), kLongestCount);
    r[d] = back[d] == here ? extended : std::uint16_t{0};
  }
  std::uint16_t best = 0;
  for (int d = 0; d < reach; ++d) best = std::max(best, r[d]);
  return best;
}

}  // namespace

void AppendReference(ByteVector& out, Mode mode, int distance, int count) {
  WriteReference(out, mode, distance, count);
}

Status CheckEncodeInput(std::size_t size, Mode mode) {
  const auto n = static_cast<std::int64_t>(size);
  if (size == 0) return {Failure::kNothingToCompress};
  if (mode == Mode::kMaskGroups) {
    if (size % kTileBytes != 0 || size > kMaskInputLimit)
      return failed::MaskInputNotGroups{n, static_cast<std::int64_t>(kMaskInputLimit)};
  } else if (size > kFlagLZInputLimit) {
    return failed::FlagLZInputTooLong{n, static_cast<std::int64_t>(kFlagLZInputLimit)};
  }
  return Status::Ok();
}

EncodeResult EncodeFlagLZ(const ByteVector& input, Mode mode) {
  if (Status status = CheckEncodeInput(input.size(), mode); !status.ok()) return {{}, status};
  const FlagLZForm& format = FormOf(mode);
  const int n = static_cast<int>(input.size());

  // Longest match at each position over every distance, with the nearest
  // distance that gives it. run[d] is the match length at distance d from the
  // position after the current one; walking backwards extends or resets it.
  // Copies may overlap their source, as the decoder allows. The input is
  // also kept reversed, so that the bytes at distances 1, 2, 3, ... lie
  // forwards in memory and the run update is one straight vector loop.
  std::vector<int> maxLen(n, 0), bestDist(n, 0);
  std::vector<std::uint16_t> run(format.window + 1, 0);
  ByteVector reversed(input.rbegin(), input.rend());
  for (int i = n - 1; i >= 0; --i) {
    const int reach = std::min(format.window, i);  // nothing before output 0
    const std::uint8_t here = input[i];
    const std::uint8_t* back = reversed.data() + (n - 1 - i);  // back[d] == input[i - d]
    std::uint16_t* r = run.data();
    const std::uint16_t best = ExtendRuns(r + 1, back + 1, here, reach);
    std::fill(r + reach + 1, r + format.window + 1, 0);
    maxLen[i] = best;
    if (best > 0) bestDist[i] = static_cast<int>(std::find(r + 1, r + reach + 1, best) - r);
  }

  // cost(i)[k]: fewest bytes that encode the first i bytes with a token
  // count of k modulo 8; a token taken at k = 0 opens a group and pays its
  // flag byte. A token always moves k to k + 1, so the state it came from is
  // implied and count[i][k] (0 for a literal, else the reference length) is
  // all the walk back needs. A token reaches at most 256 bytes ahead, so the
  // costs live in a ring of 512 rows; a row is cleared once it is used.
  // Costs fit 16 bits (at most 16,384 literals and 2,048 flag bytes), so a
  // row of eight states is one 128-bit vector.
  using Cost = std::int16_t;
  using Row = std::array<Cost, 8>;
  constexpr Cost kInf = 30000;  // kInf plus a token stays below 32,767
  constexpr int kRing = 512;
  std::vector<Row> ring(kRing);
  for (Row& row : ring) row.fill(kInf);
  const auto cost = [&ring](int i) -> Row& { return ring[static_cast<std::size_t>(i & (kRing - 1))]; };
  std::vector<std::array<std::uint16_t, 8>> count(n + 1);
  cost(0)[0] = 0;
  Cost refCost[257];
  for (int len = 1; len <= kLongestCount; ++len) refCost[len] = static_cast<Cost>(ReferenceCost(mode, len));
  for (int i = 0; i < n; ++i) {
    // base[j]: the cost so far of a token that leaves k = j, flag byte included.
    Row base;
    Row& from = cost(i);
    for (int j = 0; j < 8; ++j) {
      const int k = (j + 7) & 7;
      base[j] = static_cast<Cost>(from[k] + (k == 0 ? 1 : 0));
    }
    from.fill(kInf);  // row i + 512 from now on
    for (int len = 0; len <= maxLen[i]; ++len) {  // len 0: a literal
      Row& to = cost(i + std::max(len, 1));
      std::array<std::uint16_t, 8>& how = count[static_cast<std::size_t>(i + std::max(len, 1))];
      const Cost rc = len == 0 ? Cost{1} : refCost[len];
      for (int j = 0; j < 8; ++j) {
        const Cost c = static_cast<Cost>(base[j] + rc);
        const bool better = c < to[j];
        to[j] = better ? c : to[j];
        how[j] = better ? static_cast<std::uint16_t>(len) : how[j];
      }
    }
  }
  const Row& last = cost(n);

  // Walk back from the cheapest end state, then write the tokens in order.
  struct Token {
    int from;   // input position
    int count;  // 0: literal; else reference length
  };
  int endK = 0;
  for (int k = 1; k < 8; ++k)
    if (last[k] < last[endK]) endK = k;
  std::vector<Token> tokens;
  for (int i = n, k = endK; i > 0;) {
    const int c = count[i][k];
    i -= c == 0 ? 1 : c;
    k = (k + 7) & 7;
    tokens.push_back({i, c});
  }
  std::reverse(tokens.begin(), tokens.end());

  EncodeResult result;
  result.stream.reserve(static_cast<std::size_t>(last[endK]));
  std::size_t flagAt = 0;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (t % 8 == 0) {
      flagAt = result.stream.size();
      result.stream.push_back(0);
    }
    const Token& s = tokens[t];
    if (s.count == 0) {
      result.stream.push_back(input[s.from]);
    } else {
      result.stream[flagAt] |= FlagBit(t % kTokensPerFlagByte);
      AppendReference(result.stream, mode, bestDist[s.from], s.count);
    }
  }
  return result;
}

EncodeResult EncodeMaskGroups(const ByteVector& input) {
  if (Status status = CheckEncodeInput(input.size(), Mode::kMaskGroups); !status.ok()) return {{}, status};
  EncodeResult result;
  for (std::size_t g = 0; g < input.size(); g += kTileBytes) {
    std::array<int, 256> counts{};
    for (int k = 0; k < kTileBytes; ++k) ++counts[input[g + k]];
    const int fill = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    if (counts[fill] <= 1) {  // a fill group would be no shorter: 3 + 15 bytes
      result.stream.insert(result.stream.end(), {0, 0});
      result.stream.insert(result.stream.end(), input.begin() + static_cast<long>(g),
                           input.begin() + static_cast<long>(g) + kTileBytes);
      continue;
    }
    unsigned mask = 0;
    for (int k = 0; k < kTileBytes; ++k)
      if (input[g + k] == fill) mask |= MaskBit(k);
    result.stream.push_back(FirstMaskByte(mask));
    result.stream.push_back(SecondMaskByte(mask));
    result.stream.push_back(static_cast<std::uint8_t>(fill));
    for (int k = 0; k < kTileBytes; ++k)
      if (input[g + k] != fill) result.stream.push_back(input[g + k]);
  }
  return result;
}

EncodeResult Encode(const ByteVector& input, Mode mode) {
  return mode == Mode::kMaskGroups ? EncodeMaskGroups(input) : EncodeFlagLZ(input, mode);
}

}  // namespace unpacking
