#include "engine/scan/refine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/scan/fast_math.h"
#include "engine/scan/own_picture.h"
#include "engine/scan/segment.h"
#include "engine/scan/tile_model.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {
namespace {

// The fill rule a mode 3 candidate follows: one judged group by group, or
// the constant rule with its byte.
struct StreamRule {
  int rule = kAnyFill;
  int constant = -1;
};

// Whether the group at p keeps the constant rule of byte c: a raw group
// where the tile lacks c, else c as the fill, masked wherever it stands.
bool KeepsConstant(const std::uint8_t* rom, std::int32_t p, const Group& group, int c) {
  const auto& tile = group.tile;
  if (group.raw) return std::find(tile.begin(), tile.end(), static_cast<std::uint8_t>(c)) == tile.end();
  return rom[p + 2] == c && group.masked;
}

float RuleCost(const std::uint8_t* rom, std::int32_t p, const Group& group, const StreamRule& rule) {
  if (rule.rule < kGroupRules) return group.ruleBits[static_cast<std::size_t>(rule.rule)];
  return KeepsConstant(rom, p, group, rule.constant) ? 0.0f : kGroupBreachBits;
}

// The rules a candidate's own groups all keep: one of them is its
// compressor's (a font on black paper keeps both the constant 00 and the
// most frequent byte).
std::vector<StreamRule> RulesOf(const std::uint8_t* rom, std::int32_t size, const ScanCandidate& c) {
  std::vector<StreamRule> rules;
  for (int r = 0; r < kGroupRules; ++r) rules.push_back({r, -1});
  Group group;
  // The constant rule's byte: the first fill group's.
  std::int32_t p = c.start;
  for (int g = 0; g < c.tiles && ReadGroup(rom, size, p, group); ++g, p += group.length)
    if (!group.raw) {
      rules.push_back({kConstantFill, rom[p + 2]});
      break;
    }
  p = c.start;
  for (int g = 0; g < c.tiles && !rules.empty() && ReadGroup(rom, size, p, group); ++g, p += group.length)
    std::erase_if(rules, [&](const StreamRule& r) { return RuleCost(rom, p, group, r) >= kGroupBreachBits; });
  // Any fill at all is the rule of a compressor whose rule is not known;
  // one whose groups all keep a known rule keeps that one.
  if (rules.size() > 1) std::erase_if(rules, [](const StreamRule& r) { return r.rule == kAnyFill; });
  return rules;
}

// What a start costs to say when a candidate's start moves: as in the
// segmentation, but an aligned address without padding before it earns
// nothing. The groups a move takes in cost a bit or so each when the
// background explains them as well (Either), less than alignment alone
// saves, so data right before an aligned address would join a stream
// that begins a few bytes after it.
float MoveStartBits(const std::uint8_t* rom, std::int32_t start) {
  const float bits = StartBits(rom, start);
  return bits == kAlignedSegmentBits ? kSegmentBits : bits;
}

// A mode 3 candidate's picture, learned from some of its groups: what a
// group's tile costs as one of its tiles (the better of the fitted model
// and its own, or a repeat of one of its tiles), and the fill rules those
// groups keep.
class GroupPicture {
 public:
  GroupPicture(const std::uint8_t* rom, std::int32_t size, const ScanCandidate& c) : rules_(RulesOf(rom, size, c)) {
    seen_->Clear();
    Group group;
    for (std::int32_t p = c.start, g = 0; g < c.tiles && ReadGroup(rom, size, p, group); ++g, p += group.length) {
      own_.Learn(group.tile.data());
      seen_->Add(group.tile.data());
    }
  }
  double TileBits(const Group& group) {
    const std::uint8_t* tile = group.tile.data();
    double bits = std::min(TileModel::Get().TileBits(tile), own_.TileBits(tile)) + 1.0f;
    if (const float repeat = seen_->RepeatBits(tile); repeat >= 0) bits = std::min<double>(bits, repeat);
    return bits;
  }
  const std::vector<StreamRule>& Rules() const { return rules_; }

 private:
  std::vector<StreamRule> rules_;
  OwnPicture own_;
  std::unique_ptr<TileHistory> seen_ = std::make_unique<TileHistory>();
};

}  // namespace

