// The scanner on ground-truth ROMs (groundtruth/ground_truth.h): every compressor
// style and art kind, back-to-back streams, the start and the end of a
// picture, and a floor under its figures on a ROM it was not tuned on.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/scan.h"
#include "engine/scan/refine.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/scan_measure.h"

namespace unpacking {
namespace {

std::vector<ScanCandidate> ScanAll(const ByteVector& rom) {
  ScanOptions options;
  options.top = 0;
  return Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
}

const ScanCandidate* At(const std::vector<ScanCandidate>& found, Mode mode, std::int32_t start) {
  for (const ScanCandidate& c : found)
    if (c.mode == mode && c.start == start) return &c;
  return nullptr;
}

// A ROM of our generator of every art, style and filler kind.
truth::Rom TruthRom(std::int32_t size, int streams, std::uint32_t seed) {
  truth::RomRecipe recipe;
  recipe.size = size;
  recipe.streams = streams;
  recipe.seed = seed;
  return truth::MakeRom(recipe);
}

// Random filler, as the tests of single streams put around them.
ByteVector Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  ByteVector bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// `stream` at 0x1000, after 0x1000 bytes of noise from `seedBefore` and
// before `after` bytes of noise from `seedAfter`.
ByteVector AmidNoise(const ByteVector& stream, std::size_t after, std::uint32_t seedBefore, std::uint32_t seedAfter) {
  ByteVector rom = Noise(0x1000, seedBefore);
  rom.insert(rom.end(), stream.begin(), stream.end());
  const ByteVector rest = Noise(after, seedAfter);
  rom.insert(rom.end(), rest.begin(), rest.end());
  return rom;
}

// True when `stream` begins right where a mode 3 stream ends and is in mode 3
// itself: mode 3 has no end marker and one fill rule serves both, so the
// two read as one longer stream unless their pictures differ.
bool GluedToMaskGroups(const truth::Rom& rom, const truth::Stream& stream) {
  if (stream.mode != Mode::kMaskGroups) return false;
  for (const truth::Stream& before : rom.streams)
    if (before.mode == Mode::kMaskGroups && before.end + 1 == stream.start) return true;
  return false;
}

// A ROM of each style; under the sanitizers, which run the scan about ten
// times slower, of every second style (the memory they check is the same).
#ifdef UNPACKING_SANITIZED
constexpr int kStyleStep = 2;
#else
constexpr int kStyleStep = 1;
#endif

// No compressor is assumed: ROMs whose streams all come from one style are
// searched as well as any other. (Mode 3 streams glued to another mode 3
// stream are left out; see GluedToMaskGroups.)
TEST(ScanTruthTest, EveryCompressorStyleIsFound) {
  for (int s = 0; s < static_cast<int>(truth::Style::kStyleCount); s += kStyleStep) {
    truth::RomRecipe recipe;
    recipe.size = 1 << 20;
    recipe.streams = 16;
    recipe.seed = 500 + static_cast<std::uint32_t>(s);
    recipe.styles = {static_cast<truth::Style>(s)};
    const truth::Rom rom = truth::MakeRom(recipe);
    const std::vector<ScanCandidate> found = ScanAll(rom.bytes);
    int exact = 0, counted = 0;
    for (const truth::Stream& stream : rom.streams) {
      if (GluedToMaskGroups(rom, stream)) continue;
      ++counted;
      exact += At(found, stream.mode, stream.start) != nullptr;
    }
    EXPECT_GE(exact * 3, counted * 2) << truth::StyleName(static_cast<truth::Style>(s)) << ": " << exact << " of "
                                      << counted;
  }
}

// Every art kind in every mode, alone amid random bytes: the most confident
// candidate is the stream at its first byte. One known miss is allowed:
// a sprite sheet in mode 1 whose frames repeat so often that, past its
// first tiles, the stream mostly writes out again what it wrote before,
// which the background foresees as well as the picture model does.
TEST(ScanTruthTest, EveryArtKindInEveryModeIsFoundAlone) {
  std::vector<std::string> missed;
  for (int a = 0; a < static_cast<int>(truth::Art::kArtCount); ++a)
    for (Mode mode : kAllModes) {
      const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), 120, 70 + static_cast<std::uint32_t>(a));
      const ByteVector stream = Encode(art, mode).stream;
      ByteVector rom = Noise(0x2000, 1);
      rom.insert(rom.end(), stream.begin(), stream.end());
      const ByteVector after = Noise(0x2000, 2);
      rom.insert(rom.end(), after.begin(), after.end());
      const std::vector<ScanCandidate> found = ScanAll(rom);
      if (found.empty() || found[0].start != 0x2000 || found[0].mode != mode)
        missed.push_back(std::string(truth::ArtName(static_cast<truth::Art>(a))) + " mode " +
                         std::to_string(ModeNumber(mode)));
    }
  EXPECT_LE(missed.size(), 1u) << ::testing::PrintToString(missed);
}

