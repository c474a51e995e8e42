#include "engine/scan/reading.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/scan/fast_math.h"
#include "engine/scan/judge.h"
#include "engine/scan/segment.h"
#include "engine/scan/stream_model.h"
#include "engine/scan/tile_model.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {
namespace {

constexpr float kNone = -std::numeric_limits<float>::infinity();

// Bits under an even mixture of two models.
float MixBits(float a, float b) {
  const float least = std::min(a, b);
  return least + 1.0f - FastLog2(FastExp2(least - a) + FastExp2(least - b));
}

// Keeps an end when it adds to the reading's length score over the last one
// kept (see EndOption); a later tile of the same token (the same end) only
// lengthens that end.
void AddEnd(std::vector<EndOption>& ends, std::int32_t tiles, std::int32_t end, float evidence, double lengthBits) {
  if (evidence <= 0) return;
  if (!ends.empty() && ends.back().end == end) {
    ends.back().tiles = tiles;
    return;
  }
  const float score = evidence + static_cast<float>(lengthBits);
  if (ends.empty() || score > ends.back().score + kNewEndBits) ends.push_back({tiles, end, evidence, score});
}

// A token boundary's state for Meetings: the flag state and where the
// output stands in its tile.
std::uint16_t MeetingState(const FlagLZToken& token, std::int32_t produced) {
  constexpr int kFlagStates = FlagState(kTokensPerFlagByte - 1, 0xFF) + 1;
  static_assert(kFlagStates * kTileBytes <= 0xFFFF);
  return static_cast<std::uint16_t>(FlagState(token.flagsLeftAfter, token.flagsAfter) +
                                    kFlagStates * (produced % kTileBytes));
}

// Whether the `count` bytes at `bytes`, which the background says in
// `backgroundBits`, are foreseen as a copy of bytes before them
// (kForeseenBitsPerByte), and not a run of one byte.
bool ForeseenRepeat(const std::uint8_t* bytes, std::int64_t count, double backgroundBits) {
  return backgroundBits <= kForeseenBitsPerByte * static_cast<double>(count) && !OneByte(bytes, count);
}

// Whether a reading from `start` comes as far as its first tile's last
// byte, or a hard fact (UnreadableToken) ends it before; `lastByte`: the
// last stream byte it reads on the way. Most starts are garbage that comes
// to such an end within a few tokens, and is told so without pricing a
// token.
template <class At>
bool ReachesFirstTile(const At& at, std::int64_t size, Mode mode, std::int32_t start, std::int64_t& lastByte) {
  lastByte = start;
  bool reaches = false;
  WalkFlagLZ(at, start, mode, [&](const FlagLZToken& token) {
    lastByte = std::max<std::int64_t>(lastByte, token.last);
    if (UnreadableToken(token, size)) return false;
    reaches = token.output + token.count >= kTileBytes;
    return !reaches;
  });
  return reaches;
}

}  // namespace

std::int8_t Darkness(const std::uint8_t* tile) {
  int darkness = 0;
  for (int row = 0; row < kTileBytes; row += 2) {
    const std::uint8_t low = tile[row], high = tile[row + 1];
    darkness += BitsSet(low & high) - BitsSet(static_cast<std::uint8_t>(~(low | high)));
  }
  return static_cast<std::int8_t>(darkness);
}

FlagLZReader::FlagLZReader(const std::uint8_t* rom, std::int32_t size, const Background& background)
    : rom_(rom),
      size_(size),
      background_(background),
      out_(kFlagLZPassBytes),
      literalBits_(kFlagLZPassBytes / kTileBytes),
      history_(std::make_unique<TileHistory>()) {}