void MoveGroupStartsBack(const std::uint8_t* rom, std::int32_t size, const Background& background,
                         std::vector<ScanCandidate>& candidates) {
  std::vector<double> gain;
  std::vector<std::int32_t> groups;
  std::vector<Group> window;
  std::vector<double> shownBits;  // NaN: not judged yet
  std::vector<double> headBits;   // what a group shows more as the candidate's first
  std::int32_t previousEnd = -1;
  for (ScanCandidate& c : candidates) {
    const std::int32_t floor = std::max({previousEnd + 1, c.start - kMoveBackBytes, 0});
    // Right after the candidate before, a start costs what one after a
    // stream does, unless padding parts the two where the candidate begins.
    const std::int32_t adjacent = StartBits(rom, c.start) >= kAlignedSegmentBits ? previousEnd + 1 : -1;
    const auto startBits = [&](std::int32_t p) {
      return p == adjacent ? std::min(MoveStartBits(rom, p), kAdjacentSegmentBits) : MoveStartBits(rom, p);
    };
    previousEnd = std::max(previousEnd, c.end);
    if (c.mode != Mode::kMaskGroups || c.start <= floor || c.tiles >= kMaskGroupCount) continue;
    // The candidate's own picture.
    GroupPicture picture(rom, size, c);
    // From the candidate's start back, under each rule it keeps: the groups
    // that chain into it keeping the rule too, each with the evidence of
    // the whole chain from there.
    const std::int32_t span = c.start - floor;
    const auto at = [&](std::int32_t p) { return static_cast<std::size_t>(p - floor); };
    window.resize(static_cast<std::size_t>(span));
    shownBits.assign(static_cast<std::size_t>(span), std::numeric_limits<double>::quiet_NaN());
    headBits.resize(static_cast<std::size_t>(span));
    double best = -startBits(c.start) + kMoveBackMarginBits;
    // A start that costs little for the padding right before it costs what
    // any start does when the groups that chain into it read on through
    // that padding and show a picture before it: a blank tile stored raw
    // (sixteen zeros, as a compressor whose fill is FF stores paper of
    // shade 0) reads like padding.
    const std::uint8_t pad = rom[c.start - 1];
    std::int32_t padFrom = c.start;
    if (pad == 0x00 || pad == 0xFF)
      while (padFrom > floor && rom[padFrom - 1] == pad) --padFrom;
    const double paddingBits = c.start % kBankBytes != 0 && padFrom < c.start
                                   ? std::max(0.0, static_cast<double>(kSegmentBits - startBits(c.start)))
                                   : 0.0;
    std::int32_t bestStart = c.start, bestGroups = 0;
    double bestGain = 0;
    for (const StreamRule& rule : picture.Rules()) {
      gain.assign(static_cast<std::size_t>(span), 0.0);
      groups.assign(static_cast<std::size_t>(span), 0);
      for (std::int32_t p = c.start - 1; p >= floor; --p) {
        const std::int32_t length = GroupLengthAt(rom, size, p);
        if (length == 0) continue;
        const std::int32_t next = p + length;
        if (next > c.start) continue;
        if (next < c.start && groups[at(next)] == 0) continue;
        const std::int32_t chained = next == c.start ? 1 : groups[at(next)] + 1;
        if (c.tiles + chained > kMaskGroupCount) continue;
        // The group and what it shows under any rule, judged once for all
        // the rules.
        Group& group = window[at(p)];
        double& shown = shownBits[at(p)];
        double& head = headBits[at(p)];
        if (std::isnan(shown)) {
          ReadGroup(rom, size, p, group);
          // The tile under the better of the fitted model and the
          // candidate's own picture, or as a repeat of one of its tiles.
          const std::uint8_t* tile = group.tile.data();
          const double tileBits = picture.TileBits(group);
          // No margin a byte: the chain into the candidate and its rule
          // already rule out what the margin guards a first reading against.
          const double bytes = background.Bits(p, next - 1);
          shown = bytes - Either(tileBits, bytes, kRefineOwnShare);
          // A sheet's first tile is blank far more often than any other:
          // a solid group at the head costs what that prior says. Not a
          // group of one byte over and over, which padding is as well.
          head = 0;
          if (OneByte(tile, kTileBytes) && !OneByte(rom + p, next - p))
            head = std::max(0.0, bytes - Either(kBlankHeadTileBits, bytes, kRefineOwnShare) - shown);
        }
        // A group that breaks the rule is not the candidate's: a compressor
        // keeps to its rule.
        const float ruleBits = RuleCost(rom, p, group, rule);
        if (ruleBits >= kGroupBreachBits) continue;
        double evidence = shown - ruleBits;
        // A group the same as the one after it is a run, as pictures have
        // rows of blank tiles: nearly free, however its bytes price it.
        const std::int32_t after = GroupLengthAt(rom, size, next);
        if (after == length && next + after <= size && std::equal(rom + p, rom + next, rom + next))
          evidence = std::max(evidence, -kRunGroupBits);
        groups[at(p)] = chained;
        gain[at(p)] = evidence + (next == c.start ? 0.0 : gain[at(next)]);
        const double total = gain[at(p)] - startBits(p) + head +
                             (p < padFrom && gain[at(p)] >= kMinEvidence ? paddingBits : 0.0);
        if (total > best) {
          best = total;
          bestStart = p;
          bestGroups = chained;
          bestGain = gain[at(p)];
        }
      }
    }
    if (bestStart != c.start) {
      c.evidence += std::max(0.0, bestGain);
      c.tiles += bestGroups;
      c.start = bestStart;
    }
  }
}

