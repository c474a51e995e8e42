#include "engine/scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/format.h"

namespace unpacking {
namespace {

constexpr int kMaxTiles = 1024;           // a mode 1 or 2 pass; mode 3 has 1,000 groups
// Blank tiles in a row after which a start is given up: a picture may have
// large empty areas. (Runs of 00 and FF bytes cost little all the same:
// each reading of them fails early in its own way.)
constexpr int kBlankRunLimit = 512;
constexpr std::int32_t kChunk = 1 << 14;  // starts per unit of work

// How much a tile looks like drawn graphics. A tile of one byte value is
// blank. Otherwise drawn graphics have few distinct bytes, or few distinct
// rows, or areas of one colour: few pixels differ from their left or upper
// neighbour. Garbage has many of each.
struct TileLook {
  bool blank;
  float quality;  // 0, 0.5 or 1
};

TileLook LookAt(const std::uint8_t* t) {
  std::uint64_t seen[4] = {0, 0, 0, 0};
  int distinct = 0;
  for (int i = 0; i < 16; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (t[i] & 63);
    std::uint64_t& word = seen[t[i] >> 6];
    distinct += (word & bit) == 0;
    word |= bit;
  }
  if (distinct == 1) return {true, 0};
  if (distinct <= 4) return {false, 1.0f};
  // Ordered dithering and fine patterns repeat every four pixels or less:
  // rows whose two halves are equal.
  int periodic = 0;
  for (int i = 0; i < 16; ++i) periodic += (t[i] >> 4) == (t[i] & 15);
  if (periodic >= 14) return {false, 1.0f};
  // Changes are counted against the pixel 1, 2 or 4 to the left and 1 or
  // 2 above, whichever is fewest, so that fine patterns and dithering
  // count as areas of one colour. Counts over fewer pixel pairs are scaled
  // to 7 pairs a row and 7 rows.
  int distinctRows = 0, across1 = 0, across2 = 0, across4 = 0, down1 = 0, down2 = 0;
  for (int r = 0; r < 8; ++r) {
    const unsigned lo = t[2 * r], hi = t[2 * r + 1];
    bool repeated = false;
    for (int q = 0; q < r; ++q) repeated |= t[2 * q] == lo && t[2 * q + 1] == hi;
    distinctRows += !repeated;
    across1 += BitsSet(static_cast<std::uint8_t>(((lo ^ (lo >> 1)) | (hi ^ (hi >> 1))) & 0x7F));
    across2 += BitsSet(static_cast<std::uint8_t>(((lo ^ (lo >> 2)) | (hi ^ (hi >> 2))) & 0x3F));
    across4 += BitsSet(static_cast<std::uint8_t>(((lo ^ (lo >> 4)) | (hi ^ (hi >> 4))) & 0x0F));
    if (r > 0) down1 += BitsSet(static_cast<std::uint8_t>((lo ^ t[2 * r - 2]) | (hi ^ t[2 * r - 1])));
    if (r > 1) down2 += BitsSet(static_cast<std::uint8_t>((lo ^ t[2 * r - 4]) | (hi ^ t[2 * r - 3])));
  }
  const int changes = std::min({across1, across2 * 7 / 6, across4 * 7 / 4}) + std::min(down1, down2 * 7 / 6);
  if (distinctRows <= 4 || changes <= 40) return {false, 1.0f};
  if (distinct <= 6 || changes <= 48) return {false, 0.5f};
  return {false, 0.0f};
}

constexpr std::size_t kSeenSize = 2048;  // more than the tiles of a pass
// A good tile counts the first time only: copies of copies repeat tiles
// many times. Weights are in quarters of a tile (see kOddPenalty).
constexpr int kFreshWeight = 4;
constexpr int kMinGood = 3;       // good tiles a candidate needs at least
constexpr int kBadRunLimit = 8;   // tiles in a row that are not good end a run
constexpr float kGood = 0.3f;     // a tile at least this good counts as graphics

// Follows the tiles of one start: a run of graphics ends after several
// tiles in a row that do not look like graphics, or very many blank ones.
struct TileRun {
  int tiles = 0;      // tiles seen
  int good = 0;       // good tiles
  int lastGood = -1;  // index of the last good tile
  int lastSeen = -1;  // index of the last tile that was not blank

  std::uint8_t* goodFlags = nullptr;  // per tile: kFreshWeight if good and new in this run, else 0
  std::uint8_t* looks = nullptr;      // per tile: 0 blank, else 1 + twice its quality
  std::uint64_t* seenTiles = nullptr;  // open-addressing set of tile hashes, kSeenSize entries
  std::uint16_t* usedSlots = nullptr;  // the slots in use, to empty it
  int usedCount = 0;

  // True the first time a tile's bytes come up in this run.
  bool Fresh(const std::uint8_t* tile) {
    std::uint64_t a, b;
    std::memcpy(&a, tile, 8);
    std::memcpy(&b, tile + 8, 8);
    std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h |= 1;  // 0 marks an empty slot
    for (std::size_t i = (h >> 40) & (kSeenSize - 1);; i = (i + 1) & (kSeenSize - 1)) {
      if (seenTiles[i] == h) return false;
      if (seenTiles[i] == 0) {
        seenTiles[i] = h;
        usedSlots[usedCount++] = static_cast<std::uint16_t>(i);
        return true;
      }
    }
  }
  // Empties the set, slot by slot: most starts see only a few tiles.
  void Reset() {
    for (int k = 0; k < usedCount; ++k) seenTiles[usedSlots[k]] = 0;
    usedCount = 0;
  }