// A stream right after another is its own candidate, and the one before it
// ends before it.
TEST(ScanTruthTest, BackToBackStreamsAreNotSwallowed) {
  const ByteVector first = truth::Compress(truth::MakeArt(truth::Art::kFrames, 96, 5), Mode::kShortLZ,
                                           truth::Style::kGreedyNearest);
  const ByteVector second = Encode(truth::MakeArt(truth::Art::kFont, 128, 6), Mode::kLongLZ).stream;
  ByteVector rom = Noise(0x1000, 3);
  rom.insert(rom.end(), first.begin(), first.end());
  const auto secondAt = static_cast<std::int32_t>(rom.size());
  rom.insert(rom.end(), second.begin(), second.end());
  const ByteVector after = Noise(0x1000, 4);
  rom.insert(rom.end(), after.begin(), after.end());
  const std::vector<ScanCandidate> found = ScanAll(rom);
  const ScanCandidate* a = At(found, Mode::kShortLZ, 0x1000);
  const ScanCandidate* b = At(found, Mode::kLongLZ, secondAt);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(a->end, secondAt);
  EXPECT_GE(b->tiles, 128);
}

// A stream stored right after another of its mode, or after the padding
// that follows one: the first one's reading runs on into it (out of step
// with its tokens in modes 1 and 2, group for group in mode 3) and must not
// take its start. In mode 3 the two differ only by their fill rules.
TEST(ScanTruthTest, AStreamAfterOneOfItsModeKeepsItsFirstByte) {
  struct Part {
    truth::Art art;
    Mode mode;
    truth::Style style;
    int tiles;
  };
  struct Case {
    const char* name;
    Part first;
    int padding;  // FF bytes between the two
    Part second;
  };
  const Case cases[] = {
      {"mode 1 after mode 1", {truth::Art::kSprites, Mode::kShortLZ, truth::Style::kGreedyFarthest, 120}, 0,
       {truth::Art::kFont, Mode::kShortLZ, truth::Style::kOptimal, 140}},
      {"mode 2 after mode 2", {truth::Art::kPicture, Mode::kLongLZ, truth::Style::kShortCopies, 149}, 0,
       {truth::Art::kFrames, Mode::kLongLZ, truth::Style::kGreedyNearest, 110}},
      {"mode 3 of 00 after mode 3 of FF", {truth::Art::kFont, Mode::kMaskGroups, truth::Style::kFillOnes, 130}, 0,
       {truth::Art::kSprites, Mode::kMaskGroups, truth::Style::kFillZero, 120}},
      {"mode 1 after mode 1 and padding", {truth::Art::kFont, Mode::kShortLZ, truth::Style::kLazy, 100}, 37,
       {truth::Art::kSprites, Mode::kShortLZ, truth::Style::kGreedyNearest, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteVector first = truth::Compress(truth::MakeArt(c.first.art, c.first.tiles, 11), c.first.mode, c.first.style);
    const ByteVector second =
        truth::Compress(truth::MakeArt(c.second.art, c.second.tiles, 12), c.second.mode, c.second.style);
    ByteVector rom = Noise(0x1000, 5);
    rom.insert(rom.end(), first.begin(), first.end());
    rom.insert(rom.end(), static_cast<std::size_t>(c.padding), 0xFF);
    const auto secondAt = static_cast<std::int32_t>(rom.size());
    rom.insert(rom.end(), second.begin(), second.end());
    const ByteVector after = Noise(0x1000, 6);
    rom.insert(rom.end(), after.begin(), after.end());
    const std::vector<ScanCandidate> found = ScanAll(rom);
    const ScanCandidate* a = At(found, c.first.mode, 0x1000);
    const ScanCandidate* b = At(found, c.second.mode, secondAt);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    if (!a || !b) continue;
    EXPECT_LT(a->end, secondAt);
    EXPECT_GE(b->tiles, c.second.tiles - 8);
  }
}

// The scan of a font of `tiles` tiles with `hard` tiles of noise in its
// middle (a stretch its picture model prices badly, as a dithered patch
// looks to it), compressed in `mode` by `style` and stored at 0x1000 of
// noise, with `after` bytes of noise after it. The art from `seed`, the
// noise from the three seeds after it.
std::vector<ScanCandidate> ScanFontWithHardTiles(int tiles, int hard, Mode mode, truth::Style style, std::size_t after,
                                                 std::uint32_t seed) {
  ByteVector art = truth::MakeArt(truth::Art::kFont, tiles, seed);
  const ByteVector noise = Noise(static_cast<std::size_t>(hard) * kTileBytes, seed + 1);
  art.insert(art.begin() + tiles / 2 * kTileBytes, noise.begin(), noise.end());
  return ScanAll(AmidNoise(truth::Compress(art, mode, style), after, seed + 2, seed + 3));
}

// A mode 3 picture with a stretch of hard tiles in the middle is one
// candidate with all its tiles, not pieces begun anew where each reading
// gave up.
TEST(ScanTruthTest, HardTilesInsideAPictureDoNotCutIt) {
  for (truth::Style style : {truth::Style::kFillZero, truth::Style::kFillOnes}) {
    SCOPED_TRACE(truth::StyleName(style));
    const std::vector<ScanCandidate> found = ScanFontWithHardTiles(120, 40, Mode::kMaskGroups, style, 0x1000, 21);
    const ScanCandidate* c = At(found, Mode::kMaskGroups, 0x1000);
    ASSERT_NE(c, nullptr);
    // (The sheet's last glyph cells may be blank, which the bytes after
    // could continue as well.)
    EXPECT_GE(c->tiles, 158);
    EXPECT_LE(c->tiles, 160);
    for (const ScanCandidate& other : found)
      EXPECT_FALSE(other.mode == Mode::kMaskGroups && other.start > c->start && other.start <= c->end)
          << std::hex << other.start;
  }
}

// The same in the flag-bit modes, where a reading priced by the fitted
// model is given up once it falls kDropBits below its best: a long picture
// whose reading has shown thousands of bits crosses a stretch of hard
// tiles on its second look, and keeps every tile.
TEST(ScanTruthTest, HardTilesInsideALongFlagBitPictureDoNotEndIt) {
  for (Mode mode : {Mode::kShortLZ, Mode::kLongLZ})
    for (int hardTiles : {16, 32}) {
      SCOPED_TRACE(ModeNumber(mode));
      SCOPED_TRACE(hardTiles);
      const std::vector<ScanCandidate> found =
          ScanFontWithHardTiles(400, hardTiles, mode, truth::Style::kGreedyNearest, 0x2000, 31);
      const ScanCandidate* c = At(found, mode, 0x1000);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->tiles, 400 + hardTiles);
    }
}

// A picture that shows a run of its tiles again and again (an animation's
// frames) keeps all its tiles: a compressor that cannot reach back to the
// run writes it anew each time, and the background foresees those bytes
// as well as the stream foresees its tiles, so they must not end the
// reading as bytes it fails to explain.
TEST(ScanTruthTest, ARunOfTilesShownAgainStaysInItsPicture) {
  const struct {
    Mode mode;
    truth::Style style;
  } cases[] = {{Mode::kShortLZ, truth::Style::kShortCopies},
               {Mode::kShortLZ, truth::Style::kGreedyNearest},
               {Mode::kMaskGroups, truth::Style::kFillMostFrequent},
               {Mode::kMaskGroups, truth::Style::kFillZero}};
  constexpr int kRunTiles = 48, kTimes = 8;
  const ByteVector run = truth::MakeArt(truth::Art::kSprites, kRunTiles, 41);
  ByteVector art;
  for (int i = 0; i < kTimes; ++i) art.insert(art.end(), run.begin(), run.end());
  for (const auto& [mode, style] : cases) {
    SCOPED_TRACE(truth::StyleName(style));
    const std::vector<ScanCandidate> found = ScanAll(AmidNoise(truth::Compress(art, mode, style), 0x1000, 42, 43));
    const ScanCandidate* c = At(found, mode, 0x1000);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tiles, kRunTiles * kTimes);
  }
}