namespace {

// The fill rules' bits over a run of groups, for any stretch of them: each
// group rule's by prefix sums, the constant rule's by its byte, the first
// fill of the stretch.
class GroupRuns {
 public:
  // The `tiles` groups from `start`; false when they do not all fit the ROM.
  bool Load(const std::uint8_t* rom, std::int32_t size, std::int32_t start, std::int32_t tiles) {
    rom_ = rom;
    const auto n = static_cast<std::size_t>(tiles);
    groups_.resize(n);
    at_.assign(n + 1, start);
    for (std::size_t g = 0; g < n; ++g) {
      if (!ReadGroup(rom, size, at_[g], groups_[g])) return false;
      at_[g + 1] = at_[g] + groups_[g].length;
    }
    for (auto& v : before_) v.assign(n + 1, 0.0);
    for (std::size_t g = 0; g < n; ++g)
      for (std::size_t r = 0; r < kGroupRules; ++r) before_[r][g + 1] = before_[r][g] + groups_[g].ruleBits[r];
    nextFill_.assign(n + 1, n);
    for (std::size_t g = n; g-- > 0;) nextFill_[g] = groups_[g].raw ? nextFill_[g + 1] : g;
    for (auto& b : breachesFrom_) b.clear();
    return true;
  }
  std::size_t Groups() const { return groups_.size(); }
  // Where group g begins (g = Groups(): just past the last).
  std::int32_t At(std::size_t g) const { return at_[g]; }
  // The bits of groups from..to-1 under the rule that explains them best.
  double Best(std::size_t from, std::size_t to) {
    double least = ConstantBits(from, to);
    for (std::size_t r = 0; r < kGroupRules; ++r) least = std::min(least, before_[r][to] - before_[r][from]);
    return least;
  }
  // What two rules, one for groups 0..k-1 and one for the rest, save over one.
  double SplitGain(std::size_t k) { return Best(0, Groups()) - Best(0, k) - Best(k, Groups()); }

 private:
  double ConstantBits(std::size_t from, std::size_t to) {
    // Raw groups alone keep the constant rule of a byte none of their tiles
    // holds; there is one unless they hold all 256.
    if (nextFill_[from] >= to) return 0.0;
    const int v = rom_[at_[nextFill_[from]] + 2];
    // Breaches of the constant rule of byte v from each group on, counted
    // when first asked for.
    std::vector<int>& b = breachesFrom_[static_cast<std::size_t>(v)];
    if (b.empty()) {
      b.assign(groups_.size() + 1, 0);
      for (std::size_t g = groups_.size(); g-- > 0;) b[g] = b[g + 1] + (KeepsConstant(rom_, at_[g], groups_[g], v) ? 0 : 1);
    }
    return static_cast<double>(b[from] - b[to]) * kGroupBreachBits;
  }

