// The scanner: what it reports is consistent with insert's measure, its
// options do what they say, and a stream amid filler is found at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/scan.h"
#include "engine/scan/background.h"
#include "engine/scan/refine.h"
#include "engine/scan/segment.h"
#include "engine/scan/tile_model.h"
#include "groundtruth/ground_truth.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

// Zero filler with a mode 2 stream of 64 tiles at 0x1000.
ByteVector StreamInZeros(std::int32_t* end) {
  ByteVector rom(0x1000, 0x00);
  const ByteVector stream = Encode(truth::SyntheticArt(64, 22), Mode::kLongLZ).stream;
  rom.insert(rom.end(), stream.begin(), stream.end());
  *end = static_cast<std::int32_t>(rom.size()) - 1;
  rom.resize(rom.size() + 0x1000, 0x00);
  return rom;
}

// The pixel model, worked out pixel by pixel from its fitted tables: each
// pixel's plane bit given the pixel above it (4: none) and the one to its
// left (the high plane: its high bit, 2: none; the low plane: the whole
// pixel, 4: none, and its own high bit), each byte's sum floored as the
// model floors it (a share of a random byte, in steps of 1/16 bit).
float PixelModelByteBits(const std::uint8_t* tile, int k) {
  const int row = k / 2;
  double bits = 0;
  for (int x = 0; x < 8; ++x) {
    const auto bit = [&](int index) { return (tile[index] >> (7 - x)) & 1; };
    const auto pixel = [&](int r, int px) {
      return 2 * ((tile[2 * r] >> (7 - px)) & 1) + ((tile[2 * r + 1] >> (7 - px)) & 1);
    };
    const int above = row ? pixel(row - 1, x) : 4;
    if (k % 2 == 0) {
      const int left = x ? (tile[k] >> (8 - x)) & 1 : 2;
      bits += scan::kHighBits[above * 3 + left][bit(k)];
    } else {
      const int left = x ? pixel(row, x - 1) : 4;
      bits += scan::kLowBits[(bit(k - 1) * 5 + above) * 5 + left][bit(k)];
    }
  }
  const double step = std::min(std::floor(bits * 16), 48.0 * 16 - 1);
  const double share = scan::kPictureFloorShare;
  return static_cast<float>(-std::log2((1 - share) * std::exp2(-(step + 0.5) / 16) + share / 256));
}