// A flag-bit picture followed by other data ends where it does: read on as
// tokens, palettes and the like make long copies of the picture's last
// tiles that lose only a few tenths of a bit a byte, and the length score,
// which makes up for that, must not carry the end into them. The pictures
// are our generator's, in the 32 KiB of their ROM around them (a bank
// before and the bank they are in, as the scan of the whole ROM sees them
// there).
TEST(ScanTruthTest, AFlagBitPictureDoesNotRunOnIntoTheDataAfterIt) {
  const struct {
    std::uint32_t seed;
    std::int32_t start;
  } cases[] = {{1, 0x1E8000}, {2, 0x0E0700}, {3, 0x178000}};
  for (const auto& [seed, start] : cases) {
    SCOPED_TRACE(seed);
    const truth::Rom rom = TruthRom(4 << 20, 120, seed);
    const auto stream = std::find_if(rom.streams.begin(), rom.streams.end(),
                                     [start = start](const truth::Stream& s) { return s.start == start; });
    ASSERT_NE(stream, rom.streams.end());
    ASSERT_EQ(stream->mode, Mode::kShortLZ);
    const std::int32_t from = start / 0x4000 * 0x4000 - 0x4000;
    const ByteVector slice(rom.bytes.begin() + from, rom.bytes.begin() + from + 0x8000);
    const std::vector<ScanCandidate> found = ScanAll(slice);
    const ScanCandidate* c = At(found, Mode::kShortLZ, start - from);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tiles, stream->tiles) << rom.KindAt(stream->end + 1) << " after it";
  }
}