  const std::uint8_t* rom_ = nullptr;
  std::vector<Group> groups_;
  std::vector<std::int32_t> at_;
  std::array<std::vector<double>, kGroupRules> before_;
  std::vector<std::size_t> nextFill_;  // the first fill group at or after each group; Groups() when none
  std::array<std::vector<int>, 256> breachesFrom_;
};

// Whether a run of `pad` (00 or FF) is what a mode 3 candidate stores its
// paper as, though it reads like padding: raw groups of zeros amid a picture
// on paper of shade 0 (a compressor that fills with FF stores its blank
// tiles so), FF FF FF groups amid one on paper of shade 3. Its tiles but the
// FF FF FF groups tell its paper (Darkness).
bool IsPaperOf(const std::uint8_t* rom, std::int32_t size, const ScanCandidate& c, std::uint8_t pad) {
  int darkness = 0;
  Group group;
  for (std::int32_t p = c.start, g = 0; g < c.tiles && ReadGroup(rom, size, p, group); ++g, p += group.length)
    if (!SolidFFGroup(rom, size, p)) darkness += Darkness(group.tile.data());
  return (pad == 0xFF) == (darkness > 0);
}

// Whether the mode 3 group from `from` up to `start` reads like padding:
// one byte over and over, 00 (raw groups of zeros) or FF (FF FF FF groups).
bool PaddingGroup(const std::uint8_t* rom, std::int32_t from, std::int32_t start) {
  return (rom[from] == 0x00 || rom[from] == 0xFF) && OneByte(rom + from, start - from);
}

// Where the last of a mode 3 candidate's groups begins (-1: none fits).
std::int32_t LastGroupStart(const std::uint8_t* rom, std::int32_t size, const ScanCandidate& c) {
  std::int32_t last = -1;
  for (std::int32_t p = c.start, g = 0; g < c.tiles; ++g) {
    const std::int32_t length = GroupLengthAt(rom, size, p);
    if (length == 0) break;
    last = p;
    p += length;
  }
  return last;
}

}  // namespace

void JoinGroupPieces(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates) {
  GroupRuns runs;
  std::vector<ScanCandidate> out;
  out.reserve(candidates.size());
  for (const ScanCandidate& c : candidates) {
    // Not at a bank's first byte, where games put graphics.
    if (!out.empty() && out.back().mode == Mode::kMaskGroups && c.mode == Mode::kMaskGroups && c.start % kBankBytes != 0) {
      ScanCandidate& last = out.back();
      // The groups that chain from the end of the one into the start of the
      // other, if any do, and the last group before that start.
      std::int32_t p = last.end + 1, gap = 0, before = -1;
      while (p < c.start && gap < kJoinGapGroups) {
        const std::int32_t length = GroupLengthAt(rom, size, p);
        if (length == 0) break;
        before = p;
        p += length;
        ++gap;
      }
      // Nor across padding: a stream read on into the padding before the
      // next one chains into it, group by group. Unless the group that
      // reads like padding is the paper of the candidate before.
      const auto padding = [&] {
        if (before < 0) before = LastGroupStart(rom, size, last);
        return before >= 0 && PaddingGroup(rom, before, c.start) && !IsPaperOf(rom, size, last, rom[c.start - 1]);
      };
      const std::int32_t tiles = last.tiles + gap + c.tiles;
      if (p == c.start && tiles <= kMaskGroupCount && !padding() && runs.Load(rom, size, last.start, tiles) &&
          runs.SplitGain(static_cast<std::size_t>(last.tiles + gap)) < kRuleSplitBits) {
        last.tiles = tiles;
        last.end = c.end;
        last.evidence += c.evidence;
        continue;
      }
    }
    out.push_back(c);
  }
  candidates.swap(out);
}