TEST(ScanTest, TheTileModelPricesEachPixelByItsNeighbours) {
  const scan::TileModel& model = scan::TileModel::Get();
  std::mt19937 random(7);
  std::vector<std::array<std::uint8_t, 16>> tiles;
  for (int i = 0; i < 300; ++i) {
    std::array<std::uint8_t, 16> tile;
    for (std::uint8_t& b : tile) b = static_cast<std::uint8_t>(random());
    // A third of them drawn: runs of one shade, as art has.
    if (i % 3 == 0)
      for (int k = 2; k < 16; ++k)
        if (random() % 4) tile[static_cast<std::size_t>(k)] = tile[static_cast<std::size_t>(k - 2)];
    tiles.push_back(tile);
  }
  for (const auto& tile : tiles) {
    float sum = 0;
    for (int k = 0; k < 16; ++k) {
      const float bits = model.ByteBits(tile.data(), k, tile[static_cast<std::size_t>(k)]);
      // (Within a floor step: the model sums in floats.)
      ASSERT_NEAR(bits, PixelModelByteBits(tile.data(), k), 0.07) << "byte " << k;
      sum += bits;
    }
    // A tile of one row repeated costs no more than that row and the prior.
    const bool oneRow = std::equal(tile.begin() + 2, tile.end(), tile.begin());
    if (oneRow) sum = std::min(sum, scan::kOneRowTileBits + model.ByteBits(tile.data(), 0, tile[0]) + model.ByteBits(tile.data(), 1, tile[1]));
    ASSERT_FLOAT_EQ(model.TileBits(tile.data()), sum);
  }
  // Blank and one-row tiles cost no more than their own prior says.
  std::array<std::uint8_t, 16> blank{}, oneRow{};
  for (int k = 0; k < 16; ++k) oneRow[static_cast<std::size_t>(k)] = k % 2 ? 0x3C : 0x5A;
  EXPECT_LE(model.TileBits(blank.data()), scan::kBlankTileBits + scan::kPlainBlankValueBits);
  EXPECT_LE(model.TileBits(oneRow.data()),
            scan::kOneRowTileBits + model.ByteBits(oneRow.data(), 0, 0x5A) + model.ByteBits(oneRow.data(), 1, 0x3C));
  oneRow[15] ^= 1;  // no longer one row
  float sum = 0;
  for (int k = 0; k < 16; ++k) sum += model.ByteBits(oneRow.data(), k, oneRow[static_cast<std::size_t>(k)]);
  EXPECT_FLOAT_EQ(model.TileBits(oneRow.data()), sum);
  // Two-colour tiles (a glyph in one plane, the other flat, or both planes
  // alike) cost no more than the drawn plane's pixels and their prior; a
  // stray pixel in the flat plane makes an ordinary tile of one.
  const std::uint8_t glyph[8] = {0x18, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x00};
  struct TwoColours {
    const char* name;
    int drawn;  // the plane holding the glyph: 0 high, 1 low
    int other;  // the other plane's bytes: 0x00, 0xFF, or -1 for the glyph again
  };
  for (const TwoColours& c : {TwoColours{"low plane 00", 0, 0x00}, TwoColours{"low plane FF", 0, 0xFF},
                              TwoColours{"high plane 00", 1, 0x00}, TwoColours{"high plane FF", 1, 0xFF},
                              TwoColours{"planes alike", 0, -1}}) {
    SCOPED_TRACE(c.name);
    std::array<std::uint8_t, 16> tile;
    for (int row = 0; row < 8; ++row) {
      tile[static_cast<std::size_t>(2 * row + c.drawn)] = glyph[row];
      tile[static_cast<std::size_t>(2 * row + 1 - c.drawn)] = static_cast<std::uint8_t>(c.other < 0 ? glyph[row] : c.other);
    }
    float drawn = 0, all = 0;
    for (int k = 0; k < 16; ++k) {
      const float bits = model.ByteBits(tile.data(), k, tile[static_cast<std::size_t>(k)]);
      all += bits;
      if (k % 2 == c.drawn) drawn += bits;
    }
    EXPECT_FLOAT_EQ(model.TileBits(tile.data()), std::min(all, scan::kTwoColourTileBits + drawn));
    EXPECT_LT(model.TileBits(tile.data()), all);
    tile[static_cast<std::size_t>(7 - c.drawn)] ^= 0x10;  // a stray pixel in row 3
    float stray = 0;
    for (int k = 0; k < 16; ++k) stray += model.ByteBits(tile.data(), k, tile[static_cast<std::size_t>(k)]);
    EXPECT_FLOAT_EQ(model.TileBits(tile.data()), stray);
  }
}

TEST(ScanTest, FindsAStreamAtItsFirstByte) {
  std::int32_t end = 0;
  const ByteVector rom = StreamInZeros(&end);
  ScanOptions options;
  options.modes = {Mode::kLongLZ};
  const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].start, 0x1000);
  EXPECT_EQ(found[0].mode, Mode::kLongLZ);
  EXPECT_LE(found[0].end, end) << "the reported data never reaches past the stream";
}

// The ground truth holds graphics: every picture has drawn tiles, however
// its shapes fell.
TEST(ScanTest, SyntheticPicturesAreNeverBlank) {
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    const ByteVector art = truth::SyntheticArt(16, seed);
    std::vector<ByteVector> drawn;
    for (std::size_t t = 0; t < art.size(); t += 16) {
      const ByteVector tile(art.begin() + static_cast<std::ptrdiff_t>(t), art.begin() + static_cast<std::ptrdiff_t>(t + 16));
      if (std::count(tile.begin(), tile.end(), tile[0]) == 16) continue;
      if (std::find(drawn.begin(), drawn.end(), tile) == drawn.end()) drawn.push_back(tile);
    }
    ASSERT_GE(drawn.size(), static_cast<std::size_t>(truth::kDrawnTiles)) << "seed " << seed;
  }
}