// A mode 3 picture on white paper that begins with blank tiles, stored at
// an aligned address after FF padding: its blank tiles read like more
// padding, yet it is found from its first byte with all its tiles.
TEST(ScanTruthTest, LeadingBlankTilesBelongToTheirPicture) {
  for (int blank : {1, 2, 4}) {
    ByteVector art = truth::MakeArt(truth::Art::kFont, 80, 8);
    if (std::count(art.begin(), art.end(), 0x00) > std::count(art.begin(), art.end(), 0xFF))
      for (std::uint8_t& b : art) b = static_cast<std::uint8_t>(~b);  // white paper
    art.insert(art.begin(), static_cast<std::size_t>(16 * blank), 0xFF);
    const ByteVector stream = Encode(art, Mode::kMaskGroups).stream;
    ByteVector rom = Noise(0xF00, 9);
    rom.insert(rom.end(), 0x100, 0xFF);
    rom.insert(rom.end(), stream.begin(), stream.end());
    const ByteVector after = Noise(0x1000, 10);
    rom.insert(rom.end(), after.begin(), after.end());
    const std::vector<ScanCandidate> found = ScanAll(rom);
    const ScanCandidate* c = At(found, Mode::kMaskGroups, 0x1000);
    ASSERT_NE(c, nullptr) << blank << " blank tiles";
    EXPECT_EQ(c->tiles, 80 + blank) << blank << " blank tiles";
  }
}

int TrailingBlankTiles(const ByteVector& tiles) {
  int blank = 0;
  for (std::size_t t = tiles.size(); t >= kTileBytes; t -= kTileBytes, ++blank) {
    const auto tile = tiles.begin() + static_cast<std::ptrdiff_t>(t - kTileBytes);
    if (std::count(tile, tile + kTileBytes, *tile) != kTileBytes) break;
  }
  return blank;
}

// `tiles` without the blank tiles they end with, on paper of shade 3 (FF
// bytes) or shade 0 (00 bytes), whichever their bytes hold more of when
// `shade3` is not given, else inverted to it.
ByteVector PictureOnPaper(ByteVector tiles, std::optional<bool> shade3 = std::nullopt) {
  const bool dark = std::count(tiles.begin(), tiles.end(), 0xFF) > std::count(tiles.begin(), tiles.end(), 0x00);
  if (shade3 && *shade3 != dark)
    for (std::uint8_t& b : tiles) b = static_cast<std::uint8_t>(~b);
  tiles.resize(tiles.size() - static_cast<std::size_t>(TrailingBlankTiles(tiles)) * kTileBytes);
  return tiles;
}