void SplitGroupsAtRuleChange(const std::uint8_t* rom, std::int32_t size, const GroupTable& table,
                             std::vector<ScanCandidate>& candidates) {
  auto history = std::make_unique<TileHistory>();
  Reading reading;
  GroupRuns runs;
  std::vector<ScanCandidate> out;
  out.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    ScanCandidate c = candidates[i];
    const std::int32_t limit = i + 1 < candidates.size() ? candidates[i + 1].start : size;
    for (int split = 0; split < kMostRuleSplits && c.mode == Mode::kMaskGroups &&
                        static_cast<std::size_t>(c.tiles) >= 2 * kRuleSplitGroups && runs.Load(rom, size, c.start, c.tiles);
         ++split) {
      const std::size_t tiles = runs.Groups();
      double bestGain = kRuleSplitBits;
      std::size_t cut = 0;
      for (std::size_t k = kRuleSplitGroups; k + kRuleSplitGroups <= tiles; ++k) {
        // Of cuts that save alike, the last: blank tiles keep every rule,
        // and a picture's blank last tiles are its own.
        const double gain = runs.SplitGain(k);
        if (gain >= bestGain - kRuleSplitTieBits && gain > kRuleSplitBits) {
          bestGain = std::max(bestGain, gain);
          cut = k;
        }
      }
      if (cut == 0 || !table.Read(runs.At(cut), reading, nullptr, *history)) break;
      // The second part ends where the candidate did, or at its reading's
      // last end before that.
      const EndOption* end = nullptr;
      for (const EndOption& e : reading.ends)
        if (e.end <= c.end && (!end || e.end > end->end)) end = &e;
      if (!end) break;
      ScanCandidate first = c;
      first.tiles = static_cast<std::int32_t>(cut);
      first.end = runs.At(cut) - 1;
      first.evidence = c.evidence - end->evidence;
      out.push_back(first);
      c.start = runs.At(cut);
      c.tiles = end->tiles;
      c.end = end->end;
      c.evidence = end->evidence;
      if (c.end >= limit) break;
    }
    out.push_back(c);
  }
  candidates.swap(out);
}

void DropUncompressedTiles(const std::uint8_t* rom, std::int32_t size, const Background& background,
                           std::vector<ScanCandidate>& candidates) {
  const TileModel& model = TileModel::Get();
  // The tiles' bits by their bytes, the last few thousand kept: a stretch
  // of one pattern over and over (which reads as streams throughout) has
  // few distinct tiles at all.
  struct Kept {
    std::array<std::uint8_t, kTileBytes> tile;
    float bits = -1;
  };
  constexpr std::size_t kKeptTiles = 4096;
  std::vector<Kept> kept(kKeptTiles);
  const auto tileBits = [&](const std::uint8_t* tile) {
    Kept& k = kept[TileKey(tile) % kKeptTiles];
    if (k.bits < 0 || !std::equal(tile, tile + kTileBytes, k.tile.begin())) {
      std::copy_n(tile, kTileBytes, k.tile.begin());
      k.bits = model.TileBits(tile);
    }
    return k.bits;
  };
  std::erase_if(candidates, [&](const ScanCandidate& c) {
    // The bytes as tiles one after another from each of the sixteen
    // places a tile could begin, and what that explains of them.
    double stored = -std::numeric_limits<double>::infinity();
    for (std::int32_t phase = 0; phase < kTileBytes; ++phase) {
      double evidence = 0;
      for (std::int32_t p = c.start + phase; p + kTileBytes - 1 <= c.end && p + kTileBytes <= size; p += kTileBytes)
        evidence += background.Bits(p, p + kTileBytes - 1) - tileBits(rom + p);
      stored = std::max(stored, evidence);
    }
    return stored > c.evidence;
  });
}

namespace {

// Of the ends of `r` from..to-1, the one it scores best at (null: none).
const EndOption* BestEnd(const Reading& r, std::int32_t from, std::int32_t to) {
  const EndOption* best = nullptr;
  for (const EndOption& e : r.ends)
    if (e.end >= from && e.end < to && (!best || e.score > best->score)) best = &e;
  return best;
}

// The most evidence of `r` at an end from..to-1.
float MostEvidence(const Reading& r, std::int32_t from, std::int32_t to) {
  float most = -std::numeric_limits<float>::infinity();
  for (const EndOption& e : r.ends)
    if (e.end >= from && e.end < to) most = std::max(most, e.evidence);
  return most;
}

}  // namespace