bool FlagLZReader::Read(Mode mode, std::int32_t start, Reading& reading, Meetings* meetings, bool ownPicture) {
  const TileModel& tiles = TileModel::Get();
  const StreamModel& prior = StreamModel::Get();
  reading.mode = mode;
  reading.start = start;
  reading.ends.clear();
  const std::uint8_t* rom = rom_;
  const std::int64_t size = size_;
  // Bytes past the ROM read as 0 only so that a token's fields can be
  // looked at; a token that needs them ends the reading.
  const auto at = [rom, size](std::int64_t p) -> std::uint8_t { return p < size ? rom[p] : 0; };
  // A reading that finishes no tile shows nothing, and one that a hard
  // fact ends before its first tile leaves no meetings either: it was
  // never a stream.
  if (!ReachesFirstTile(at, size, mode, start, lastByteRead_)) return false;
  std::uint8_t* out = out_.data();
  double streamBits = 0;
  // The stream bits and the first byte after the last tile finished.
  double tileMark = 0;
  std::int32_t tileFrom = start;
  // Bytes of repeated references, which the margin leaves out: a run is
  // no uncertain byte.
  std::int64_t repeatedBytes = 0;
  std::int64_t repeatedAtTile = 0;  // repeatedBytes at the last tile finished
  float mostAtAnEnd = -std::numeric_limits<float>::infinity();  // of the ends kept
  const auto evidenceTo = [&](std::int64_t last) {
    return static_cast<float>(background_.Bits(start, static_cast<std::int32_t>(last)) - streamBits -
                              kMarginBitsPerByte * static_cast<double>(last - start + 1 - repeatedBytes));
  };
  std::int32_t produced = 0, nextTile = kTileBytes;
  // The tiles' literal bits are left at 0 for the next start, however this
  // reading ends: only the tiles it reached are cleared.
  struct ClearLiteralBits {
    std::vector<float>& bits;
    const std::int32_t& produced;
    ~ClearLiteralBits() {
      std::fill_n(bits.begin(), std::min<std::size_t>(bits.size(), static_cast<std::size_t>(produced / kTileBytes) + 1), 0.0f);
    }
  } clear{literalBits_, produced};
  bool judgedEarly = false, dominated = false;
  ReadingJudge judge(StartAllowance(rom_, start), false, ownPicture);
  TileHistory& history = *history_;
  history.Clear();
  // The picture's own model, for a second look only (kept by the reader:
  // most starts have no second look, and a fresh model is a kilobyte).
  OwnPicture* own = nullptr;
  if (ownPicture) {
    if (!ownModel_) ownModel_ = std::make_unique<OwnPicture>();
    *ownModel_ = OwnPicture();
    own = ownModel_.get();
  }
  Reference previous{0, 0, 0};
  int repeats = 0;  // times in a row the reference was the one before it
  // The flag bits, learned along the reading from the prior's share, by
  // whether the token before was a reference: literals and references seen
  // in each context.
  std::array<std::array<int, 2>, 2> flagCounts{};
  bool afterReference = false;
  // Readings meet as the segmentation weighs them: their evidence less
  // what their start costs to say.
  Passage passage(meetings, start, StartBits(rom_, start));
  lastByteRead_ = start - 1;  // none: given up before its first byte
  if (passage.Dominated(start, FlagState(0, 0), 0)) return false;
  lastByteRead_ = start;
  WalkFlagLZ(at, start, mode, [&](const FlagLZToken& token) {
    lastByteRead_ = std::max<std::int64_t>(lastByteRead_, token.last);
    // Hard facts: past the ROM, or a reference before the output's start
    // (until the pass is full, the token's output is `produced`).
    if (UnreadableToken(token, size)) return false;
    {
      std::array<int, 2>& counts = flagCounts[afterReference];
      streamBits += prior.LearnedFlagBits(mode, token.reference, counts[0], counts[1]);
      ++counts[token.reference];
      afterReference = token.reference;
    }
    if (!token.reference) {
      const std::uint8_t b = rom[token.first];
      const int k = produced % kTileBytes;
      out[produced] = b;
      float bits = tiles.ByteBits(out + produced - k, k, b);
      // The second look: the fitted model or the picture's own, half and half.
      if (own) bits = MixBits(bits, own->ByteBits(out + produced - k, k, b));
      streamBits += bits;
      literalBits_[static_cast<std::size_t>(produced / kTileBytes)] += bits;
      ++produced;
    } else {
      const Reference ref{token.distance, token.count, token.length};
      // The same reference as the last one (a run split into short copies,
      // a pattern repeated) grows surer the more often it came in a row.
      const bool again = ref.distance == previous.distance && ref.count == previous.count && ref.length == previous.length;
      streamBits += again ? RepeatCertaintyBits::Again(repeats) : RepeatCertaintyBits::Change(repeats) + prior.ReferenceBits(mode, ref);
      repeats = again ? repeats + 1 : 0;
      if (again) repeatedBytes += token.last - token.first + 1;
      previous = ref;
      const std::int32_t n = std::min(ref.count, kFlagLZPassBytes - produced);
      // A copy from `distance` back repeats its first `distance` bytes:
      // copied a run at a time, each run twice as long as the last.
      for (std::int32_t done = 0; done < n;) {
        const std::int32_t run = std::min(n - done, ref.distance + done);
        std::memcpy(out + produced + done, out + produced - ref.distance, static_cast<std::size_t>(run));
        done += run;
      }
      produced += n;
    }
    // The first look, once the reading has read kEarlyBytes.
    if (!judgedEarly && token.last + 1 - start >= kEarlyBytes) {
      judgedEarly = true;
      // The tile under way counts as a finished one would: its tokens said
      // by the stream's model or as the background says their bytes.
      const double partial = tileMark + Either(streamBits - tileMark, background_.Bits(tileFrom, static_cast<std::int32_t>(token.last)));
      const float early = static_cast<float>(background_.Bits(start, static_cast<std::int32_t>(token.last)) - partial -
                                             kMarginBitsPerByte * static_cast<double>(token.last - start + 1 - repeatedBytes));
      if (!own && judge.BelowEarlyFloor(early)) {
        reading.ends.clear();
        return false;
      }
    }
    if (produced >= nextTile) {
      // A tile that repeats one the picture drew before costs what a
      // repeat costs, not what its literals cost one by one: mode 1 cannot
      // reach back past two tiles, so animation frames and repeated map
      // tiles are written out again.
      // A token that finishes only drawn tiles the picture drew before says
      // nothing new however it is written: a compressor that cannot reach
      // back to them writes the same tokens again, so they cost the
      // repeats' bits at most.
      bool allRepeats = true, allSeen = true;  // (allSeen: blank tiles too)
      double repeatsBits = 0;
      for (std::int32_t t = nextTile / kTileBytes - 1; t < produced / kTileBytes; ++t) {
        const std::uint8_t* tile = out + t * kTileBytes;
        const std::uint32_t key = TileKey(tile);
        const float repeat = history.RepeatBits(key);
        // (Blank tiles aside: filler read as a stream repeats them most.)
        allRepeats &= repeat >= 0 && !OneByte(tile, kTileBytes);
        allSeen &= repeat >= 0;
        repeatsBits += repeat;
        // (A tile of copies alone costs nothing a repeat could save.)
        if (const float literal = literalBits_[static_cast<std::size_t>(t)]; literal > 0 && repeat >= 0)
          streamBits -= std::max(0.0f, literal - repeat);
        history.Add(key);
        if (own) own->Learn(tile);
      }
      double tokens = streamBits - tileMark;
      if (allRepeats) tokens = std::min(tokens, repeatsBits);
      // The tokens since the last tile the reading finished, said by the
      // stream's model or as the background says their bytes.
      const double background = background_.Bits(tileFrom, static_cast<std::int32_t>(token.last));
      double said = Either(tokens, background);
      // Tiles drawn before, blank ones too, in bytes the background foresees
      // show nothing either way (kForeseenBitsPerByte), once the reading has
      // shown a picture: a pattern repeated over megabytes is no picture
      // shown again, and a run of one byte is padding read as copies.
      if (allSeen && judge.Best() >= kMinEvidence && ForeseenRepeat(rom + tileFrom, token.last + 1 - tileFrom, background)) {
        const std::int64_t bytes = token.last + 1 - tileFrom - (repeatedBytes - repeatedAtTile);
        if (said + kMarginBitsPerByte * static_cast<double>(bytes) > background) {
          said = background;
          repeatedBytes += bytes;
        }
      }
      streamBits = tileMark + said;
      repeatedAtTile = repeatedBytes;
      tileMark = streamBits;
      tileFrom = static_cast<std::int32_t>(token.last) + 1;
      const float evidence = evidenceTo(token.last);
      // A stream ends where its last token writes the last byte of a tile,
      // and the flag bits left in its last flag byte are padding.
      // Nor where its evidence has fallen kEndFallBits below an end before.
      if (const float endEvidence = evidence + prior.EndBits(mode, token.flagsLeftAfter, token.flagsAfter);
          produced % kTileBytes == 0 && endEvidence >= mostAtAnEnd - kEndFallBits[ModeNumber(mode) - 1]) {
        AddEnd(reading.ends, produced / kTileBytes, static_cast<std::int32_t>(token.last), endEvidence,
               kEndBitsPerBackgroundBit[ModeNumber(mode) - 1] * background_.Bits(start, static_cast<std::int32_t>(token.last)));
        if (!reading.ends.empty()) mostAtAnEnd = std::max(mostAtAnEnd, reading.ends.back().evidence);
      }
      if (!judge.GoesOn(evidence)) return false;
      if (!own && judge.GivesUpEarly(evidence, token.last + 1 - start)) {
        reading.ends.clear();
        return false;
      }
      nextTile = (produced / kTileBytes + 1) * kTileBytes;
    }
    if (produced >= kFlagLZPassBytes) return false;
    // Two readings in the same flag state read the same tokens, but draw the
    // same tiles only where their outputs stand at the same place in a
    // tile: a stream's tail read on into the next stream out of step meets
    // that stream's own reading in step with its tokens, a few bytes in,
    // and draws its tiles sheared.
    if (passage.Dominated(token.last + 1, MeetingState(token, produced), evidenceTo(token.last))) {
      dominated = true;
      return false;
    }
    return true;
  });
  if (dominated) return false;
  return !reading.ends.empty() && reading.MostEvidence() >= kMinEvidence;
}