// The mode 3 candidate the scan lists at 0x1000 of a ROM of noise, `stream`,
// `after` and noise again (the noise from `seed` and `seed` + 1), if any.
std::optional<ScanCandidate> MaskGroupsFoundAmidNoise(const ByteVector& stream, const ByteVector& after,
                                                       std::uint32_t seed) {
  ByteVector rom = Noise(0x1000, seed);
  rom.insert(rom.end(), stream.begin(), stream.end());
  rom.insert(rom.end(), after.begin(), after.end());
  const ByteVector noise = Noise(0x1000, seed + 1);
  rom.insert(rom.end(), noise.begin(), noise.end());
  const std::vector<ScanCandidate> found = ScanAll(rom);
  const ScanCandidate* c = At(found, Mode::kMaskGroups, 0x1000);
  return c ? std::optional<ScanCandidate>(*c) : std::nullopt;
}

// A mode 3 picture whose first tiles the picture model prices badly (a busy
// texture, or blank rows before the drawing) keeps them, wherever it lies:
// at a bank's start, at an odd address amid data, after a few bytes of
// padding up to an aligned address. Its own tiles and fill rule say the
// groups before the drawing are its own.
TEST(ScanTruthTest, FirstTilesThePictureModelDislikesStayInTheirPicture) {
  // Rows of one plane held, the other plane noise: what a wood or stone
  // texture looks like to a model fitted on drawn art.
  const auto texture = [](int tiles, std::uint32_t seed) {
    std::mt19937 rng(seed);
    ByteVector bytes;
    for (int t = 0; t < tiles * 8; ++t) {
      bytes.push_back(static_cast<std::uint8_t>(rng() & 0x77));
      bytes.push_back(0x77);
    }
    return bytes;
  };
  struct Case {
    const char* name;
    int busy, blank;       // tiles before the drawing
    std::size_t before;    // bytes of noise before the stream
    std::size_t padding;   // FF bytes after the noise
  };
  for (const Case& k : {Case{"busy tiles at a bank start", 5, 0, 0x4000, 0},
                        Case{"blank tiles at an odd address", 0, 3, 0x1235, 0},
                        Case{"busy tiles after short padding", 4, 1, 0x1000 - 7, 7}}) {
    ByteVector art = texture(k.busy, 11);
    art.insert(art.end(), static_cast<std::size_t>(16 * k.blank), 0x00);
    const ByteVector drawn = truth::MakeArt(truth::Art::kFont, 64, 12);
    art.insert(art.end(), drawn.begin(), drawn.end());
    const ByteVector stream = Encode(art, Mode::kMaskGroups).stream;
    ByteVector rom = Noise(k.before, 13);
    rom.insert(rom.end(), k.padding, 0xFF);
    const auto start = static_cast<std::int32_t>(rom.size());
    rom.insert(rom.end(), stream.begin(), stream.end());
    const ByteVector after = Noise(0x1000, 14);
    rom.insert(rom.end(), after.begin(), after.end());
    const std::vector<ScanCandidate> found = ScanAll(rom);
    const ScanCandidate* c = At(found, Mode::kMaskGroups, start);
    ASSERT_NE(c, nullptr) << k.name;
    // (Blank tiles at the picture's end read like the noise after it.)
    EXPECT_LE(c->tiles, 64 + k.busy + k.blank) << k.name;
    EXPECT_GE(c->tiles, 64 + k.busy + k.blank - TrailingBlankTiles(drawn)) << k.name;
  }
}