void ReadEndsAgain(const std::uint8_t* rom, std::int32_t size, const Background& background, const GroupTable* groups,
                   std::vector<ScanCandidate>& candidates) {
  FlagLZReader reader(rom, size, background);
  auto history = std::make_unique<TileHistory>();
  Reading reading, piece;
  // The second look at the candidate after the one being read, taken while
  // weighing a join: that candidate's own, when no join takes it in.
  Reading ahead;
  std::size_t aheadOf = candidates.size();
  bool aheadRead = false;
  const auto limitAfter = [&](std::size_t k) { return k + 1 < candidates.size() ? candidates[k + 1].start : size; };
  std::vector<ScanCandidate> out;
  out.reserve(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    ScanCandidate c = candidates[i];
    // Nor past the end of its bank, unless it already runs past it
    // (kBankCrossBits).
    const bool crosses = CrossesBank(c.start, c.end);
    const std::int32_t bankEnd = (c.start / kBankBytes + 1) * kBankBytes;
    const std::int32_t limit = crosses ? limitAfter(i) : std::min(limitAfter(i), bankEnd);
    bool read;
    if (aheadOf == i) {
      std::swap(reading, ahead);
      read = aheadRead;
    } else {
      read = c.mode == Mode::kMaskGroups ? groups && groups->ReadOwn(c.start, reading, *history)
                                         : reader.Read(c.mode, c.start, reading, nullptr, true);
    }
    if (read) {
      const EndOption* best = BestEnd(reading, c.start, limit);
      if (best && best->tiles > c.tiles) {
        c.tiles = best->tiles;
        c.end = best->end;
        c.evidence = std::max(c.evidence, static_cast<double>(best->evidence));
      }
      // Flag-bit pieces of one stream: a reading given up over a stretch of
      // hard tiles leaves the rest of its stream to a start past them (a
      // mode 1 stream reads on from nearly any token, as it reaches back
      // two tiles at most). Where this second look reads on through the
      // candidates of its mode after it and explains their bytes better
      // than they and their own second looks do, less what their starts
      // cost to say, they are one stream.
      if (IsFlagLZ(c.mode)) {
        double pieces = std::max<double>(c.evidence, MostEvidence(reading, c.start, limit));
        std::size_t joined = i;
        const EndOption* joinedEnd = nullptr;
        for (std::size_t j = i + 1; j < candidates.size() && candidates[j].mode == c.mode; ++j) {
          const ScanCandidate& next = candidates[j];
          if (reading.ends.back().end < next.end) break;  // it does not read that far
          if (!crosses && next.end >= bankEnd) break;
          const std::int32_t after = limitAfter(j);
          const bool adjacent = next.start == candidates[j - 1].end + 1;
          Reading& own = j == i + 1 ? ahead : piece;
          const bool ownRead = reader.Read(next.mode, next.start, own, nullptr, true);
          if (j == i + 1) {
            aheadOf = j;
            aheadRead = ownRead;
          }
          pieces += (ownRead ? std::max<double>(next.evidence, MostEvidence(own, next.start, after)) : next.evidence) -
                    (adjacent ? kAdjacentSegmentBits : StartBits(rom, next.start));
          const float whole = MostEvidence(reading, next.end, after);
          if (!(whole > pieces)) continue;
          joined = j;
          joinedEnd = BestEnd(reading, next.end, after);
          pieces = whole;
        }
        if (joinedEnd) {
          c.tiles = joinedEnd->tiles;
          c.end = joinedEnd->end;
          c.evidence = joinedEnd->evidence;
          i = joined;
        }
      }
    }
    out.push_back(c);
  }
  candidates.swap(out);
}

namespace {

// The groups about a boundary, priced as one candidate's and as the
// other's, by prefix sums: tile bits and each fill rule's bits.
struct Priced {
  explicit Priced(std::size_t groups, std::size_t rules)
      : tiles(groups + 1, 0.0), rules(rules, std::vector<double>(groups + 1, 0.0)) {}
  // The bits of groups from..to-1 under the one rule that explains them best.
  double Bits(std::size_t from, std::size_t to) const {
    double rule = rules.empty() ? kGroupBreachBits * static_cast<double>(to - from) : std::numeric_limits<double>::infinity();
    for (const std::vector<double>& r : rules) rule = std::min(rule, r[to] - r[from]);
    return tiles[to] - tiles[from] + rule;
  }
  std::vector<double> tiles;
  std::vector<std::vector<double>> rules;
};

}  // namespace