  int badInRow = 0;

  // Returns false when the run is over: when none of the last several
  // tiles look like graphics, or too many in a row are blank.
  bool Add(const std::uint8_t* tile) {
    const int k = tiles++;
    const TileLook look = LookAt(tile);
    const bool isGood = !look.blank && look.quality >= kGood;
    goodFlags[k] = isGood && Fresh(tile) ? kFreshWeight : 0;
    looks[k] = look.blank ? 0 : static_cast<std::uint8_t>(1 + 2 * look.quality);
    if (look.blank) return k - lastSeen <= kBlankRunLimit;
    lastSeen = k;
    if (!isGood) return ++badInRow < kBadRunLimit;
    ++good;
    lastGood = k;
    badInRow = 0;
    return true;
  }
  int Result() const { return lastGood + 1; }
};

// What a plain greedy parse of the same format spends on the first `n`
// output bytes (flag bytes included). A compressor's stream is about that
// long or shorter; garbage read as a stream wastes bytes on literals that
// repeat what came before and on short references, so it is longer. The
// longest match is searched over the whole window (along chains of
// positions with the same first two bytes), so the parse is exact.
// tileCost, when given, receives for every whole tile the bytes of the
// tokens that cover it.
class GreedyParser {
 public:
  int Cost(const std::uint8_t* out, int n, int mode, std::int32_t* tileCost = nullptr) {
    const int window = FormOf(static_cast<Mode>(mode)).window;
    const int shortest = FormOf(static_cast<Mode>(mode)).shortFirst;
    const auto key = [out](int j) { return (static_cast<unsigned>(out[j]) << 8) | out[j + 1]; };
    int bytes = 0, tokens = 0, nextTile = 16, inserted = 0;
    for (int i = 0; i < n;) {
      // Every earlier position goes on the chain of its first two bytes,
      // nearest first; a match of two or more bytes is on the chain.
      for (; inserted < i && inserted + 1 < n; ++inserted) {
        const unsigned k = key(inserted);
        if (head_[k] < 0) touched_.push_back(static_cast<std::uint16_t>(k));
        prev_[static_cast<std::size_t>(inserted)] = head_[k];
        head_[k] = inserted;
      }
      int best = 0;
      if (i + 1 < n) {
        for (int j = head_[key(i)]; j >= 0 && i - j <= window && best < 256; j = prev_[static_cast<std::size_t>(j)]) {
          if (best > 0 && (i + best >= n || out[j + best] != out[i + best])) continue;
          int len = 2;
          while (len < 256 && i + len < n && out[j + len] == out[i + len]) ++len;
          best = std::max(best, len);
        }
      }
      const bool reference = best >= shortest;
      bytes += reference ? ReferenceCost(static_cast<Mode>(mode), best) : 1;
      bytes += tokens++ % 8 == 0;  // a flag byte opens every eighth token
      i += reference ? best : 1;
      for (; tileCost && nextTile <= i; nextTile += 16) tileCost[nextTile / 16 - 1] = bytes;
    }
    for (std::uint16_t k : touched_) head_[k] = -1;
    touched_.clear();
    return bytes;
  }