GroupTable::GroupTable(const std::uint8_t* rom, std::int32_t size, const Background& background)
    : GroupTable(rom, size) {
  background_ = &background;
}

GroupTable::GroupTable(const std::uint8_t* rom, std::int32_t size)
    : rom_(rom),
      size_(size),
      background_(nullptr),
      evidence_(MakeColumn<float>(size)),
      tileBits_(MakeColumn<float>(size)),
      plain_(MakeColumn<float>(size)),
      key_(MakeColumn<std::uint32_t>(size)),
      darkness_(MakeColumn<std::int8_t>(size)),
      masked_(MakeColumn<std::uint8_t>(size)),
      length_(MakeColumn<std::uint16_t>(size)),
      ruleCost_(MakeColumn<std::array<std::uint8_t, kGroupRules>>(size)) {}

void GroupTable::DecodeTile(std::int32_t p, std::uint8_t* tile) const {
  const std::uint8_t* rom = rom_;
  ExpandMaskGroup([rom](std::int64_t at) { return rom[at]; }, ReadMaskGroup([rom](std::int64_t at) { return rom[at]; }, p), tile);
}

namespace {

// A cost in quarter bits, as the table keeps it.
std::uint8_t Quarters(float bits) { return static_cast<std::uint8_t>(std::clamp(bits * 4.0f + 0.5f, 0.0f, 255.0f)); }
float Bits(std::uint8_t quarters) { return static_cast<float>(quarters) / 4.0f; }

// FastLog2 of a count of a tile's bytes, 1..16, by table.
const std::array<float, kTileBytes + 1> kCountLog2 = [] {
  std::array<float, kTileBytes + 1> logs{};
  for (int k = 1; k <= kTileBytes; ++k) logs[static_cast<std::size_t>(k)] = FastLog2(static_cast<float>(k));
  return logs;
}();

// What a group costs under each rule that can be judged from the group
// alone: the choice of its fill (ties cost their number's logarithm), and
// a breach of the rule (a raw group where the rule fills, a fill the rule
// would not choose, a literal equal to the fill) kGroupBreachBits each.
// `likeFill`: the tile's bytes equal to the fill, as a mask (by MaskBit).
std::array<float, kGroupRules> RuleCosts(const std::uint8_t* tile, bool raw, unsigned mask, unsigned likeFill) {
  // How often each byte value stands in the tile.
  std::array<std::uint8_t, 256> count;
  for (int k = 0; k < kTileBytes; ++k) count[tile[k]] = 0;
  int most = 0, distinct = 0, mostCount = 0;
  for (int k = 0; k < kTileBytes; ++k) {
    distinct += count[tile[k]] == 0;
    most = std::max(most, static_cast<int>(++count[tile[k]]));
  }
  // The distinct values that stand `most` times.
  for (int k = 0; k < kTileBytes; ++k)
    if (count[tile[k]] == most) {
      ++mostCount;
      count[tile[k]] = 0;  // counted once
    }
  std::array<float, kGroupRules> cost{};
  if (raw) {
    // A raw group: where no byte repeats, any rule may write one (a fill
    // group would be no shorter), and it is one choice of two.
    const float choice = most == 1 ? 1.0f : kGroupBreachBits;
    cost.fill(choice);
    return cost;
  }
  const int fills = BitsSet(static_cast<std::uint8_t>(likeFill >> 8)) + BitsSet(static_cast<std::uint8_t>(likeFill));
  // Set by the masks: every byte equal to the fill is masked. A literal
  // equal to the fill breaks every rule; the masks come out of the tile.
  const float masked = (likeFill & ~mask) != 0 ? kGroupBreachBits : 0.0f;
  const float breach = masked + kGroupBreachBits;
  const bool both = most == 1;  // a raw group would have done as well
  const float choice = both ? 1.0f : 0.0f;
  cost[kMostFrequentFill] = (fills == most ? masked + kCountLog2[static_cast<std::size_t>(mostCount)] : breach) + choice;
  cost[kFirstByteFill] = ((likeFill & MaskBit(0)) != 0 ? masked : breach) + choice;
  cost[kLastByteFill] = ((likeFill & MaskBit(kTileBytes - 1)) != 0 ? masked : breach) + choice;
  cost[kAnyFill] = kCountLog2[static_cast<std::size_t>(distinct)] + masked + choice;
  return cost;
}

// The rules' bits along a reading are whole quarters of a bit (a group's
// cost under each, ConstantBits): FastExp2 of minus so many quarters, by
// table, for the quarters within kFarBits.
constexpr int kFarQuarters = static_cast<int>(kFarBits * 4);
const std::array<float, kFarQuarters> kQuarterPowers = [] {
  std::array<float, kFarQuarters> powers{};
  for (int q = 0; q < kFarQuarters; ++q) powers[static_cast<std::size_t>(q)] = FastExp2(static_cast<float>(-q / 4.0));
  return powers;
}();

// The bits of a stream's groups under a mixture of the rules, given what
// they cost under each (the rules' prior is even). Along a reading the
// rules' differences from the cheapest one mostly stay as they were from
// one group to the next, and so does their logarithm's term.
class RuleMixture {
 public:
  double operator()(const std::array<double, kFillRules>& bits) {
    const double least = *std::min_element(bits.begin(), bits.end());
    std::array<int, kFillRules> quarters;
    for (std::size_t r = 0; r < kFillRules; ++r) {
      const double d = bits[r] - least;
      quarters[r] = d < kFarBits ? static_cast<int>(d * 4) : -1;
      if (quarters[r] >= 0 && quarters[r] != d * 4) return least - Term(bits, least);
    }
    if (quarters != quarters_) {
      double sum = 0;
      for (int q : quarters)
        if (q >= 0) sum += kQuarterPowers[static_cast<std::size_t>(q)];
      term_ = FastLog2(static_cast<float>(sum / static_cast<double>(kFillRules)));
      quarters_ = quarters;
    }
    return least - term_;
  }