// `size` bytes of random filler with a stream of plain art every 8 KiB, in
// every mode in turn (the Qt-free part of the ground truth).
struct PlainRom {
  ByteVector bytes;
};
PlainRom PlainArtRom(std::int32_t size, std::uint32_t seed) {
  PlainRom rom{testing::RandomBytes(static_cast<std::size_t>(size), seed)};
  int n = 0;
  for (std::int32_t at = 0x1000; at + 0x1800 < size; at += 0x2000, ++n) {
    const ByteVector stream = Encode(truth::SyntheticArt(64, seed + static_cast<std::uint32_t>(n)), kAllModes[n % 3]).stream;
    std::copy(stream.begin(), stream.end(), rom.bytes.begin() + at);
  }
  return rom;
}

TEST(ScanTest, CandidatesAreConsistentAndOrdered) {
  const PlainRom rom = PlainArtRom(1 << 17, 3);
  const auto size = static_cast<std::int32_t>(rom.bytes.size());
  ScanOptions options;
  options.top = 0;
  const std::vector<ScanCandidate> found = Scan(rom.bytes.data(), size, options);
  ASSERT_FALSE(found.empty());
  Workspace ws;
  std::copy(rom.bytes.begin(), rom.bytes.end(), ws.RomArea());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScanCandidate& c = found[i];
    ASSERT_GE(c.tiles, 1);
    ASSERT_LT(c.end, size);
    // The end is where insert would measure the old data of those tiles.
    ASSERT_EQ(ExactStreamEnd(ws, c.mode, c.start, c.tiles * 16), c.end) << "candidate " << i;
    if (i > 0) {
      ASSERT_GE(found[i - 1].confidence, c.confidence);
    }
  }
  options.top = 5;
  options.modes = {Mode::kMaskGroups, Mode::kMaskGroups};
  const std::vector<ScanCandidate> top = Scan(rom.bytes.data(), size, options);
  EXPECT_LE(top.size(), 5u);
  for (const ScanCandidate& c : top) EXPECT_EQ(c.mode, Mode::kMaskGroups);
}

TEST(ScanTest, ProgressCancelAndEdges) {
  const PlainRom rom = PlainArtRom(1 << 16, 4);
  const auto size = static_cast<std::int32_t>(rom.bytes.size());
  ScanOptions options;
  double last = 0;
  int calls = 0;
  options.progress = [&](double done) {
    EXPECT_GE(done, last);
    last = done;
    ++calls;
  };
  Scan(rom.bytes.data(), size, options);
  EXPECT_GT(calls, 1);
  EXPECT_DOUBLE_EQ(last, 1.0);

  std::atomic<bool> cancel{true};
  options.progress = nullptr;
  options.cancel = &cancel;
  EXPECT_TRUE(Scan(rom.bytes.data(), size, options).empty());

  EXPECT_TRUE(Scan(rom.bytes.data(), 0, {}).empty());
  // ROMs that end inside a token: nothing is read past their last byte.
  for (const char* bytes : {"00", "80", "40 41", "20 41 42 01", "00 41 42 43 44 45 46 47 48 C0 41", "01 02"}) {
    const testing::Bytes rom = testing::Hex(bytes);
    const auto owned = std::make_unique<std::uint8_t[]>(rom.size());  // exactly this long
    std::copy(rom.begin(), rom.end(), owned.get());
    EXPECT_TRUE(Scan(owned.get(), static_cast<std::int32_t>(rom.size()), {}).empty()) << bytes;
  }
  ScanOptions none;
  none.modes = {};
  EXPECT_TRUE(Scan(rom.bytes.data(), size, none).empty());
}