 private:
  std::vector<std::int32_t> head_ = std::vector<std::int32_t>(1 << 16, -1);
  std::vector<std::int32_t> prev_ = std::vector<std::int32_t>(kMaxTiles * 16);
  std::vector<std::uint16_t> touched_;
};

struct Scratch {
  std::array<std::uint8_t, kMaxTiles * 16> out;
  std::array<std::int32_t, kMaxTiles> tileEnd;       // last stream byte each tile needs
  std::array<std::uint8_t, kMaxTiles> good;          // the weight of each tile that looked like graphics
  std::array<std::uint8_t, kMaxTiles> looks;         // TileRun::looks
  std::array<std::uint64_t, kSeenSize> seen{};  // empty between starts
  std::array<std::uint16_t, kMaxTiles> seenSlots;
  std::array<std::int32_t, kMaxTiles> tileCost;  // greedy parse's bytes up to each tile's end
  GreedyParser greedy;
  std::array<std::int32_t, kMaxTiles> refsBefore;  // references read by each tile's end
  std::array<std::int32_t, kMaxTiles> oddBefore;   // of those, at an odd distance of 3 or more
};

constexpr float kBytesPerNewTile = 8;  // stream bytes a new tile takes at least, for the score
constexpr int kTokenSlack = 4;         // bytes of a token that may reach past a tile
constexpr float kOddPenalty = 12;      // a reference to an odd distance, in quarters of a good tile
constexpr int kJudgedTiles = 128;      // the tiles over which the greedy parse is first compared
// More stream bytes than any candidate can span: 1,000 groups of 19 bytes,
// or 16,384 literals and their flag bytes.
constexpr std::int32_t kLongestData = 20000;

// The share of the 16-byte pieces of rom[from..to] that look like graphics
// as they stand: uncompressed tiles do, compressed ones do not, since flag
// bytes and references break up their rows.
float RawLook(const std::uint8_t* rom, std::int32_t from, std::int32_t to) {
  int pieces = 0, looking = 0;
  for (std::int32_t p = from; p + 16 <= to + 1; p += 16) {
    const TileLook look = LookAt(rom + p);
    ++pieces;
    looking += !look.blank && look.quality >= 1.0f;
  }
  return pieces ? static_cast<float>(looking) / static_cast<float>(pieces) : 0;
}

bool Finish(const TileRun& run, Scratch& s, const std::uint8_t* rom, int mode, std::int32_t start,
            ScanCandidate& c) {
  int tiles = run.Result();
  if (run.good < kMinGood || tiles == 0) return false;
  int good = 0;  // in quarters of a tile
  for (int k = 0; k < tiles; ++k) good += s.good[static_cast<std::size_t>(k)];
  float factor = 1;
  if (mode != 3) {
    // The stream ends where reading on stops paying: each further good tile
    // is worth a few bytes; each byte beyond what a greedy parse of the same
    // format spends costs one, and so does a share of each reference to an
    // odd distance (see below), which is how garbage read on past the end
    // of a stream shows, as its references still find the stream's output.
    // The greedy parse runs over the first tiles, then over all.
    const auto bestEnd = [&](int upTo, int* bestGood) {
      int bestTiles = 0, goodSoFar = 0;
      float bestGain = 0;
      *bestGood = 0;
      for (int k = 0; k < upTo; ++k) {
        goodSoFar += s.good[static_cast<std::size_t>(k)];
        const float excess = static_cast<float>(s.tileEnd[static_cast<std::size_t>(k)] - start + 1) -
                             1.05f * static_cast<float>(s.tileCost[static_cast<std::size_t>(k)]);
        const float gain = static_cast<float>(goodSoFar) - std::max(0.0f, excess) -
                           kOddPenalty * static_cast<float>(s.oddBefore[static_cast<std::size_t>(k)]);
        if (gain > bestGain) bestGain = gain, bestTiles = k + 1, *bestGood = goodSoFar;
      }
      return bestTiles;
    };
    const int judged = std::min(tiles, kJudgedTiles);
    s.greedy.Cost(s.out.data(), judged * 16, mode, s.tileCost.data());
    int bestGood = 0;
    // Judged where the first tiles pay best, or over all of them when none
    // do yet (a picture may begin with many repeated tiles).
    int end = bestEnd(judged, &bestGood);
    const int judgedAt = end ? end : judged;
    // A compressor's stream is no longer than a greedy parse (a weaker
    // compressor's a little longer); every further 5 % halves the score.
    const auto at = static_cast<std::size_t>(judgedAt - 1);
    const float consumed = static_cast<float>(s.tileEnd[at] - start + 1);
    factor = std::exp2(-20 * std::max(0.0f, consumed / static_cast<float>(s.tileCost[at]) - 1.05f));
    // Tile rows are byte pairs, so drawn graphics repeat at even distances
    // (or at 1, in runs of one byte); garbage read as a stream refers to
    // odd distances as often as to even ones.
    const int refs = s.refsBefore[at];
    const float oddShare = refs ? static_cast<float>(s.oddBefore[at]) / static_cast<float>(refs) : 0;
    factor *= std::exp2(-10 * std::max(0.0f, oddShare - 0.15f));
    if (factor < 0.25f) return false;
    if (tiles > judged) {
      s.greedy.Cost(s.out.data(), tiles * 16, mode, s.tileCost.data());
      end = bestEnd(tiles, &bestGood);
    }
    if (end == 0 || bestGood < kMinGood * kFreshWeight) return false;
    tiles = end;
    good = bestGood;
    // Uncompressed tiles read as a stream make convincing output; their
    // bytes themselves give them away.
    factor *= std::exp2(-10 * std::max(0.0f, RawLook(rom, start, s.tileEnd[static_cast<std::size_t>(end - 1)]) - 0.2f));
  }
  if (good < kMinGood * kFreshWeight) return false;
  // The mean look of the tiles that are not blank.
  int lookSum = 0, shown = 0;
  for (int k = 0; k < tiles; ++k) {
    const int look = s.looks[static_cast<std::size_t>(k)];
    lookSum += look ? look - 1 : 0;
    shown += look != 0;
  }
  const float quality = shown ? static_cast<float>(lookSum) / (2.0f * static_cast<float>(shown)) : 0;
  // A new tile takes a few stream bytes to say: a handful of bytes that
  // decode to many different tiles are references copying each other.
  const float length = static_cast<float>(s.tileEnd[static_cast<std::size_t>(tiles - 1)] - start + 1);
  const float explained = std::min(static_cast<float>(good) / kFreshWeight, length / kBytesPerNewTile);
  const float score = explained * quality * quality * factor;
  c = {static_cast<Mode>(mode), start, tiles, s.tileEnd[static_cast<std::size_t>(tiles - 1)], score, good / kFreshWeight,
       quality * factor};
  return score > 0.5f;
}

// After the first tiles, the two signs of garbage that the end judges by,
// in a cheap form: many references to odd distances, or many more bytes
// than a greedy parse would spend. Most starts end here.
constexpr int kEarlyTiles = 16;

bool EarlyMisreading(Scratch& s, int mode, std::int32_t start) {
  const int last = kEarlyTiles - 1;
  const int refs = s.refsBefore[last];
  if (refs >= 8 && s.oddBefore[last] * 10 > refs * 3) return true;
  // A few bytes of slack: a long reference that runs past the last tile
  // is all counted, while the greedy parse stops at the tile.
  const int consumed = s.tileEnd[last] - start + 1 - kTokenSlack;
  return consumed * 100 > s.greedy.Cost(s.out.data(), kEarlyTiles * 16, mode) * 120;
}

bool ProbeFlagLZ(const std::uint8_t* rom, std::int32_t size, std::int32_t start, int mode, Scratch& s,
                 ScanCandidate& c) {
  // Bytes past the ROM read as 0; a token that needs them ends the stream.
  const auto at = [rom, size](std::int64_t p) -> std::uint8_t { return p < size ? rom[p] : 0; };
  std::int32_t pos = start;
  int outLen = 0;
  int flagsLeft = 0;
  std::uint8_t flags = 0;
  TileRun run;
  run.goodFlags = s.good.data();
  run.looks = s.looks.data();
  run.seenTiles = s.seen.data();
  run.usedSlots = s.seenSlots.data();
  int refs = 0, odd = 0;
  // Each completed tile gets the last stream byte of the token that completed it.
  const auto tilesDone = [&](std::int32_t tokenEnd) {
    while ((run.tiles + 1) * 16 <= outLen) {
      s.refsBefore[static_cast<std::size_t>(run.tiles)] = refs;
      s.oddBefore[static_cast<std::size_t>(run.tiles)] = odd;
      s.tileEnd[static_cast<std::size_t>(run.tiles)] = tokenEnd;
      if (!run.Add(&s.out[static_cast<std::size_t>(run.tiles) * 16])) return false;
      if (run.tiles == kEarlyTiles && EarlyMisreading(s, mode, start)) {
        run.lastGood = -1;  // no candidate
        return false;
      }
    }
    return true;
  };
  constexpr int kLimit = kMaxTiles * 16;
  while (outLen < kLimit) {
    if (flagsLeft == 0) {
      if (pos >= size) break;
      flags = rom[pos++];
      flagsLeft = 8;
    }
    const bool reference = flags & 0x80;
    flags = static_cast<std::uint8_t>(flags << 1);
    --flagsLeft;
    if (!reference) {
      if (pos >= size) break;
      s.out[static_cast<std::size_t>(outLen++)] = rom[pos];
      if (!tilesDone(pos++)) break;
      continue;
    }
    const Reference ref = ReadReference(at, pos, static_cast<Mode>(mode));
    if (pos + ref.length > size) break;  // cut off by the end of the ROM
    pos += ref.length;
    const int distance = ref.distance;
    if (distance > outLen) break;  // before the first output byte: no stream does that
    ++refs;
    odd += distance >= 3 && (distance & 1);
    const int count = std::min(ref.count, kLimit - outLen);
    for (int k = 0; k < count; ++k, ++outLen)
      s.out[static_cast<std::size_t>(outLen)] = s.out[static_cast<std::size_t>(outLen - distance)];
    if (!tilesDone(pos - 1)) break;
  }
  const bool hit = Finish(run, s, rom, mode, start, c);
  run.Reset();
  return hit;
}

// A group as a compressor writes it: a raw group only when no byte repeats
// (else a fill group is shorter), a fill group with the most frequent byte
// as its fill and never among its literals.
bool ProbeMaskGroups(const std::uint8_t* rom, std::int32_t size, std::int32_t start, Scratch& s, ScanCandidate& c) {
  // A blank group (all 16 bits set) right behind the same group is inside
  // a run of them; the run's first group is the one that could begin a
  // stream.
  if (start >= 3 && start + 3 <= size && rom[start] == 0xFF && rom[start + 1] == 0xFF &&
      std::equal(rom + start - 3, rom + start, rom + start))
    return false;
  std::int32_t pos = start;
  TileRun run;
  run.goodFlags = s.good.data();
  run.looks = s.looks.data();
  run.seenTiles = s.seen.data();
  run.usedSlots = s.seenSlots.data();
  for (int group = 0; group < kMaskGroupCount; ++group) {
    if (pos + 2 > size) break;
    const std::uint8_t m1 = rom[pos], m2 = rom[pos + 1];
    const std::int32_t next = pos + MaskGroupLength(m1, m2);
    if (next > size) break;
    std::uint8_t* out = &s.out[static_cast<std::size_t>(group) * 16];
    if (m1 == 0 && m2 == 0) {
      std::copy(rom + pos + 2, rom + pos + 18, out);
      std::uint64_t seen[4] = {0, 0, 0, 0};
      bool repeats = false;
      for (int k = 0; k < 16; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << (out[k] & 63);
        repeats |= (seen[out[k] >> 6] & bit) != 0;
        seen[out[k] >> 6] |= bit;
      }
      if (repeats) break;
    } else {
      const unsigned mask = (static_cast<unsigned>(m1) << 8) | m2;
      const int fills = BitsSet(m1) + BitsSet(m2);
      const std::uint8_t fill = rom[pos + 2];
      std::int32_t p = pos + 3;
      bool canonical = true;
      for (int k = 0; k < 16; ++k) {
        if ((mask >> (15 - k)) & 1) {
          out[k] = fill;
        } else {
          out[k] = rom[p++];
          canonical &= out[k] != fill;
        }
      }
      // No literal more frequent than the fill (at most 16 bytes: count
      // each value by scanning).
      for (int k = 0; canonical && k < 16; ++k) {
        if (out[k] == fill) continue;
        canonical = std::count(out, out + 16, out[k]) <= fills;
      }
      if (!canonical) break;
    }
    s.tileEnd[static_cast<std::size_t>(group)] = next - 1;
    pos = next;
    if (!run.Add(out)) break;
  }
  const bool hit = Finish(run, s, rom, 3, start, c);
  run.Reset();
  return hit;
}

// The position after the unit a pass reads at `pos`: a flag byte and its
// eight tokens (modes 1 and 2), or a group (mode 3).
std::int32_t NextUnit(const std::uint8_t* rom, std::int32_t size, int mode, std::int32_t pos) {
  const auto at = [rom, size](std::int64_t p) -> std::uint8_t { return p < size ? rom[p] : 0; };
  if (mode == 3) return pos + MaskGroupLength(at(pos), at(pos + 1));
  std::uint8_t flags = at(pos++);
  for (int t = 0; t < 8 && pos < size; ++t, flags = static_cast<std::uint8_t>(flags << 1))
    pos += flags & 0x80 ? ReadReference(at, pos, static_cast<Mode>(mode)).length : 1;
  return pos;
}

// True when passes from `a` and from `b` come to read the same flag byte
// (or group) before `limit`: from there on they read alike, so they are one
// stream seen from two starts.
// True when bytes decoded look like graphics: tiles that do on average, or
// for less than a tile, few distinct values.
bool LooksLikeGraphics(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 16) {
    std::uint8_t sorted[16];
    std::copy(bytes.begin(), bytes.end(), sorted);
    std::sort(sorted, sorted + bytes.size());
    return std::unique(sorted, sorted + bytes.size()) - sorted <= 4;
  }
  float sum = 0;
  int counted = 0;
  for (std::size_t t = 0; t + 16 <= bytes.size(); t += 16) {
    const TileLook look = LookAt(&bytes[t]);
    if (look.blank) continue;
    sum += look.quality;
    ++counted;
  }
  return counted == 0 || sum / static_cast<float>(counted) >= 0.5f;
}

// Returns where they meet, or -1.
std::int32_t Meet(const std::uint8_t* rom, std::int32_t size, int mode, std::int32_t a, std::int32_t b,
                  std::int32_t limit) {
  limit = std::min(limit, size);
  while (a != b) {
    std::int32_t& behind = a < b ? a : b;
    if (behind >= limit) return -1;
    behind = NextUnit(rom, size, mode, behind);
  }
  return a < limit ? a : -1;
}

// True for a mask whose two-bit pairs take at most two values. A tile row
// is a byte pair, and the rows of a tile are much alike, so a compressor's
// masks are mostly regular, while most byte pairs read from elsewhere are
// not.
bool RegularMask(unsigned mask) {
  unsigned seen = 0;
  for (int k = 0; k < 8; ++k) seen |= 1u << ((mask >> (2 * k)) & 3);
  return BitsSet(static_cast<std::uint8_t>(seen)) <= 2;
}

// The fills that mode 3 groups before a meeting point are judged by: 00,
// FF and the bytes of the 16 tiles that follow it, whose most frequent
// byte is the picture's paper.
struct PlainFills {
  bool plain[256] = {};
  int paper = -1;
};

// What DecodeSpan finds of mode 3 groups: how many, how many are plausible
// as a compressor's (by their fill, the regularity of their mask and their
// look together), and how much so over all of them (`strength`: 2 for a
// fill of 00 or FF or a raw group, 1 for another plain fill, and 1 each
// for a regular mask and a good look).
struct GroupTally {
  int groups = 0;
  int plain = 0;
  int strength = 0;
};

// Decodes from `start`, a flag byte or the first byte of a group, until the
// stream position `stop` or `maxOut` output bytes. Returns false when a
// reference reaches before the first output byte. Mode 3 groups are
// tallied when `tally` is given, against `fills`.
bool DecodeSpan(const std::uint8_t* rom, std::int32_t size, int mode, std::int32_t start, std::int32_t stop,
                std::size_t maxOut, std::vector<std::uint8_t>& out, GroupTally* tally = nullptr,
                const PlainFills* fills = nullptr) {
  const auto read = [rom, size](std::int64_t p) -> std::uint8_t { return p < size ? rom[p] : 0; };
  out.clear();
  std::int32_t pos = start;
  if (mode == 3) {
    while (pos < stop && pos < size && out.size() < maxOut) {
      const std::uint8_t m1 = read(pos), m2 = read(pos + 1);
      const unsigned mask = (static_cast<unsigned>(m1) << 8) | m2;
      std::int32_t p = pos + (mask ? 3 : 2);
      for (int k = 0; k < 16; ++k) out.push_back(mask && (mask >> (15 - k)) & 1 ? read(pos + 2) : read(p++));
      if (tally) {
        // A raw group counts as plain: sixteen distinct bytes behind two
        // zero masks are rare outside a compressor's output. A plain fill
        // needs a tile that looks good or a regular mask and a tile that
        // does not look bad; another fill needs both.
        const std::uint8_t fill = read(pos + 2);
        const TileLook look = LookAt(&out[out.size() - 16]);
        const bool good = look.blank || look.quality >= 1.0f;
        const bool regular = RegularMask(mask);
        const bool plain = mask == 0 || fills->plain[fill];
        ++tally->groups;
        tally->plain += plain ? good || (regular && look.quality > 0) : regular && good && !look.blank;
        tally->strength += (mask == 0 || fill == 0x00 || fill == 0xFF ? 2 : plain) + regular + good;
      }
      pos += MaskGroupLength(m1, m2);
    }
    return true;
  }
  while (pos < stop && pos < size && out.size() < maxOut) {
    std::uint8_t flags = read(pos++);
    for (int t = 0; t < 8 && pos < stop; ++t, flags = static_cast<std::uint8_t>(flags << 1)) {
      if (!(flags & 0x80)) {
        out.push_back(read(pos++));
        continue;
      }
      const Reference ref = ReadReference(read, pos, static_cast<Mode>(mode));
      pos += ref.length;
      if (ref.distance > static_cast<int>(out.size())) return false;
      for (int k = 0; k < ref.count; ++k) out.push_back(out[out.size() - static_cast<std::size_t>(ref.distance)]);
    }
  }
  return true;
}

PlainFills FillsAfter(const std::uint8_t* rom, std::int32_t size, std::int32_t at) {
  PlainFills fills;
  fills.plain[0x00] = fills.plain[0xFF] = true;
  std::vector<std::uint8_t> next;
  DecodeSpan(rom, size, 3, at, size, 16 * 16, next);
  int counts[256] = {};
  for (std::uint8_t b : next) {
    fills.plain[b] = true;
    if (++counts[b] > (fills.paper < 0 ? 0 : counts[fills.paper])) fills.paper = b;
  }
  return fills;
}

// How a reading from `start` fares up to the meeting point `at`.
// `excess`: the bytes it reads less what a greedy parse spends on what
// they decode to: about 0 or below for a compressor's tokens, above for
// garbage that happens to line up with a stream further on. Output that
// would need a byte before the first is garbage too. In mode 3 the groups
// cost what a compressor's do when they are ones it writes, which the scan
// has already required of both readings; there the groups' plausibility
// tells a stream's first groups from garbage before it. Unless at least
// half the groups are plausible, or there are many groups (garbage rarely
// makes a long run of groups a compressor could have written), the prefix
// counts as spent in vain: 1 here, which only the sign of a comparison
// uses.
struct Prefix {
  int excess = 0;
  GroupTally tally;       // mode 3
  bool paperRun = false;  // mode 3: a long run of blank tiles in the paper's colour
};

constexpr int kLongPrefix = 4;
constexpr int kLongBlankRun = 16;  // a picture on white paper may begin with a row of blank tiles

Prefix JudgePrefix(const std::uint8_t* rom, std::int32_t size, int mode, std::int32_t start, std::int32_t at,
                   const PlainFills& fills, std::vector<std::uint8_t>& out, GreedyParser& greedy) {
  Prefix prefix;
  if (!DecodeSpan(rom, size, mode, start, at, kMaxTiles * 16, out, &prefix.tally, &fills)) {
    prefix.excess = at - start;
    return prefix;
  }
  if (mode == 3) {
    // A long run of groups before a stream is the stream's unless it is a
    // long run of one byte value read as blank tiles: filler, or when they
    // have the colour of the picture's paper, maybe the picture's own
    // first tiles. The bytes cannot tell those two apart.
    const int groups = prefix.tally.groups;
    const bool oneValue = std::all_of(rom + start, rom + at, [&](std::uint8_t b) { return b == rom[start]; });
    if (groups >= kLongBlankRun && oneValue) {
      prefix.paperRun = rom[start] == fills.paper;
      prefix.excess = 1;
    } else {
      prefix.excess = prefix.tally.plain * 2 >= groups || groups >= kLongPrefix ? 0 : 1;
    }
    return prefix;
  }
  prefix.excess = (at - start) - greedy.Cost(out.data(), static_cast<int>(out.size()), mode);
  return prefix;
}

// Which of two starts whose readings meet is the stream's. In general the
// earlier one is when its tokens up to the meeting point cost what a
// compressor's would and decode to something that looks like graphics
// (then the later start is a suffix); otherwise it is garbage that happens
// to line up. (Blank tiles look like graphics: a run of identical groups or
// tokens reads alike from each of its starts, and the stream's is the
// first.) Starts very near each other are told apart more closely first;
// see below.
// kBoth: the earlier start reads a long run of blank tiles in the paper
// colour of the picture that the later start begins; both are reported.
enum class Verdict { kApart, kEarlier, kLater, kBoth };
constexpr std::size_t kMaxBeaten = 64;  // suffixes a family remembers
constexpr int kTilesAfterMeet = 64;      // tiles that show which of two readings lies right
constexpr int kClearlyMoreWhole = 2;     // more whole tiles than that tell
constexpr float kClearlyWorse = 0.1f;    // a difference in look that tells
// Garbage lines up with a stream within a few tokens of its start; starts
// further apart are told apart by what their prefixes cost.
constexpr int kNearStarts = 64;
// Mode 3 starts less than a group header (two masks and a fill) apart read
// the first group two ways; the reading whose groups are more like a
// compressor's wins (see GroupTally's strength).
constexpr int kGroupOverlap = 3;

class FamilyJudge {
 public:
  FamilyJudge(const std::uint8_t* rom, std::int32_t size) : rom_(rom), size_(size) {}