 private:
  static float Term(const std::array<double, kFillRules>& bits, double least) {
    double sum = 0;
    for (double b : bits)
      if (b - least < kFarBits) sum += FastExp2(static_cast<float>(least - b));
    return FastLog2(static_cast<float>(sum / static_cast<double>(kFillRules)));
  }

  std::array<int, kFillRules> quarters_{-2};  // of the last term; -2: none yet
  float term_ = 0;
};

// The bits of choosing the constant fill byte.
float ConstantBits(std::uint8_t c) {
  return c == 0x00 || c == 0xFF ? kConstantPlainBits : kConstantOtherBits;
}

}  // namespace

std::int32_t GroupLengthAt(const std::uint8_t* rom, std::int32_t size, std::int32_t p) {
  if (p < 0 || p + 1 >= size) return 0;
  const std::int32_t length = MaskGroupLength(rom[p], rom[p + 1]);
  return static_cast<std::int64_t>(p) + length > size ? 0 : length;
}

bool ReadGroup(const std::uint8_t* rom, std::int32_t size, std::int32_t p, Group& group) {
  group.length = GroupLengthAt(rom, size, p);  // the group's fields are read once it is known to fit
  if (group.length == 0) return false;
  const std::uint8_t m1 = rom[p], m2 = rom[p + 1];
  ExpandMaskGroup([rom](std::int64_t at) { return rom[at]; }, ReadMaskGroup([rom](std::int64_t at) { return rom[at]; }, p),
                  group.tile.data());
  group.raw = m1 == 0 && m2 == 0;
  group.masked = true;
  const unsigned mask = GroupMask(m1, m2);
  unsigned likeFill = 0;
  if (!group.raw) {
    // (No literal equals the fill: the bytes equal to it, as a mask, lie
    // within the fill's mask; worked out without a branch on each byte.)
    for (int k = 0; k < kTileBytes; ++k)
      likeFill |= static_cast<unsigned>(group.tile[static_cast<std::size_t>(k)] == rom[p + 2]) * MaskBit(k);
    group.masked = (likeFill & ~mask) == 0;
  }
  group.ruleBits = RuleCosts(group.tile.data(), group.raw, mask, likeFill);
  return true;
}