// The scan in two parts that share only bytes (the page's two workers)
// finds what the whole scan does; bytes that are not a flag-bit part's of
// this ROM are refused, not read.
TEST(ScanTest, TwoPartsFindWhatTheWholeScanFinds) {
  const PlainRom rom = PlainArtRom(1 << 16, 5);
  const auto size = static_cast<std::int32_t>(rom.bytes.size());
  ScanOptions options;
  options.top = 0;
  options.threads = 2;
  const std::vector<ScanCandidate> whole = Scan(rom.bytes.data(), size, options);
  ASSERT_FALSE(whole.empty());
  const ByteVector flagBit = ScanFlagBitPart(rom.bytes.data(), size, options);
  FlagBitPart flagBitPart(rom.bytes.data(), size, options);
  const ByteVector background = flagBitPart.BackgroundBytes();
  // The background worked out by each part, handed from one to the other,
  // or handed over wrong (of another ROM, or damaged), when the mask
  // groups' part works it out itself; the flag-bit first readings all read
  // by the one part, shared between the two, or shared unevenly (what
  // neither read is read at the end, what both read is taken once).
  ByteVector damaged = background;
  std::memset(damaged.data() + 8 + 8 * (size / 2), 0xFF, 8);  // a NaN in the running sum
  const ByteVector otherRom = FlagBitPart(rom.bytes.data(), size - 16, options).BackgroundBytes();
  struct Handed {
    const char* name;
    const ByteVector* background;
    bool taken;
    double flagBitReads, groupsLeaveTo;  // the shares of first readings each part takes the flag-bit part to read
  };
  for (const Handed& h : {Handed{"worked out by each", nullptr, false, 1, 1}, Handed{"handed over", &background, true, 1, 1},
                          Handed{"damaged", &damaged, false, 1, 1}, Handed{"of another ROM", &otherRom, false, 1, 1},
                          Handed{"shared", &background, true, 0.9, 0.9}, Handed{"all left to the groups", &background, true, 0, 0},
                          Handed{"a gap between the shares", &background, true, 0.5, 0.8},
                          Handed{"the shares overlapping", &background, true, 0.8, 0.5}}) {
    SCOPED_TRACE(h.name);
    double reported = 0;
    ScanOptions withProgress = options;
    withProgress.progress = [&](double done) { reported = done; };
    const ByteVector readings = h.flagBitReads == 1 ? flagBit : flagBitPart.Read(h.flagBitReads);
    MaskGroupPart groups(rom.bytes.data(), size, withProgress);
    if (h.background) {
      EXPECT_EQ(groups.ReadStarts(h.background, h.groupsLeaveTo), h.taken);
    }
    const std::optional<std::vector<ScanCandidate>> parts = groups.Finish(readings);
    ASSERT_TRUE(parts.has_value());
    EXPECT_DOUBLE_EQ(reported, 1.0);
    ASSERT_EQ(parts->size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ((*parts)[i].mode, whole[i].mode) << i;
      EXPECT_EQ((*parts)[i].start, whole[i].start) << i;
      EXPECT_EQ((*parts)[i].tiles, whole[i].tiles) << i;
      EXPECT_DOUBLE_EQ((*parts)[i].confidence, whole[i].confidence) << i;
    }
  }

  struct Bad {
    const char* name;
    ByteVector bytes;
  };
  // (With no mode to read, a part reads nothing, and still checks what it
  // is handed.)
  ScanOptions noModes;
  noModes.modes = {};
  std::vector<Bad> bad = {{"cut short", ByteVector(flagBit.begin(), flagBit.end() - 1)},
                          {"a byte too many", flagBit},
                          {"a count beyond the bytes", flagBit},
                          {"a mask-group reading", flagBit},
                          {"more chunks read than the ROM has", flagBit},
                          {"of a ROM a byte shorter", ScanFlagBitPart(rom.bytes.data(), size - 1, noModes)}};
  bad[1].bytes.push_back(0);
  bad[2].bytes[15] = 0x7F;  // the reading count's top byte
  bad[3].bytes[16] = 3;     // the first reading's mode
  bad[4].bytes[9] = 0x7F;   // the count of chunks read
  for (const Bad& b : bad) {
    MaskGroupPart again(rom.bytes.data(), size, noModes);
    EXPECT_FALSE(again.Finish(b.bytes).has_value()) << b.name;
  }
}