  Verdict operator()(const ScanCandidate& first, const ScanCandidate& c) {
    const std::int32_t meet = Meet(rom_, size_, ModeNumber(c.mode), first.start, c.start, std::min(first.end, c.end) + 1);
    if (meet < 0) return Verdict::kApart;
    const PlainFills fills = c.mode == Mode::kMaskGroups ? FillsAfter(rom_, size_, meet) : PlainFills{};
    const Prefix earlier = JudgePrefix(rom_, size_, ModeNumber(c.mode), first.start, meet, fills, prefix_, greedy_);
    const Prefix later = JudgePrefix(rom_, size_, ModeNumber(c.mode), c.start, meet, fills, laterPrefix_, greedy_);
    if (earlier.paperRun && later.excess <= 0) return Verdict::kBoth;
    // Per group, compared without division.
    const int earlierStrength = earlier.tally.strength * later.tally.groups;
    const int laterStrength = later.tally.strength * earlier.tally.groups;
    if (c.mode == Mode::kMaskGroups && c.start - first.start <= kGroupOverlap && earlier.tally.groups > 0 && later.tally.groups > 0 &&
        earlierStrength != laterStrength)
      return earlierStrength > laterStrength ? Verdict::kEarlier : Verdict::kLater;
    const int excess = earlier.excess - later.excess;
    // Near readings whose output before the meeting point differs by part
    // of a tile: the stream's tiles lie right in at most one of them, and
    // there its repeated and blank tiles come out whole.
    if (c.mode != Mode::kMaskGroups && c.start - first.start <= kNearStarts && (prefix_.size() - laterPrefix_.size()) % 16 != 0) {
      const int earlierWhole = WholeTilesAfter(first.start, prefix_.size(), ModeNumber(c.mode));
      const int laterWhole = WholeTilesAfter(c.start, laterPrefix_.size(), ModeNumber(c.mode));
      // (A picture that repeats every half tile repeats either way; then
      // the tiles of the wrong reading look worse.)
      if (earlierWhole >= laterWhole + kClearlyMoreWhole && first.quality + kClearlyWorse >= c.quality)
        return Verdict::kEarlier;
      if (laterWhole >= earlierWhole + kClearlyMoreWhole && c.quality + kClearlyWorse >= first.quality)
        return Verdict::kLater;
    }
    // Less than a tile of prefix is judged with the tile it begins.
    if (prefix_.size() < 16) DecodeSpan(rom_, size_, ModeNumber(c.mode), first.start, size_, 16, prefix_);
    // An optimal parse of the whole stream may spend a little more than a
    // greedy one on a part of it: a tolerance of a percent.
    const int tolerance = c.mode == Mode::kMaskGroups ? 0 : (meet - first.start) / 100;
    return excess < -tolerance || (excess <= tolerance && LooksLikeGraphics(prefix_)) ? Verdict::kEarlier
                                                                                     : Verdict::kLater;
  }