bool GroupTable::JudgeOne(std::int32_t p) {
  if (!JudgeGroup(p)) return false;
  JudgePlace(p, length_[static_cast<std::size_t>(p)]);
  return true;
}

bool GroupTable::JudgeGroup(std::int32_t p) {
  Group group;
  const auto at = static_cast<std::size_t>(p);
  if (!ReadGroup(rom_, size_, p, group)) {
    evidence_[at] = kNone;
    length_[at] = 0;
    return false;
  }
  for (int r = 0; r < kGroupRules; ++r)
    ruleCost_[at][static_cast<std::size_t>(r)] = Quarters(group.ruleBits[static_cast<std::size_t>(r)]);
  tileBits_[at] = TileModel::Get().TileBits(group.tile.data());
  key_[at] = TileKey(group.tile.data());
  darkness_[at] = Darkness(group.tile.data());
  masked_[at] = group.masked;
  length_[at] = static_cast<std::uint16_t>(group.length);
  return true;
}

void GroupTable::JudgePlace(std::int32_t p, std::int32_t length) {
  assert(background_);
  const auto at = static_cast<std::size_t>(p);
  const double background = background_->Bits(p, p + length - 1);
  const double margin = kMarginBitsPerByte * static_cast<double>(length);
  evidence_[at] = static_cast<float>(background - tileBits_[at] - margin);
  plain_[at] = static_cast<float>(background - margin - Either(tileBits_[at], background));
}