// The segmentation chooses the readings, each cut at one of its ends, that
// explain the most evidence together, less what their starts cost to say
// (less after another stream): on small sets of overlapping readings, its
// total is the best that trying every choice of non-overlapping ones finds.
TEST(ScanTest, SegmentationExplainsTheMostEvidence) {
  std::mt19937 random(11);
  ByteVector rom(96);
  for (std::uint8_t& b : rom) b = random() % 3 == 0 ? 0x00 : static_cast<std::uint8_t>(random());
  const auto size = static_cast<std::int32_t>(rom.size());
  // What a chosen reading adds, after a chosen stream that ended at
  // `lastEnd` (or none, -1).
  const auto adds = [&](std::int32_t start, float evidence, std::int32_t lastEnd) {
    const double cost = start == lastEnd + 1 && lastEnd >= 0
                            ? std::min<double>(scan::StartBits(rom.data(), start), scan::kAdjacentSegmentBits)
                            : scan::StartBits(rom.data(), start);
    return evidence - cost;
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<scan::Reading> readings(1 + random() % 6);
    for (scan::Reading& r : readings) {
      r.mode = Mode::kShortLZ;
      r.start = static_cast<std::int32_t>(random() % rom.size());
      const int ends = 1 + static_cast<int>(random() % 3);
      for (std::int32_t end = r.start, e = 0; e < ends; ++e) {
        end += static_cast<std::int32_t>(random() % 24);
        if (end >= size) break;
        // (No two ends of a reading alike: the test finds the chosen one by
        // its evidence.)
        const float evidence = static_cast<float>(random() % 2000) / 8.0f - 20.0f + static_cast<float>(e) / 64.0f;
        if (r.ends.empty() || r.ends.back().end != end) r.ends.push_back({e + 1, end, evidence, evidence});
      }
    }
    // Every choice, readings by start.
    std::vector<const scan::Reading*> byStart;
    for (const scan::Reading& r : readings) byStart.push_back(&r);
    std::sort(byStart.begin(), byStart.end(), [](auto a, auto b) { return a->start < b->start; });
    const std::function<double(std::size_t, std::int32_t)> bestFrom = [&](std::size_t i, std::int32_t lastEnd) {
      if (i == byStart.size()) return 0.0;
      double best = bestFrom(i + 1, lastEnd);
      const scan::Reading& r = *byStart[i];
      if (r.start > lastEnd)
        for (const scan::EndOption& e : r.ends)
          best = std::max(best, adds(r.start, e.evidence, lastEnd) + bestFrom(i + 1, e.end));
      return best;
    };
    const double best = bestFrom(0, -1);

    double total = 0;
    std::int32_t lastEnd = -1;
    for (const scan::Segment& segment : scan::Segmentation(rom.data(), readings, size)) {
      ASSERT_GT(segment.reading->start, lastEnd) << round;
      // The end the choice was made at, by its evidence (the segment may
      // then end at a later end of its reading).
      const auto chosen = std::find_if(segment.reading->ends.begin(), segment.reading->ends.end(),
                                       [&](const scan::EndOption& e) { return e.evidence == segment.end.evidence; });
      ASSERT_NE(chosen, segment.reading->ends.end()) << round;
      total += adds(segment.reading->start, chosen->evidence, lastEnd);
      lastEnd = chosen->end;
    }
    EXPECT_NEAR(total, best, 1e-3) << round;
  }
}