 private:
  // Of the tiles that a reading from `start` puts out after its first
  // `before` bytes, those that are blank or repeat one before them.
  int WholeTilesAfter(std::int32_t start, std::size_t before, int mode) {
    const std::size_t from = (before + 15) / 16 * 16;
    DecodeSpan(rom_, size_, mode, start, size_, from + kTilesAfterMeet * 16, after_);
    int whole = 0;
    for (std::size_t t = from; t + 16 <= after_.size(); t += 16) {
      bool repeated = std::all_of(&after_[t], &after_[t] + 16, [&](std::uint8_t b) { return b == after_[t]; });
      for (std::size_t u = from; u < t && !repeated; u += 16) repeated = std::equal(&after_[t], &after_[t] + 16, &after_[u]);
      whole += repeated;
    }
    return whole;
  }

  const std::uint8_t* rom_;
  std::int32_t size_;
  std::vector<std::uint8_t> prefix_, laterPrefix_, after_;
  GreedyParser greedy_;
};

}  // namespace

ScanCandidate ProbeStart(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start) {
  ScanCandidate c;
  if (start < 0 || start >= size) return c;
  auto scratch = std::make_unique<Scratch>();
  const int m = ModeNumber(mode);
  const bool hit = m == 3 ? ProbeMaskGroups(rom, size, start, *scratch, c)
                          : ProbeFlagLZ(rom, size, start, m, *scratch, c);
  if (!hit) c = ScanCandidate{};
  c.mode = mode;
  c.start = start;
  return c;
}