// A picture on paper of shade 0 by a compressor that fills with FF stores
// its blank tiles as raw groups of zeros, which read like padding: where an
// aligned address falls at one of them, the groups before it still chain
// into it and show a picture, and the start moves back over them, though
// the aligned address after "padding" costs less to say.
TEST(ScanTruthTest, BlankTilesStoredRawBeforeAnAlignedAddressAreNoPadding) {
  for (int drawnBefore : {1, 2, 3, 4}) {
    SCOPED_TRACE(std::to_string(drawnBefore) + " tiles before the blank ones");
    const ByteVector font = PictureOnPaper(truth::MakeArt(truth::Art::kPicture, 80, 61), false);
    ByteVector art(font.begin(), font.begin() + drawnBefore * kTileBytes);
    art.insert(art.end(), 4 * kTileBytes, 0x00);
    art.insert(art.end(), font.begin() + drawnBefore * kTileBytes, font.end());
    const ByteVector stream = truth::Compress(art, Mode::kMaskGroups, truth::Style::kFillOnes);
    // The stream placed so that its third blank tile begins at 0x2000.
    std::int32_t third = 0;
    for (int g = 0; g < drawnBefore + 2; ++g) third += scan::GroupLengthAt(stream.data(), static_cast<std::int32_t>(stream.size()), third);
    ASSERT_TRUE(std::all_of(stream.begin() + third - 4, stream.begin() + third, [](std::uint8_t b) { return b == 0; }));
    const std::int32_t start = 0x2000 - third;
    ByteVector rom = Noise(static_cast<std::size_t>(start), 62);
    rom.insert(rom.end(), stream.begin(), stream.end());
    const ByteVector after = Noise(0x1000, 63);
    rom.insert(rom.end(), after.begin(), after.end());
    // Padding elsewhere, as ROMs have: zeros are ordinary bytes.
    rom.insert(rom.end(), 0x4000, 0x00);
    const auto size = static_cast<std::int32_t>(rom.size());
    const auto tiles = static_cast<std::int32_t>(art.size() / kTileBytes);
    // The candidate as a reading from the aligned address leaves it.
    std::vector<ScanCandidate> candidates{
        {Mode::kMaskGroups, 0x2000, tiles - drawnBefore - 2, start + static_cast<std::int32_t>(stream.size()) - 1, 500, 0}};
    scan::MoveGroupStartsBack(rom.data(), size, scan::Background(rom.data(), size), candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].start, start);
    EXPECT_EQ(candidates[0].tiles, tiles);
  }
}

// A game reads a stream through its bank's window, so a stream ends in the
// bank it begins in: a mode 3 picture that fills its bank up to the last
// byte, followed by one of the same fill rule at the next bank's first
// byte, ends there, and the next one keeps its start.
TEST(ScanTruthTest, AMaskGroupPictureEndsWithItsBank) {
  const ByteVector first = truth::Compress(PictureOnPaper(truth::MakeArt(truth::Art::kPicture, 200, 71), false),
                                           Mode::kMaskGroups, truth::Style::kFillZero);
  const ByteVector second = truth::Compress(PictureOnPaper(truth::MakeArt(truth::Art::kSprites, 60, 72), false),
                                            Mode::kMaskGroups, truth::Style::kFillZero);
  constexpr std::int32_t kBank = 0x8000;
  const auto firstAt = static_cast<std::int32_t>(kBank - first.size());
  ByteVector rom = Noise(static_cast<std::size_t>(firstAt), 73);
  rom.insert(rom.end(), first.begin(), first.end());
  rom.insert(rom.end(), second.begin(), second.end());
  const ByteVector after = Noise(0x1000, 74);
  rom.insert(rom.end(), after.begin(), after.end());
  const std::vector<ScanCandidate> found = ScanAll(rom);
  const ScanCandidate* a = At(found, Mode::kMaskGroups, firstAt);
  const ScanCandidate* b = At(found, Mode::kMaskGroups, kBank);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->end, kBank - 1);
  EXPECT_EQ(b->tiles, 60);
}

// FF padding after a mode 3 stream reads as FF FF FF groups, solid tiles
// of shade 3 that the picture model likes: a picture on paper of shade 0
// still ends at its last tile, whatever its fill rule, however long the
// padding.
TEST(ScanTruthTest, FFPaddingAfterAMaskGroupStreamIsNotMoreOfIt) {
  for (truth::Art art : {truth::Art::kFont, truth::Art::kSprites}) {
    for (truth::Style style : {truth::Style::kFillMostFrequent, truth::Style::kFillFirstByte, truth::Style::kFillOnes}) {
      for (std::size_t padding : {std::size_t{40}, std::size_t{0x1800}}) {
        SCOPED_TRACE(std::string(truth::ArtName(art)) + ", " + truth::StyleName(style) + ", " + std::to_string(padding) +
                     " bytes of padding");
        const ByteVector tiles = PictureOnPaper(truth::MakeArt(art, 96, 31), false);
        const std::optional<ScanCandidate> c = MaskGroupsFoundAmidNoise(
            truth::Compress(tiles, Mode::kMaskGroups, style), ByteVector(padding, 0xFF), 32);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->tiles * kTileBytes, static_cast<std::int32_t>(tiles.size()));
      }
    }
  }
}