// Two mode 3 pictures back to back (glyphs stored with FF as their fill,
// then gradients with 00), handed over with their boundary some groups off: the
// step puts it back where the second picture begins, each with its own
// tile count, and leaves a boundary that is right alone.
TEST(ScanTest, ABoundaryBetweenTwoGroupStreamsMovesToWhereThePictureChanges) {
  const int firstTiles = 130, secondTiles = 120;
  const ByteVector first = truth::Compress(truth::SyntheticArt(firstTiles, 2, truth::ArtKind::kGlyphs), Mode::kMaskGroups,
                                           truth::Style::kFillOnes);
  const ByteVector second = truth::Compress(truth::SyntheticArt(secondTiles, 3, truth::ArtKind::kGradient), Mode::kMaskGroups,
                                            truth::Style::kFillZero);
  ByteVector rom = testing::RandomBytes(0x1000, 5);
  rom.insert(rom.end(), first.begin(), first.end());
  const auto secondAt = static_cast<std::int32_t>(rom.size());
  rom.insert(rom.end(), second.begin(), second.end());
  const auto secondEnd = static_cast<std::int32_t>(rom.size()) - 1;
  const ByteVector after = testing::RandomBytes(0x1000, 6);
  rom.insert(rom.end(), after.begin(), after.end());
  const auto size = static_cast<std::int32_t>(rom.size());
  const scan::Background background(rom.data(), size);
  // The group starts of both streams, in one list.
  std::vector<std::int32_t> groups;
  for (std::int32_t p = 0x1000; p <= secondEnd; p += MaskGroupLength(rom[static_cast<std::size_t>(p)], rom[static_cast<std::size_t>(p) + 1]))
    groups.push_back(p);
  ASSERT_EQ(groups.size(), static_cast<std::size_t>(firstTiles + secondTiles));
  ASSERT_EQ(groups[firstTiles], secondAt);
  for (const int off : {-9, -3, -1, 0, 1, 4, 12}) {
    SCOPED_TRACE(off);
    const std::int32_t cut = groups[static_cast<std::size_t>(firstTiles + off)];
    std::vector<ScanCandidate> candidates = {{Mode::kMaskGroups, 0x1000, firstTiles + off, cut - 1, 500, 0},
                                             {Mode::kMaskGroups, cut, secondTiles - off, secondEnd, 500, 0}};
    scan::MoveGroupBoundaries(rom.data(), size, background, candidates);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].end, secondAt - 1);
    EXPECT_EQ(candidates[0].tiles, firstTiles);
    EXPECT_EQ(candidates[1].start, secondAt);
    EXPECT_EQ(candidates[1].tiles, secondTiles);
    EXPECT_EQ(candidates[1].end, secondEnd);
    if (off == 0) {
      EXPECT_EQ(candidates[0].evidence, 500);
      EXPECT_EQ(candidates[1].evidence, 500);
    }
  }
}

// A mode 3 candidate that begins with FF FF FF groups: where they are
// padding (more FF before them, or the candidate before ends there) up to
// an address aligned better than the candidate's start, they are left out.
TEST(ScanTest, FFGroupsUpToAnAlignedStartArePadding) {
  struct Case {
    const char* name;
    std::uint8_t before;  // the 8 bytes before the candidate
    bool afterCandidate;  // a candidate ends right before it
    std::int32_t start;   // the candidate's start
    int solid;            // FF FF FF groups from there to the stream
    bool skipped;
  };
  const Case cases[] = {
      {"inside FF padding", 0xFF, false, 0x1100 - 6, 2, true},
      {"after zeros", 0x00, false, 0x1100 - 6, 2, false},
      {"right after a stream", 0x00, true, 0x1100 - 6, 2, true},
      {"up to an unaligned address", 0xFF, false, 0x1105, 2, false},
      {"from a start aligned better", 0xFF, false, 0x1100, 16, false},
  };
  // Light paper, which the picture's tiles show apart from FF groups.
  ByteVector art = truth::SyntheticArt(40, 7, truth::ArtKind::kGlyphs);
  for (std::uint8_t& b : art) b = static_cast<std::uint8_t>(~b);
  const ByteVector stream = Encode(art, Mode::kMaskGroups).stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteVector rom = testing::RandomBytes(static_cast<std::size_t>(c.start) - 8, 3);
    rom.insert(rom.end(), 8, c.before);
    rom.insert(rom.end(), static_cast<std::size_t>(3 * c.solid), 0xFF);
    const auto streamAt = static_cast<std::int32_t>(rom.size());
    rom.insert(rom.end(), stream.begin(), stream.end());
    const auto end = static_cast<std::int32_t>(rom.size()) - 1;
    const ByteVector after = testing::RandomBytes(0x400, 4);
    rom.insert(rom.end(), after.begin(), after.end());
    std::vector<ScanCandidate> candidates = {{Mode::kShortLZ, 0x100, 40, c.afterCandidate ? c.start - 1 : 0x200, 100, 0},
                                             {Mode::kMaskGroups, c.start, 40 + c.solid, end, 100, 0}};
    scan::SkipPaddingHeads(rom.data(), static_cast<std::int32_t>(rom.size()), candidates);
    EXPECT_EQ(candidates[1].start, c.skipped ? streamAt : c.start);
    EXPECT_EQ(candidates[1].tiles, c.skipped ? 40 : 40 + c.solid);
    EXPECT_EQ(candidates[1].end, end);
  }
}

}  // namespace
}  // namespace unpacking