void GroupTable::Judge(std::int32_t from, std::int32_t to) {
  JudgeGroups(from, to);
  JudgePlaces(from, to);
}

void GroupTable::JudgeGroups(std::int32_t from, std::int32_t to) {
  for (std::int32_t p = from; p < to; ++p) {
    // Inside a run (padding, a repeated pattern of one byte), the group at
    // p is the one at p - 1 byte for byte: its tile and its rules are the
    // same, only its place in the background differs.
    const auto at = static_cast<std::size_t>(p);
    if (p > from && length_[at - 1] != 0) {
      const std::int32_t length = length_[at - 1];
      if (p + length <= size_ && GroupLengthAt(rom_, size_, p) == length &&
          std::equal(rom_ + p, rom_ + p + length, rom_ + p - 1)) {
        ruleCost_[at] = ruleCost_[at - 1];
        tileBits_[at] = tileBits_[at - 1];
        key_[at] = key_[at - 1];
        darkness_[at] = darkness_[at - 1];
        masked_[at] = masked_[at - 1];
        length_[at] = length_[at - 1];
        continue;
      }
    }
    JudgeGroup(p);
  }
}

void GroupTable::JudgePlaces(std::int32_t from, std::int32_t to) {
  for (std::int32_t p = from; p < to; ++p)
    if (const std::int32_t length = length_[static_cast<std::size_t>(p)]; length != 0) JudgePlace(p, length);
}

// A group boundary's state for Meetings: groups carry no state of their own.
constexpr std::uint16_t kGroupBoundary = 1;

