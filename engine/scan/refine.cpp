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

}  // namespace

void MoveGroupStartsBack(const std::uint8_t* rom, std::int32_t size, const Background& background,
                         std::vector<ScanCandidate>& candidates) {
  const TileModel& fitted = TileModel::Get();
  auto seen = std::make_unique<TileHistory>();
  std::vector<double> gain;
  std::vector<std::int32_t> groups;
  std::int32_t previousEnd = -1;
  for (ScanCandidate& c : candidates) {
    const std::int32_t floor = std::max({previousEnd + 1, c.start - kMoveBackBytes, 0});
    previousEnd = std::max(previousEnd, c.end);
    if (c.mode != Mode::kMaskGroups || c.start <= floor || c.tiles >= kMaskGroupCount) continue;
    // The candidate's own picture.
    OwnPicture own;
    seen->Clear();
    Group group;
    for (std::int32_t p = c.start, g = 0; g < c.tiles && ReadGroup(rom, size, p, group); ++g, p += group.length) {
      own.Learn(group.tile.data());
      seen->Add(group.tile.data());
    }
    // From the candidate's start back, under each rule it keeps: the groups
    // that chain into it keeping the rule too, each with the evidence of
    // the whole chain from there.
    const std::int32_t span = c.start - floor;
    const auto at = [&](std::int32_t p) { return static_cast<std::size_t>(p - floor); };
    double best = -StartBits(rom, c.start) + kMoveBackMarginBits;
    std::int32_t bestStart = c.start, bestGroups = 0;
    double bestGain = 0;
    for (const StreamRule& rule : RulesOf(rom, size, c)) {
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
        ReadGroup(rom, size, p, group);
        // A group that breaks the rule is not the candidate's: a compressor
        // keeps to its rule.
        const float ruleBits = RuleCost(rom, p, group, rule);
        if (ruleBits >= kGroupBreachBits) continue;
        // The tile under the better of the fitted model and the candidate's
        // own picture, or as a repeat of one of its tiles.
        const std::uint8_t* tile = group.tile.data();
        float tileBits = std::min(fitted.TileBits(tile), own.TileBits(tile)) + 1.0f;
        if (const float repeat = seen->RepeatBits(tile); repeat >= 0) tileBits = std::min(tileBits, repeat);
        // No margin a byte: the chain into the candidate and its rule already
        // rule out what the margin guards a first reading against.
        const double bytes = background.Bits(p, next - 1);
        const double evidence = bytes - Either(tileBits, bytes, kRefineOwnShare) - ruleBits;
        groups[at(p)] = chained;
        gain[at(p)] = evidence + (next == c.start ? 0.0 : gain[at(next)]);
        const double total = gain[at(p)] - StartBits(rom, p);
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

void SplitGroupsAtRuleChange(const std::uint8_t* rom, std::int32_t size, const GroupTable& table,
                             std::vector<ScanCandidate>& candidates) {
  auto history = std::make_unique<TileHistory>();
  Reading reading;
  std::vector<ScanCandidate> out;
  out.reserve(candidates.size());
  std::vector<std::int32_t> at;         // each group's address
  std::vector<std::array<float, kGroupRules>> ruleBits;
  std::vector<int> fill;                // each group's fill byte, -1 when raw
  std::vector<Group> groups;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    ScanCandidate c = candidates[i];
    const std::int32_t limit = i + 1 < candidates.size() ? candidates[i + 1].start : size;
    for (int split = 0; split < kMostRuleSplits && c.mode == Mode::kMaskGroups && c.tiles >= 2 * kRuleSplitGroups;
         ++split) {
      const auto tiles = static_cast<std::size_t>(c.tiles);
      groups.resize(tiles);
      at.assign(tiles + 1, 0);
      std::int32_t p = c.start;
      std::size_t n = 0;
      for (; n < tiles && ReadGroup(rom, size, p, groups[n]); p += groups[n].length, ++n) at[n] = p;
      if (n < tiles) break;
      at[n] = p;
      // Each rule's bits over the first k groups; the constant rule's by its
      // byte, the first fill of the groups it covers.
      std::array<std::vector<double>, kGroupRules> before;
      for (auto& v : before) v.assign(tiles + 1, 0.0);
      for (std::size_t g = 0; g < tiles; ++g)
        for (int r = 0; r < kGroupRules; ++r)
          before[static_cast<std::size_t>(r)][g + 1] = before[static_cast<std::size_t>(r)][g] + groups[g].ruleBits[static_cast<std::size_t>(r)];
      // Breaches of the constant rule of byte v from group k on, made when
      // first asked for.
      std::array<std::vector<int>, 256> breachesFrom;
      const auto breaches = [&](int v) -> const std::vector<int>& {
        std::vector<int>& b = breachesFrom[static_cast<std::size_t>(v)];
        if (b.empty()) {
          b.assign(tiles + 1, 0);
          for (std::size_t g = tiles; g-- > 0;)
            b[g] = b[g + 1] + (KeepsConstant(rom, at[g], groups[g], v) ? 0 : 1);
        }
        return b;
      };
      // The first fill at or after each group.
      std::vector<int> nextFill(tiles + 1, -1);
      for (std::size_t g = tiles; g-- > 0;) nextFill[g] = groups[g].raw ? nextFill[g + 1] : rom[at[g] + 2];
      const auto constantBits = [&](std::size_t from, std::size_t to) {
        const int v = nextFill[from];
        if (v < 0) return 0.0;
        const std::vector<int>& b = breaches(v);
        return static_cast<double>(b[from] - b[to]) * kGroupBreachBits;
      };
      const auto bestRule = [&](std::size_t from, std::size_t to) {
        double least = constantBits(from, to);
        for (int r = 0; r < kGroupRules; ++r)
          least = std::min(least, before[static_cast<std::size_t>(r)][to] - before[static_cast<std::size_t>(r)][from]);
        return least;
      };
      const double whole = bestRule(0, tiles);
      double bestGain = kRuleSplitBits;
      std::size_t cut = 0;
      for (std::size_t k = kRuleSplitGroups; k + kRuleSplitGroups <= tiles; ++k) {
        // Of cuts that save alike, the last: blank tiles keep every rule,
        // and a picture's blank last tiles are its own.
        const double gain = whole - bestRule(0, k) - bestRule(k, tiles);
        if (gain >= bestGain - kRuleSplitTieBits && gain > kRuleSplitBits) {
          bestGain = std::max(bestGain, gain);
          cut = k;
        }
      }
      if (cut == 0 || !table.Read(at[cut], reading, nullptr, *history)) break;
      // The second part ends where the candidate did, or at its reading's
      // last end before that.
      const EndOption* end = nullptr;
      for (const EndOption& e : reading.ends)
        if (e.end <= c.end && (!end || e.end > end->end)) end = &e;
      if (!end) break;
      ScanCandidate first = c;
      first.tiles = static_cast<std::int32_t>(cut);
      first.end = at[cut] - 1;
      first.evidence = c.evidence - end->evidence;
      out.push_back(first);
      c.start = at[cut];
      c.tiles = end->tiles;
      c.end = end->end;
      c.evidence = end->evidence;
      if (c.end >= limit) break;
    }
    out.push_back(c);
  }
  candidates.swap(out);
}

}  // namespace unpacking::scan

namespace unpacking::scan {

void ReadEndsAgain(const std::uint8_t* rom, std::int32_t size, const Background& background, const GroupTable* groups,
                   std::vector<ScanCandidate>& candidates) {
  FlagLZReader reader(rom, size, background);
  auto history = std::make_unique<TileHistory>();
  Reading reading;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    ScanCandidate& c = candidates[i];
    const std::int32_t limit = i + 1 < candidates.size() ? candidates[i + 1].start : size;
    const bool read = c.mode == Mode::kMaskGroups ? groups && groups->ReadOwn(c.start, reading, *history)
                                                  : reader.Read(c.mode, c.start, reading, nullptr, true);
    if (!read) continue;
    const EndOption* best = nullptr;
    for (const EndOption& e : reading.ends)
      if (e.end < limit && (!best || e.score > best->score)) best = &e;
    if (best && best->tiles > c.tiles) {
      c.tiles = best->tiles;
      c.end = best->end;
      c.evidence = std::max(c.evidence, static_cast<double>(best->evidence));
    }
  }
}

}  // namespace unpacking::scan