std::vector<ScanCandidate> Scan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options) {
  std::vector<int> modes;
  for (Mode mode : options.modes)
    if (std::find(modes.begin(), modes.end(), ModeNumber(mode)) == modes.end()) modes.push_back(ModeNumber(mode));
  if (size <= 0 || modes.empty()) return {};

  const std::int32_t chunksPerMode = (size + kChunk - 1) / kChunk;
  const int totalChunks = chunksPerMode * static_cast<int>(modes.size());
  std::atomic<int> nextChunk{0};
  std::atomic<int> doneChunks{0};
  std::mutex lock;  // guards `found` and the progress calls
  std::vector<ScanCandidate> found;

  const auto worker = [&] {
    auto scratch = std::make_unique<Scratch>();
    std::vector<ScanCandidate> local;
    for (;;) {
      if (options.cancel && options.cancel->load(std::memory_order_relaxed)) break;
      const int chunk = nextChunk.fetch_add(1);
      if (chunk >= totalChunks) break;
      const int mode = modes[static_cast<std::size_t>(chunk / chunksPerMode)];
      const std::int32_t from = (chunk % chunksPerMode) * kChunk;
      const std::int32_t to = std::min(size, from + kChunk);
      ScanCandidate c;
      for (std::int32_t start = from; start < to; ++start) {
        const bool hit = mode == 3 ? ProbeMaskGroups(rom, size, start, *scratch, c)
                                   : ProbeFlagLZ(rom, size, start, mode, *scratch, c);
        if (hit) local.push_back(c);
      }
      const int done = doneChunks.fetch_add(1) + 1;
      if (options.progress) {
        std::lock_guard<std::mutex> guard(lock);
        options.progress(static_cast<double>(done) / totalChunks);
      }
    }
    std::lock_guard<std::mutex> guard(lock);
    found.insert(found.end(), local.begin(), local.end());
  };
  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();

  // Each stream once. Starts whose readings meet (come to read the same
  // flag byte or group) are one stream seen from several starts: a family.
  // Its start is decided pairwise, in address order, and it ranks by the
  // best score any of its starts had.
  std::sort(found.begin(), found.end(), [](const ScanCandidate& a, const ScanCandidate& b) {
    return a.mode != b.mode ? a.mode < b.mode : a.start < b.start;
  });
  struct Family {
    ScanCandidate start;  // the start chosen so far
    double score;
    std::int32_t end;  // the furthest end of its members
    // Later members judged suffixes of the chosen start. When a later
    // member beats the chosen start, one of these may beat that member in
    // turn: a stream's first byte can lose to garbage that lines up with it
    // and still be the start once the garbage is out.
    std::vector<ScanCandidate> beaten;
    // The start before a run of blank tiles that may be the picture's.
    std::optional<ScanCandidate> withBlanks;
  };
  std::vector<Family> families;
  std::vector<std::size_t> open;  // families whose data reach the current start
  FamilyJudge judge(rom, size);
  for (const ScanCandidate& c : found) {
    if (!families.empty() && families.back().start.mode != c.mode) open.clear();
    open.erase(std::remove_if(open.begin(), open.end(), [&](std::size_t f) { return families[f].end < c.start; }),
               open.end());
    bool joined = false;
    for (std::size_t f : open) {
      Family& family = families[f];
      const Verdict verdict = judge(family.start, c);
      if (verdict == Verdict::kApart) continue;
      if (verdict == Verdict::kBoth) {
        family.withBlanks = family.start;
        family.start = c;
        family.beaten.clear();
      } else if (verdict == Verdict::kEarlier) {
        if (family.beaten.size() < kMaxBeaten) family.beaten.push_back(c);
      } else {
        family.start = c;
        std::vector<ScanCandidate> beaten;
        beaten.swap(family.beaten);
        for (std::size_t k = 0; k < beaten.size(); ++k) {
          if (judge(beaten[k], c) != Verdict::kEarlier) continue;
          family.start = beaten[k];
          family.beaten.assign(beaten.begin() + static_cast<std::ptrdiff_t>(k) + 1, beaten.end());
          family.beaten.push_back(c);
          break;
        }
      }
      family.score = std::max(family.score, c.score);
      family.end = std::max(family.end, c.end);
      joined = true;
      break;
    }
    if (!joined) {
      open.push_back(families.size());
      families.push_back({c, c.score, c.end, {}, std::nullopt});
    }
  }
  std::vector<const Family*> ranked;
  ranked.reserve(families.size());
  for (const Family& family : families) ranked.push_back(&family);
  std::stable_sort(ranked.begin(), ranked.end(), [](const Family* a, const Family* b) { return a->score > b->score; });
  // The same bytes read twice (in another mode, or in the same mode by
  // readings that never meet): the reading that scores lower is a
  // misreading when at least half of it lies in the other.
  std::vector<ScanCandidate> kept;
  std::map<std::int32_t, std::int32_t> spans;  // start -> end of what is kept
  for (const Family* family : ranked) {
    ScanCandidate c = family->start;
    c.score = family->score;
    bool inside = false;
    for (auto it = spans.upper_bound(c.end); it != spans.begin();) {
      --it;
      if (it->first < c.start - kLongestData) break;  // no earlier span reaches this far
      const std::int64_t overlap = std::min(it->second, c.end) - std::max(it->first, c.start) + 1;
      if (overlap * 2 >= c.length()) {
        inside = true;
        break;
      }
    }
    if (inside) continue;
    kept.push_back(c);
    spans.emplace(c.start, c.end);
    if (options.top && kept.size() == options.top) break;
    if (family->withBlanks) {
      kept.push_back(*family->withBlanks);
      kept.back().score = family->score;
      if (options.top && kept.size() == options.top) break;
    }
  }
  return kept;
}

}  // namespace unpacking