void GroupTable::Follow(std::int32_t start, Meetings* meetings, bool* dominated, TileHistory& history,
                        Reading& reading, OwnPicture* own) const {
  reading.mode = Mode::kMaskGroups;
  reading.start = start;
  reading.ends.clear();
  Passage passage(meetings, start, StartBits(rom_, start));
  if (passage.Dominated(start, kGroupBoundary, 0)) {
    *dominated = true;
    return;
  }
  ReadingJudge judge(StartAllowance(rom_, start), true, own != nullptr);
  // Most starts are garbage, and show it within a few groups: a first look
  // with the groups' costs under their cheapest rules (as good as any
  // reading of them can be, short of a repeated tile, which only a run of
  // one group can be this early) drops them before the full reading.
  if (!own) {
    double optimistic = 0;
    bool shown = false;  // the full reading would have kept an end
    std::int32_t q = start, previous = 0;
    while (q < size_ && q - start < kEarlyBytes && !shown) {
      const auto at = static_cast<std::size_t>(q);
      if (evidence_[at] == kNone) break;
      const std::int32_t length = length_[at];
      if (previous == length && std::equal(rom_ + q, rom_ + q + length, rom_ + q - length)) break;
      // Its own cost, or its bytes as a repeat, whichever is cheaper.
      const double own = evidence_[at] - Bits(*std::min_element(ruleCost_[at].begin(), ruleCost_[at].end()));
      const double repeat = -kMarginBitsPerByte * static_cast<double>(length) + FastLog2(static_cast<float>(1 - kOwnModelShare));
      optimistic += std::max(own, repeat);
      // A first group this bad is no stream's first group.
      if (q == start && judge.BelowFirstGroupFloor(static_cast<float>(optimistic))) return;
      shown = optimistic >= kEarlyShownBits;
      previous = length;
      q += length;
    }
    if (!shown && q - start >= kEarlyBytes && judge.BelowEarlyFloor(static_cast<float>(optimistic))) return;
  }
  double base = 0;  // background less tiles and margin, over the groups so far
  std::array<double, kFillRules> rules{};
  // The constant rule: its byte, once a fill group names it; until then,
  // the raw groups' bytes are ruled out.
  int constant = -1;
  std::array<bool, 256> absent;
  absent.fill(true);
  bool constantBroken = false;
  std::int32_t p = start;
  // The tiles of the reading: a tile that repeats one of them is cheap, as
  // pictures repeat tiles often.
  history.Clear();
  std::int32_t previousLength = 0;
  int groupRepeats = 0;  // groups in a row equal to the one before
  double lengthBits = 0;  // the length score's bits so far (EndOption)
  int darkness = 0;  // of the tiles so far but FF FF FF groups' (Darkness)
  RuleMixture ruleMixture;
  double previousMixture = 0;  // the rules' bits (RuleMixture) before the group
  for (int group = 0; group < kMaskGroupCount && p < size_; ++group) {
    const auto at = static_cast<std::size_t>(p);
    if (evidence_[at] == kNone) break;
    const std::int32_t length = length_[at];
    const std::uint32_t key = key_[at];
    // Its evidence when its tile is new to the reading; a repeat is cheaper.
    float repeated = -1;  // the tile's bits less its picture model's, when it repeats
    if (group > 0 && previousLength == length && std::equal(rom_ + p, rom_ + p + length, rom_ + p - length)) {
      // The previous group again, byte for byte: a run of one tile, as
      // pictures have rows of blank tiles. Its tile is nearly free, the
      // surer the longer the run.
      repeated = tileBits_[at] - RepeatCertaintyBits::Again(groupRepeats);
      ++groupRepeats;
    } else {
      groupRepeats = 0;
      if (const float repeat = history.RepeatBits(key); repeat >= 0) repeated = std::max(0.0f, tileBits_[at] - repeat);
    }
    history.Add(key);
    previousLength = length;
    double evidence = plain_[at];
    if (own) {
      // The second look: the tile under the better of the fitted model and
      // the picture's own so far.
      std::array<std::uint8_t, kTileBytes> tile;
      DecodeTile(p, tile.data());
      const float mixed = MixBits(tileBits_[at], own->TileBits(tile.data()));
      own->Learn(tile.data());
      const double background = background_->Bits(p, p + length - 1);
      const double margin = kMarginBitsPerByte * static_cast<double>(length);
      const double bits = repeated >= 0 ? tileBits_[at] - repeated : mixed;
      evidence = background - margin - Either(std::min<double>(bits, mixed), background);
    } else if (repeated >= 0) {
      // Or the group's bytes repeat bytes seen before.
      const double margin = kMarginBitsPerByte * static_cast<double>(length);
      const double background = background_->Bits(p, p + length - 1);
      const double own = background - margin - (evidence_[at] + repeated);
      evidence = background - margin - Either(own, background);
    }
    // FF padding after a stream reads as FF FF FF groups, solid tiles of
    // shade 3 that the picture model likes and whose first bytes the
    // background prices high. Unless the reading's paper is of shade 3 (its
    // other tiles hold more of it than of shade 0 so far), such a group is
    // taken as padding, which earns it nothing, neither evidence nor length.
    const bool solidFF = SolidFFGroup(rom_, size_, p);
    if (!solidFF) darkness += darkness_[at];
    // A tile the reading drew before (not in a run of one group: that has
    // its own price), in bytes the background foresees, shows nothing
    // either way once the reading has shown a picture, as in modes 1 and 2.
    if (repeated >= 0 && groupRepeats == 0 && judge.Best() >= kMinEvidence &&
        ForeseenRepeat(rom_ + p, length, background_->Bits(p, p + length - 1)))
      evidence = std::max(evidence, 0.0);
    const bool padding = solidFF && darkness <= 0;
    if (padding) evidence = std::min(evidence, 0.0);
    base += evidence;
    for (int r = 0; r < kGroupRules; ++r) rules[static_cast<std::size_t>(r)] += Bits(ruleCost_[at][static_cast<std::size_t>(r)]);
    // The constant rule, along this reading. A raw group's tile is its
    // sixteen bytes after the masks.
    const bool raw = rom_[p] == 0 && rom_[p + 1] == 0;
    if (raw) {
      const std::uint8_t* tile = rom_ + p + 2;
      if (constant >= 0) {
        if (std::find(tile, tile + kTileBytes, static_cast<std::uint8_t>(constant)) != tile + kTileBytes) constantBroken = true;
      } else {
        for (int k = 0; k < kTileBytes; ++k) absent[tile[k]] = false;
      }
    } else {
      const std::uint8_t fill = rom_[p + 2];
      if (!masked_[at]) constantBroken = true;
      if (constant < 0) {
        constant = fill;
        if (!absent[fill]) constantBroken = true;
        rules[kConstantFill] += ConstantBits(fill);
      } else if (fill != constant) {
        constantBroken = true;
      }
    }
    if (constantBroken) rules[kConstantFill] = std::numeric_limits<double>::infinity();
    // A group that breaks every rule the reading could be following adds
    // no length: past a stream's end, uncompressed tiles that begin 00 00
    // read as raw groups, which no rule but a constant one writes.
    const double mixture = ruleMixture(rules);
    const bool breach = mixture - previousMixture >= kGroupBreachBits;
    previousMixture = mixture;
    const float sum = static_cast<float>(base - mixture);
    const std::int32_t last = p + length - 1;
    // Given up when it has shown next to nothing by its first bytes and
    // keeps falling (the ends found before stand), or once it has fallen far
    // below its best.
    if (!own && judge.GivesUpEarly(sum, last - start + 1)) break;
    if (!padding && !breach) lengthBits += kMaskEndBitsPerByte * static_cast<double>(length);
    // Nor does a stream end inside a run of FF: padding runs on.
    if (!solidFF || (last + 1 < size_ && rom_[last + 1] != 0xFF)) AddEnd(reading.ends, group + 1, last, sum, lengthBits);
    if (!judge.GoesOn(sum)) break;
    p = last + 1;
    if (passage.Dominated(p, kGroupBoundary, sum)) {
      *dominated = true;
      break;
    }
  }
}

bool GroupTable::Read(std::int32_t start, Reading& reading, Meetings* meetings, TileHistory& history) const {
  if (evidence_[static_cast<std::size_t>(start)] == kNone) return false;
  bool dominated = false;
  Follow(start, meetings, &dominated, history, reading);
  return !dominated && !reading.ends.empty() && reading.MostEvidence() >= kMinEvidence;
}

bool GroupTable::ReadOwn(std::int32_t start, Reading& reading, TileHistory& history) const {
  if (evidence_[static_cast<std::size_t>(start)] == kNone) return false;
  OwnPicture own;
  Follow(start, nullptr, nullptr, history, reading, &own);
  return !reading.ends.empty() && reading.MostEvidence() >= kMinEvidence;
}

Reading GroupTable::ReadFrom(std::int32_t start) {
  // Judge the groups along this one reading only.
  for (std::int32_t p = start, group = 0; group < kMaskGroupCount && p < size_; ++group) {
    if (!JudgeOne(p)) break;
    p += length_[static_cast<std::size_t>(p)];
  }
  auto history = std::make_unique<TileHistory>();
  Reading reading;
  Follow(start, nullptr, nullptr, *history, reading);
  return reading;
}

}  // namespace unpacking::scan