// Past the end of a mode 3 stream whose compressor never writes raw groups
// (its fill is a byte of each tile), data that begins 00 00 reads as a raw
// group: here of a tile half drawn and half noise, which the picture model
// neither likes nor rules out. It breaks every rule the stream could
// follow, and the stream still ends at its own last tile.
TEST(ScanTruthTest, ARawGroupNoRuleWritesEndsTheStream) {
  ByteVector raw = {0x00, 0x00};  // the masks of a raw group
  const ByteVector drawn = truth::MakeArt(truth::Art::kFont, 8, 62), noise = Noise(kTileBytes / 2, 62);
  raw.insert(raw.end(), drawn.begin(), drawn.begin() + kTileBytes / 2);
  raw.insert(raw.end(), noise.begin(), noise.end());
  for (truth::Style style : {truth::Style::kFillFirstByte, truth::Style::kFillLastByte}) {
    SCOPED_TRACE(truth::StyleName(style));
    const ByteVector tiles = PictureOnPaper(truth::MakeArt(truth::Art::kFont, 40, 61));
    const std::optional<ScanCandidate> c =
        MaskGroupsFoundAmidNoise(truth::Compress(tiles, Mode::kMaskGroups, style), raw, 63);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->tiles * kTileBytes, static_cast<std::int32_t>(tiles.size()));
  }
}

// Two pieces of one mode 3 picture join again where the group between them
// only reads like padding (or the address after it like a start after
// padding): the blank tiles of a picture on paper of shade 0 stored as raw
// groups of zeros (by a compressor that fills with FF), those of one on
// paper of shade 3 as FF FF FF groups, a tile whose last literals are FF.
// Two pictures with padding between them that is not their paper stay two,
// though its bytes chain from the one into the other.
TEST(ScanTruthTest, GroupsThatReadLikePaddingJoinTheirPieces) {
  ByteVector ffEnd(kTileBytes, 0x00);
  std::fill(ffEnd.end() - 6, ffEnd.end(), 0xFF);
  struct Case {
    const char* name;
    bool shade3Paper;  // else paper of shade 0
    truth::Style style;
    ByteVector between;    // tiles of the first picture after the first piece
    std::uint8_t padding;  // else the byte of the padding between two pictures
    std::size_t padded;    // its bytes (whole groups)
  };
  const Case cases[] = {
      {"blank tiles, paper of shade 0", false, truth::Style::kFillOnes, ByteVector(6 * kTileBytes, 0x00), 0, 0},
      {"blank tiles, paper of shade 3", true, truth::Style::kFillMostFrequent, ByteVector(6 * kTileBytes, 0xFF), 0, 0},
      {"a tile whose last literals are FF", false, truth::Style::kFillMostFrequent, ffEnd, 0, 0},
      {"paper of shade 0, FF padding", false, truth::Style::kFillOnes, {}, 0xFF, 30},
      {"paper of shade 3, 00 padding", true, truth::Style::kFillMostFrequent, {}, 0x00, 36}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ByteVector first = truth::MakeArt(truth::Art::kFont, 60, 51), second = truth::MakeArt(truth::Art::kFont, 60, 52);
    for (ByteVector* art : {&first, &second}) *art = PictureOnPaper(*art, k.shade3Paper);
    ByteVector a = first;
    a.insert(a.end(), k.between.begin(), k.between.end());
    const ByteVector streamA = truth::Compress(a, Mode::kMaskGroups, k.style);
    const ByteVector streamB = truth::Compress(second, Mode::kMaskGroups, k.style);
    // The second picture at an aligned address, where games put graphics.
    const std::size_t aStart = 0x1000 + (16 - (streamA.size() + k.padded) % 16) % 16;
    ByteVector rom = Noise(aStart, 53);
    rom.insert(rom.end(), streamA.begin(), streamA.end());
    rom.insert(rom.end(), k.padded, k.padding);
    const auto b = static_cast<std::int32_t>(rom.size());
    rom.insert(rom.end(), streamB.begin(), streamB.end());
    const ByteVector after = Noise(0x1000, 54);
    rom.insert(rom.end(), after.begin(), after.end());
    const auto size = static_cast<std::int32_t>(rom.size());
    // The pieces as the segmentation leaves them: the first up to the
    // groups between, the second from their end.
    const auto firstTiles = static_cast<std::int32_t>(first.size() / kTileBytes);
    auto end = static_cast<std::int32_t>(aStart);
    for (std::int32_t g = 0; g < firstTiles; ++g) end += scan::GroupLengthAt(rom.data(), size, end);
    std::vector<ScanCandidate> pieces{{Mode::kMaskGroups, static_cast<std::int32_t>(aStart), firstTiles, end - 1, 500, 0},
                                      {Mode::kMaskGroups, b, static_cast<std::int32_t>(second.size() / kTileBytes),
                                       b + static_cast<std::int32_t>(streamB.size()) - 1, 500, 0}};
    scan::JoinGroupPieces(rom.data(), size, pieces);
    EXPECT_EQ(pieces.size(), k.padded == 0 ? 1u : 2u);
    if (k.padded == 0) {
      EXPECT_EQ(pieces[0].tiles * kTileBytes, static_cast<std::int32_t>(a.size() + second.size()));
    }
  }
}