void MoveGroupBoundaries(const std::uint8_t* rom, std::int32_t size, const Background& background,
                         std::vector<ScanCandidate>& candidates) {
  Group group;
  for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
    ScanCandidate& a = candidates[i];
    ScanCandidate& b = candidates[i + 1];
    // Back to back, not at a bank's first byte (where games put graphics).
    if (a.mode != Mode::kMaskGroups || b.mode != Mode::kMaskGroups || a.end + 1 != b.start || b.start % kBankBytes == 0)
      continue;
    std::vector<std::int32_t> aStarts;
    for (std::int32_t p = a.start, g = 0; g < a.tiles; ++g) {
      const std::int32_t length = GroupLengthAt(rom, size, p);
      if (length == 0) break;
      aStarts.push_back(p);
      p += length;
    }
    if (static_cast<std::int32_t>(aStarts.size()) != a.tiles) continue;
    // The window: a's last `back` groups and b's first `ahead`, each
    // candidate keeping one group at least.
    const int back = std::min(kBoundaryGroups, a.tiles - 1), ahead = std::min(kBoundaryGroups, b.tiles - 1);
    if (back + ahead == 0) continue;
    std::vector<std::int32_t> at(aStarts.end() - back, aStarts.end());
    std::int32_t p = b.start;
    for (int g = 0; g < ahead; ++g, p += GroupLengthAt(rom, size, p)) at.push_back(p);
    at.push_back(p);  // just past the window
    // Each picture learned from its groups outside the window.
    ScanCandidate aRest = a, bRest = b;
    aRest.tiles = a.tiles - back;
    bRest.start = p;
    bRest.tiles = b.tiles - ahead;
    GroupPicture aPicture(rom, size, aRest), bPicture(rom, size, bRest);
    const std::size_t n = at.size() - 1;
    Priced asA(n, aPicture.Rules().size()), asB(n, bPicture.Rules().size());
    for (std::size_t g = 0; g < n; ++g) {
      ReadGroup(rom, size, at[g], group);
      asA.tiles[g + 1] = asA.tiles[g] + aPicture.TileBits(group);
      asB.tiles[g + 1] = asB.tiles[g] + bPicture.TileBits(group);
      for (std::size_t r = 0; r < asA.rules.size(); ++r)
        asA.rules[r][g + 1] = asA.rules[r][g] + RuleCost(rom, at[g], group, aPicture.Rules()[r]);
      for (std::size_t r = 0; r < asB.rules.size(); ++r)
        asB.rules[r][g + 1] = asB.rules[r][g] + RuleCost(rom, at[g], group, bPicture.Rules()[r]);
    }
    // The window's first k groups a's, the rest b's.
    const auto cost = [&](std::size_t k) { return asA.Bits(0, k) + asB.Bits(k, n); };
    const auto now = static_cast<std::size_t>(back);
    std::size_t cut = now;
    double least = cost(now) - kBoundaryMarginBits;
    for (std::size_t k = 0; k <= n; ++k)
      if (cost(k) < least) {
        least = cost(k);
        cut = k;
      }
    if (cut == now) continue;
    // The groups that change hands take their evidence with them, as the
    // candidate that takes them prices them.
    const std::size_t from = std::min(cut, now), to = std::max(cut, now);
    const double bytes = background.Bits(at[from], at[to] - 1);
    const double asAEvidence = bytes - asA.Bits(from, to), asBEvidence = bytes - asB.Bits(from, to);
    const int moved = static_cast<int>(cut) - back;  // groups a takes (b, when negative)
    if (moved > 0) {
      a.evidence += asAEvidence;
      b.evidence -= asBEvidence;
    } else {
      a.evidence -= asAEvidence;
      b.evidence += asBEvidence;
    }
    a.tiles += moved;
    b.tiles -= moved;
    a.end = at[cut] - 1;
    b.start = at[cut];
  }
}

void SkipPaddingHeads(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates) {
  std::int32_t previousEnd = -2;
  for (ScanCandidate& c : candidates) {
    const bool afterCandidate = c.start == previousEnd + 1;
    previousEnd = c.end;
    if (c.mode != Mode::kMaskGroups) continue;
    // Padding: the run of FF goes on before the candidate, or the stream
    // before ends there.
    if (!afterCandidate && !(c.start > 0 && rom[c.start - 1] == 0xFF)) continue;
    // Its first groups that are FF FF FF (one group at least left after
    // them): padding up to the address after them, which a game aligns
    // better than where they begin.
    std::int32_t solid = 0;
    while (solid + 1 < c.tiles && SolidFFGroup(rom, size, c.start + kMaskHeaderBytes * solid)) ++solid;
    const std::int32_t after = c.start + kMaskHeaderBytes * solid;
    if (solid == 0 || Alignment(after) <= Alignment(c.start)) continue;
    c.start = after;
    c.tiles -= solid;
  }
}

}  // namespace unpacking::scan
