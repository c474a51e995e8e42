#include "engine/scan/reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/scan/stream_model.h"
#include "engine/scan/tile_model.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {
namespace {

constexpr float kNone = -std::numeric_limits<float>::infinity();

// Keeps an end when it adds to the reading's length score over the last one
// kept (see EndOption); a later tile of the same token (the same end) only
// lengthens that end.
void AddEnd(std::vector<EndOption>& ends, Mode mode, std::int32_t start, std::int32_t tiles, std::int32_t end,
            float evidence) {
  if (evidence <= 0) return;
  if (!ends.empty() && ends.back().end == end) {
    ends.back().tiles = tiles;
    return;
  }
  const float score = evidence + kEndBitsPerByte[ModeNumber(mode) - 1] * static_cast<float>(end - start + 1);
  if (ends.empty() || score > ends.back().score + kNewEndBits) ends.push_back({tiles, end, evidence, score});
}

}  // namespace

FlagLZReader::FlagLZReader(const std::uint8_t* rom, std::int32_t size, const Background& background)
    : rom_(rom), size_(size), background_(background), out_(kFlagLZPassBytes), literalBits_(kFlagLZPassBytes / kTileBytes) {}

bool FlagLZReader::Read(Mode mode, std::int32_t start, Reading& reading, Meetings* meetings) {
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
  std::uint8_t* out = out_.data();
  double streamBits = 0;
  const auto evidenceTo = [&](std::int64_t last) {
    return static_cast<float>(background_.Bits(start, static_cast<std::int32_t>(last)) - streamBits -
                              kMarginBitsPerByte * static_cast<double>(last - start + 1));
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
  float best = kNone;
  bool judgedEarly = false, dominated = false;
  Reference previous{0, 0, 0};
  if (meetings && meetings->Dominated(start, FlagState(0, 0), 0.0f)) return false;
  WalkFlagLZ(at, start, mode, [&](const FlagLZToken& token) {
    // Hard facts: past the ROM, or a reference before the output's start.
    if ((token.flagAt >= 0 && token.flagAt >= size) || token.last >= size || token.distance > produced) return false;
    streamBits += prior.FlagBits(mode, token.reference);
    if (!token.reference) {
      const std::uint8_t b = rom[token.first];
      const int k = produced % kTileBytes;
      out[produced] = b;
      const float bits = tiles.ByteBits(out + produced - k, k, b);
      streamBits += bits;
      literalBits_[static_cast<std::size_t>(produced / kTileBytes)] += bits;
      ++produced;
    } else {
      const Reference ref{token.distance, token.count, token.length};
      // The same reference as the last one (a run split into short copies,
      // a pattern repeated) is far likelier than any other.
      const bool again = ref.distance == previous.distance && ref.count == previous.count && ref.length == previous.length;
      streamBits += again ? kRepeatedReferenceBits : prior.ReferenceBits(mode, ref);
      previous = ref;
      const std::int32_t n = std::min(ref.count, kFlagLZPassBytes - produced);
      for (std::int32_t i = 0; i < n; ++i) out[produced + i] = out[produced + i - ref.distance];
      produced += n;
    }
    if (!judgedEarly && token.last + 1 - start >= kEarlyBytes) {
      judgedEarly = true;
      if (evidenceTo(token.last) < kEarlyFloor) {
        reading.ends.clear();
        return false;
      }
    }
    if (produced >= nextTile) {
      // A tile that repeats one of the picture's last tiles costs what a
      // repeat costs, not what its literals cost one by one: mode 1 cannot
      // reach back past two tiles, so animation frames and repeated map
      // tiles are written out again.
      for (std::int32_t t = nextTile / kTileBytes - 1; t < produced / kTileBytes; ++t) {
        const std::uint8_t* tile = out + t * kTileBytes;
        for (std::int32_t back = 1; back <= kRecentTiles && back <= t; ++back)
          if (std::equal(tile, tile + kTileBytes, tile - back * kTileBytes)) {
            streamBits -= std::max(0.0f, literalBits_[static_cast<std::size_t>(t)] - kRecentTileBits);
            break;
          }
      }
      const float evidence = evidenceTo(token.last);
      AddEnd(reading.ends, mode, start, produced / kTileBytes, static_cast<std::int32_t>(token.last), evidence);
      best = std::max(best, evidence);
      if (evidence < best - kDropBits) return false;
      nextTile = (produced / kTileBytes + 1) * kTileBytes;
    }
    if (produced >= kFlagLZPassBytes) return false;
    if (meetings && meetings->Dominated(token.last + 1, FlagState(token.flagsLeftAfter, token.flagsAfter),
                                        evidenceTo(token.last))) {
      dominated = true;
      return false;
    }
    return true;
  });
  if (dominated) return false;
  return !reading.ends.empty() && reading.MostEvidence() >= kMinEvidence;
}

GroupTable::GroupTable(const std::uint8_t* rom, std::int32_t size, const Background& background)
    : rom_(rom),
      size_(size),
      background_(background),
      evidence_(static_cast<std::size_t>(size), kNone),
      length_(static_cast<std::size_t>(size), 0) {}

void GroupTable::DecodeTile(std::int32_t p, std::uint8_t* tile) const {
  const std::uint8_t* rom = rom_;
  ExpandMaskGroup([rom](std::int64_t at) { return rom[at]; }, ReadMaskGroup([rom](std::int64_t at) { return rom[at]; }, p), tile);
}

bool GroupTable::JudgeOne(std::int32_t p, float& evidence, std::int32_t& length) const {
  if (p + 1 >= size_) return false;
  const std::uint8_t m1 = rom_[p], m2 = rom_[p + 1];
  length = MaskGroupLength(m1, m2);  // the group's fields are read once it is known to fit
  if (static_cast<std::int64_t>(p) + length > size_) return false;
  std::array<std::uint8_t, kTileBytes> tile;
  DecodeTile(p, tile.data());
  // How often each byte of the tile occurs in it, without a table of 256.
  std::array<int, kTileBytes> same{};
  int most = 0, distinct = 0;
  for (int k = 0; k < kTileBytes; ++k) {
    int before = 0;
    for (int j = 0; j < kTileBytes; ++j) {
      same[static_cast<std::size_t>(k)] += tile[static_cast<std::size_t>(j)] == tile[static_cast<std::size_t>(k)];
      before += j < k && tile[static_cast<std::size_t>(j)] == tile[static_cast<std::size_t>(k)];
    }
    most = std::max(most, same[static_cast<std::size_t>(k)]);
    distinct += before == 0;
  }
  float choices = 0;
  if (m1 == 0 && m2 == 0) {
    // A compressor writes a raw group only when nothing repeats.
    choices = most > 1 ? kRawGroupBits : 1.0f;
  } else {
    const std::uint8_t fill = rom_[p + 2];
    const unsigned mask = GroupMask(m1, m2);
    int literalsLikeFill = 0, fills = 0;
    for (int k = 0; k < kTileBytes; ++k) {
      const bool isFill = IsFill(mask, k);
      literalsLikeFill += !isFill && tile[static_cast<std::size_t>(k)] == fill;
      fills += tile[static_cast<std::size_t>(k)] == fill;
    }
    choices = StreamModel::Get().FillBits(fills == most, tile[0] == fill, distinct) +
              kLiteralEqualToFillBits * literalsLikeFill;
  }
  const float streamBits = TileModel::Get().TileBits(tile.data()) + choices;
  evidence = static_cast<float>(background_.Bits(p, p + length - 1)) - streamBits - kMarginBitsPerByte * length;
  return true;
}

void GroupTable::Judge(std::int32_t from, std::int32_t to) {
  for (std::int32_t p = from; p < to; ++p) {
    float evidence = kNone;
    std::int32_t length = 0;
    if (JudgeOne(p, evidence, length)) {
      evidence_[static_cast<std::size_t>(p)] = evidence;
      length_[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(length);
    }
  }
}

Reading GroupTable::Follow(std::int32_t start) const {
  Reading reading{Mode::kMaskGroups, start, {}};
  float sum = 0, best = kNone;
  std::int32_t p = start;
  // The last tiles of the reading: a tile that repeats one of them is cheap,
  // as pictures repeat tiles often. This is the one part of a group's price
  // that depends on the reading, so it is added here.
  std::array<std::array<std::uint8_t, kTileBytes>, kRecentTiles> recent{};
  const TileModel& model = TileModel::Get();
  std::int32_t previousLength = 0;
  for (int group = 0; group < kMaskGroupCount && p < size_; ++group) {
    float evidence = evidence_[static_cast<std::size_t>(p)];
    if (evidence == kNone) break;
    std::array<std::uint8_t, kTileBytes>& tile = recent[static_cast<std::size_t>(group % kRecentTiles)];
    std::array<std::uint8_t, kTileBytes> now;
    DecodeTile(p, now.data());
    const std::int32_t length = length_[static_cast<std::size_t>(p)];
    if (group > 0 && previousLength == length && std::equal(rom_ + p, rom_ + p + length, rom_ + p - length)) {
      // The previous group again, byte for byte: a run of one tile, as
      // pictures have rows of blank tiles.
      evidence = static_cast<float>(background_.Bits(p, p + length - 1)) - kRepeatedGroupBits -
                 kMarginBitsPerByte * static_cast<float>(length);
    } else {
      for (int back = 1; back <= std::min(group, kRecentTiles); ++back)
        if (recent[static_cast<std::size_t>((group - back + kRecentTiles) % kRecentTiles)] == now) {
          evidence += std::max(0.0f, model.TileBits(now.data()) - kRecentTileBits);
          break;
        }
    }
    previousLength = length;
    tile = now;
    sum += evidence;
    const std::int32_t last = p + length_[static_cast<std::size_t>(p)] - 1;
    // Given up once it has fallen far below its best, or when it has shown
    // nothing yet and keeps falling.
    if (reading.ends.empty() && last - start + 1 >= kEarlyBytes && sum < kEarlyFloor) break;
    AddEnd(reading.ends, Mode::kMaskGroups, start, group + 1, last, sum);
    best = std::max(best, sum);
    if (sum < std::max(best, 0.0f) - kDropBits) break;
    p = last + 1;
  }
  return reading;
}

std::vector<Reading> GroupTable::Readings() const {
  // What flows into each address from readings that began earlier: the most
  // evidence a reading can bring there. A reading worth a candidate begins
  // where less flows in than a new stream costs; elsewhere an earlier start
  // explains the same groups and more.
  std::vector<float> inflow(static_cast<std::size_t>(size_), kNone);
  for (std::int32_t p = 0; p < size_; ++p) {
    const float evidence = evidence_[static_cast<std::size_t>(p)];
    if (evidence == kNone) continue;
    const std::int32_t next = p + length_[static_cast<std::size_t>(p)];
    if (next < size_) {
      float& into = inflow[static_cast<std::size_t>(next)];
      into = std::max(into, std::max(0.0f, inflow[static_cast<std::size_t>(p)]) + evidence);
    }
  }
  std::vector<Reading> readings;
  for (std::int32_t p = 0; p < size_; ++p) {
    if (evidence_[static_cast<std::size_t>(p)] == kNone || inflow[static_cast<std::size_t>(p)] > kSegmentBits) continue;
    Reading reading = Follow(p);
    if (!reading.ends.empty() && reading.MostEvidence() >= kMinEvidence) readings.push_back(std::move(reading));
  }
  return readings;
}

Reading GroupTable::ReadFrom(std::int32_t start) {
  // Judge the groups along this one reading only.
  for (std::int32_t p = start, group = 0; group < kMaskGroupCount && p < size_; ++group) {
    float evidence = kNone;
    std::int32_t length = 0;
    if (!JudgeOne(p, evidence, length)) break;
    evidence_[static_cast<std::size_t>(p)] = evidence;
    length_[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(length);
    p += length;
  }
  return Follow(start);
}

}  // namespace unpacking::scan