// Uncompressed tiles, read as mode 3 raw groups or as flag-bit literals,
// draw tiles of their rows shifted and mixed, which the picture model still
// prefers to the ROM's ordinary bytes: on a ROM full of them, next to none
// is listed as a stream.
TEST(ScanTruthTest, UncompressedTilesAreNoStream) {
  const truth::Rom rom = TruthRom(1 << 19, 16, 78);
  const truth::ScanFigures f = truth::MeasureScan(rom);
  const auto tiles = f.falseByKind.find("tiles");
  EXPECT_LE(tiles == f.falseByKind.end() ? 0 : tiles->second, 1) << f.Summary();
  EXPECT_GE(f.exactInTop * 10, f.streams * 9) << f.Summary();
}

// The same picture stored many times (further apart than the background's
// matches reach) is found whole each time: its copies do not make its bytes
// ordinary to the ROM, and the padding after each is not read as more of it.
TEST(ScanTruthTest, EveryCopyOfAPictureStoredManyTimesIsFoundWhole) {
  const ByteVector stream = Encode(truth::MakeArt(truth::Art::kPicture, 128, 15), Mode::kLongLZ).stream;
  struct Case {
    const char* name;
    int copies;
    std::int32_t every;
    bool padding;  // FF between the copies, else noise
  };
  for (const Case& k : {Case{"ten copies among padding", 10, 0x4000, true},
                        Case{"forty copies among noise", 40, 0x2400, false}}) {
    ByteVector rom = k.padding ? ByteVector(static_cast<std::size_t>(k.copies + 1) * k.every, 0xFF)
                               : Noise(static_cast<std::size_t>(k.copies + 1) * k.every, 16);
    for (int i = 0; i < k.copies; ++i)
      std::copy(stream.begin(), stream.end(), rom.begin() + static_cast<std::ptrdiff_t>((i + 1) * k.every));
    const std::vector<ScanCandidate> found = ScanAll(rom);
    int whole = 0;
    for (int i = 0; i < k.copies; ++i) {
      const ScanCandidate* c = At(found, Mode::kLongLZ, (i + 1) * k.every);
      ASSERT_NE(c, nullptr) << k.name << ": copy " << i;
      EXPECT_GE(c->tiles, 128) << k.name << ": copy " << i;
      whole += c->tiles == 128;
    }
    // Noise after a copy may read as a few more tiles; padding never does.
    EXPECT_GE(whole, k.padding ? k.copies : k.copies * 3 / 4) << k.name;
  }
}

// The figures the benchmark reports, on a ROM whose seed no constant was
// tuned on, kept above a floor: a guard against losing them.
TEST(ScanTruthTest, FindsMostStreamsOfAnUnseenRom) {
  const truth::Rom rom = TruthRom(1 << 20, 32, 77);
  const truth::ScanFigures f = truth::MeasureScan(rom);
  EXPECT_GE(f.exactInTop * 10, f.streams * 6) << f.Summary();
  EXPECT_LE(f.falseInTop, f.streams) << f.Summary();
}

// What insert relies on: the end of a candidate is the exact end of its
// tiles' data.
TEST(ScanTruthTest, EndsAreTheExactEndsOfTheirTiles) {
  const truth::Rom rom = TruthRom(1 << 18, 10, 78);
  auto workspace = std::make_unique<Workspace>();
  std::copy(rom.bytes.begin(), rom.bytes.end(), workspace->RomArea());
  for (const ScanCandidate& c : ScanAll(rom.bytes))
    ASSERT_EQ(ExactStreamEnd(*workspace, c.mode, c.start, c.tiles * kTileBytes), c.end);
}

}  // namespace
}  // namespace unpacking

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
