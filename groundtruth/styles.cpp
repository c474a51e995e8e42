// Compressor styles for the ground truth: parsers of the flag-bit LZ format
// and fill choices of mode 3, each a choice a game's tools may have made.
#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/encode.h"
#include "engine/format.h"
#include "groundtruth/ground_truth.h"

namespace unpacking::truth {

// ---------------------------------------------------------------------------
// Compressors of other styles.

namespace {

struct Match {
  int length = 0;
  int distance = 0;
};

// The longest match at `i` (at most 256, nothing before the output's
// start), nearest or farthest distance on a tie.
Match LongestMatch(const ByteVector& in, int i, int window, bool farthest) {
  Match best;
  const int n = static_cast<int>(in.size());
  for (int d = 1; d <= std::min(window, i); ++d) {
    int len = 0;
    while (len < kLongestCount && i + len < n && in[static_cast<std::size_t>(i + len)] == in[static_cast<std::size_t>(i + len - d)]) ++len;
    if (len > best.length || (farthest && len == best.length && len > 0)) best = {len, d};
  }
  return best;
}

class FlagLZWriter {
 public:
  explicit FlagLZWriter(Mode mode) : mode_(mode) {}
  void Literal(std::uint8_t b) {
    Flag(false);
    out_.push_back(b);
  }
  // A reference in the short form when `longForm` is false and the count
  // fits it, else with the count byte.
  void Reference(int distance, int count, bool longForm) {
    Flag(true);
    WriteReference(out_, mode_, distance, count, !longForm);
  }
  ByteVector Take() { return std::move(out_); }

 private:
  void Flag(bool reference) {
    if (tokens_ % kTokensPerFlagByte == 0) {
      flagAt_ = out_.size();
      out_.push_back(0);
    }
    if (reference) out_[flagAt_] |= FlagBit(tokens_ % kTokensPerFlagByte);
    ++tokens_;
  }
  Mode mode_;
  ByteVector out_;
  std::size_t flagAt_ = 0;
  int tokens_ = 0;
};

ByteVector CompressFlagLZ(const ByteVector& in, Mode mode, Style style) {
  const FlagLZForm& form = FormOf(mode);
  FlagLZWriter w(mode);
  const int n = static_cast<int>(in.size());
  const bool farthest = style == Style::kGreedyFarthest;
  const int window = style == Style::kNearWindow ? (mode == Mode::kLongLZ ? 64 : 8) : form.window;
  for (int i = 0; i < n;) {
    Match m = LongestMatch(in, i, window, farthest);
    if (style == Style::kShortFormOnly) m.length = std::min(m.length, form.shortLast);
    if (style == Style::kShortCopies) m.length = std::min(m.length, form.shortFirst + 1);
    if (style == Style::kLazy && m.length >= form.shortFirst && i + 1 < n &&
        LongestMatch(in, i + 1, window, false).length > m.length + 1) {
      w.Literal(in[static_cast<std::size_t>(i)]);
      ++i;
      continue;
    }
    // A reference where it saves bytes against literals.
    const bool longForm = style == Style::kLongFormOnly;
    const int cost = longForm ? form.longBytes : ReferenceCost(mode, m.length);
    if (m.length >= form.shortFirst && cost < m.length) {
      w.Reference(m.distance, m.length, longForm);
      i += m.length;
    } else {
      w.Literal(in[static_cast<std::size_t>(i)]);
      ++i;
    }
  }
  return w.Take();
}

ByteVector CompressMaskGroups(const ByteVector& in, Style style) {
  std::array<int, 256> whole{};
  for (std::uint8_t b : in) ++whole[b];
  const auto paper = static_cast<std::uint8_t>(std::max_element(whole.begin(), whole.end()) - whole.begin());
  ByteVector out;
  for (std::size_t g = 0; g < in.size(); g += kTileBytes) {
    std::array<int, 256> counts{};
    for (int k = 0; k < kTileBytes; ++k) ++counts[in[g + static_cast<std::size_t>(k)]];
    std::uint8_t fill;
    if (style == Style::kFillPaper) {
      fill = paper;
    } else if (style == Style::kFillFirstByte) {
      fill = in[g];
    } else if (style == Style::kFillLastByte) {
      fill = in[g + kTileBytes - 1];
    } else if (style == Style::kFillZero || style == Style::kFillOnes) {
      fill = style == Style::kFillZero ? 0x00 : 0xFF;
    } else {
      fill = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      if (counts[fill] <= 1) {  // nothing repeats: a raw group
        out.insert(out.end(), {0, 0});
        out.insert(out.end(), in.begin() + static_cast<long>(g), in.begin() + static_cast<long>(g) + kTileBytes);
        continue;
      }
    }
    unsigned mask = 0;
    for (int k = 0; k < kTileBytes; ++k)
      if (in[g + static_cast<std::size_t>(k)] == fill) mask |= MaskBit(k);
    if (mask == 0) {  // no byte is the fill: the decoder would read a raw group
      out.insert(out.end(), {0, 0});
      out.insert(out.end(), in.begin() + static_cast<long>(g), in.begin() + static_cast<long>(g) + kTileBytes);
      continue;
    }
    out.push_back(FirstMaskByte(mask));
    out.push_back(SecondMaskByte(mask));
    out.push_back(fill);
    for (int k = 0; k < kTileBytes; ++k)
      if (!IsFill(mask, k)) out.push_back(in[g + static_cast<std::size_t>(k)]);
  }
  return out;
}

}  // namespace

ByteVector Compress(const ByteVector& tiles, Mode mode, Style style) {
  if (mode == Mode::kMaskGroups) {
    if (style == Style::kFillMostFrequent) return Encode(tiles, mode).stream;
    return CompressMaskGroups(tiles, style);
  }
  if (style == Style::kOptimal) return Encode(tiles, mode).stream;
  return CompressFlagLZ(tiles, mode, style);
}

}  // namespace unpacking::truth
