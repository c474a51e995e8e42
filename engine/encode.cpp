#include "engine/encode.h"

#include <algorithm>
#include <array>
#include <limits>

namespace unpacking {
namespace {

struct FlagLZFormat {
  int window;  // largest distance
  // Body bytes of a reference of `count` bytes.
  int (*cost)(int count);
};

int Mode1Cost(int count) { return count >= 2 && count <= 8 ? 1 : 2; }
int Mode2Cost(int count) { return count >= 3 && count <= 33 ? 2 : 3; }

void PutReference(ByteVector& out, int mode, int distance, int count) {
  const int d = distance - 1;
  if (mode == 2) {
    out.push_back(static_cast<std::uint8_t>(d & 0xFF));
    if (count >= 3 && count <= 33) {
      out.push_back(static_cast<std::uint8_t>(((count - 2) << 3) | (d >> 8)));
    } else {
      out.push_back(static_cast<std::uint8_t>(d >> 8));
      out.push_back(static_cast<std::uint8_t>(count & 0xFF));  // 256 is 0
    }
  } else if (count >= 2 && count <= 8) {
    out.push_back(static_cast<std::uint8_t>(((count - 1) << 5) | d));
  } else {
    out.push_back(static_cast<std::uint8_t>(d));
    out.push_back(static_cast<std::uint8_t>(count & 0xFF));
  }
}

}  // namespace

std::string CheckEncodeInput(std::size_t size, int mode) {
  if (mode == 3) {
    if (size % 16 != 0 || size > kMaskInputLimit)
      return "В режиме 3 сжимается число байт, кратное 16 и не больше 16000, а дано " + std::to_string(size);
  } else if (size > kFlagLZInputLimit) {
    return "В режимах 1 и 2 сжимается не больше 16384 байт, а дано " + std::to_string(size);
  }
  return {};
}

EncodeResult EncodeFlagLZ(const ByteVector& input, int mode) {
  if (std::string error = CheckEncodeInput(input.size(), mode == 2 ? 2 : 1); !error.empty()) return {{}, error};
  const FlagLZFormat format = mode == 2 ? FlagLZFormat{2048, Mode2Cost} : FlagLZFormat{32, Mode1Cost};
  const int n = static_cast<int>(input.size());

  // Longest match at each position over every distance, with the distance
  // that gives it. run[d] is the match length at distance d from the position
  // after the current one; walking backwards extends or resets it. Copies may
  // overlap their source, as the decoder allows.
  std::vector<int> maxLen(n, 0), bestDist(n, 0);
  std::vector<int> run(format.window + 1, 0);
  for (int i = n - 1; i >= 0; --i) {
    const int reach = std::min(format.window, i);  // nothing before output 0
    int best = 0, bestD = 0;
    for (int d = 1; d <= reach; ++d) {
      const int r = input[i] == input[i - d] ? std::min(run[d] + 1, 256) : 0;
      run[d] = r;
      if (r > best) best = r, bestD = d;
    }
    for (int d = reach + 1; d <= format.window; ++d) run[d] = 0;
    maxLen[i] = best;
    bestDist[i] = bestD;
  }

  // cost[i][k]: fewest bytes that encode the first i bytes with a token count
  // of k modulo 8; a token taken at k = 0 opens a group and pays its flag byte.
  constexpr int kInf = std::numeric_limits<int>::max() / 2;
  struct Step {
    int from = -1;   // previous position
    int fromK = 0;   // previous state
    int count = 0;   // 0: literal; else reference length
  };
  std::vector<std::array<int, 8>> cost(n + 1);
  std::vector<std::array<Step, 8>> step(n + 1);
  for (auto& c : cost) c.fill(kInf);
  cost[0][0] = 0;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 8; ++k) {
      const int here = cost[i][k];
      if (here >= kInf) continue;
      const int next = (k + 1) & 7;
      const int base = here + (k == 0 ? 1 : 0);
      if (base + 1 < cost[i + 1][next]) {
        cost[i + 1][next] = base + 1;
        step[i + 1][next] = {i, k, 0};
      }
      for (int len = 1; len <= maxLen[i]; ++len) {
        const int c = base + format.cost(len);
        if (c < cost[i + len][next]) {
          cost[i + len][next] = c;
          step[i + len][next] = {i, k, len};
        }
      }
    }
  }

  // Walk back from the cheapest end state, then write the tokens in order.
  int endK = 0;
  for (int k = 1; k < 8; ++k)
    if (cost[n][k] < cost[n][endK]) endK = k;
  std::vector<Step> tokens;
  for (int i = n, k = endK; i > 0;) {
    const Step s = step[i][k];
    tokens.push_back(s);
    i = s.from;
    k = s.fromK;
  }
  std::reverse(tokens.begin(), tokens.end());

  EncodeResult result;
  result.stream.reserve(static_cast<std::size_t>(cost[n][endK]));
  std::size_t flagAt = 0;
  for (std::size_t t = 0; t < tokens.size(); ++t) {
    if (t % 8 == 0) {
      flagAt = result.stream.size();
      result.stream.push_back(0);
    }
    const Step& s = tokens[t];
    if (s.count == 0) {
      result.stream.push_back(input[s.from]);
    } else {
      result.stream[flagAt] |= static_cast<std::uint8_t>(0x80 >> (t % 8));
      PutReference(result.stream, mode, bestDist[s.from], s.count);
    }
  }
  return result;
}

EncodeResult EncodeMaskGroups(const ByteVector& input) {
  if (std::string error = CheckEncodeInput(input.size(), 3); !error.empty()) return {{}, error};
  EncodeResult result;
  for (std::size_t g = 0; g < input.size(); g += 16) {
    std::array<int, 256> counts{};
    for (int k = 0; k < 16; ++k) ++counts[input[g + k]];
    const int fill = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    if (counts[fill] <= 1) {  // a fill group would be no shorter: 3 + 15 bytes
      result.stream.insert(result.stream.end(), {0, 0});
      result.stream.insert(result.stream.end(), input.begin() + static_cast<long>(g),
                           input.begin() + static_cast<long>(g) + 16);
      continue;
    }
    unsigned mask = 0;
    for (int k = 0; k < 16; ++k)
      if (input[g + k] == fill) mask |= 0x8000u >> k;
    result.stream.push_back(static_cast<std::uint8_t>(mask >> 8));
    result.stream.push_back(static_cast<std::uint8_t>(mask & 0xFF));
    result.stream.push_back(static_cast<std::uint8_t>(fill));
    for (int k = 0; k < 16; ++k)
      if (input[g + k] != fill) result.stream.push_back(input[g + k]);
  }
  return result;
}

EncodeResult Encode(const ByteVector& input, int mode) {
  return mode == 3 ? EncodeMaskGroups(input) : EncodeFlagLZ(input, mode);
}

}  // namespace unpacking
