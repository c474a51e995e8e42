// The core's rules, tested directly: no widget, no file, no Qt. This
// program links the engine and the core alone, so that it also shows they
// need nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/candidates.h"
#include "core/file_names.h"
#include "core/insert_flow.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/png_check.h"
#include "core/session.h"
#include "core/tile_import.h"
#include "core/tile_pixels.h"
#include "engine/encode.h"
#include "tests/session_support.h"

namespace unpacking {
namespace {

using testing::RandomRom;
ByteVector Random(std::size_t count, std::uint32_t seed) { return RandomRom(count, seed); }

// A session over `size` random bytes, a pass run.
std::unique_ptr<Session> Opened(std::size_t size) { return testing::OpenedSession(Random(size, 1)); }

// The address rules of the buttons, the typed address and the gestures.
TEST(SessionRulesTest, AddressesStayInsideTheRom) {
  const struct {
    const char* what;
    std::size_t romSize;
    std::int32_t from;
    void (*act)(Session&);
    std::int32_t to;
  } cases[] = {
      {"+ below the last address", 0x1000, 0x10, [](Session& s) { s.StepUp1(); }, 0x11},
      {"+ at the last address", 0x1000, 0xFFF, [](Session& s) { s.StepUp1(); }, 0xFFF},
      {"- at 0", 0x1000, 0, [](Session& s) { s.StepDown1(); }, 0},
      {"++ stops at the last address", 0x1000, 0xF80, [](Session& s) { s.StepUp256(); }, 0xFFF},
      {"++ on an empty ROM", 0, 0, [](Session& s) { s.StepUp256(); }, 0},
      {"-- stops at 0", 0x1000, 0x80, [](Session& s) { s.StepDown256(); }, 0},
      {"a drag adds the cube", 0x100000, 0x100, [](Session& s) { s.DragBy(2); }, 0x108},
      {"a drag up subtracts it", 0x100000, 0x100, [](Session& s) { s.DragBy(-3); }, 0x100 - 27},
      {"a drag past the end", 0x1000, 0x100, [](Session& s) { s.DragBy(100); }, 0xFFF},
      {"a drag before 0", 0x1000, 0x100, [](Session& s) { s.DragBy(-100); }, 0},
      {"the wheel's first notch moves nothing", 0x1000, 0x10, [](Session& s) { s.WheelNotch(1); }, 0x10},
      {"then 1, 2, 3 ...", 0x1000, 0x10,
       [](Session& s) {
         for (int i = 0; i < 4; ++i) s.WheelNotch(1);
       },
       0x10 + 0 + 1 + 2 + 3},
      {"away from the user, -1, -2 ...", 0x1000, 0x10,
       [](Session& s) {
         for (int i = 0; i < 3; ++i) s.WheelNotch(-1);
       },
       0x10 - 0 - 1 - 2},
  };
  for (const auto& c : cases) {
    auto s = std::make_unique<Session>();
    ASSERT_TRUE(s->OpenBytes("rom", Random(c.romSize, 2)).ok());
    ASSERT_TRUE(s->Pass().ok());
    s->SetAddressBounded(c.from);
    c.act(*s);
    EXPECT_EQ(s->address(), c.to) << c.what;
  }
  // A typed address outside the ROM changes nothing.
  auto s = Opened(0x1000);
  EXPECT_TRUE(s->SetAddress(0xFFF));
  EXPECT_FALSE(s->SetAddress(0x1000));
  EXPECT_FALSE(s->SetAddress(-1));
  EXPECT_EQ(s->address(), 0xFFF);
}

TEST(SessionRulesTest, ModesCycleAndTheMarkSavesItsTiles) {
  auto s = Opened(0x4000);
  std::vector<int> modes;
  for (int i = 0; i < 4; ++i) {
    modes.push_back(ModeNumber(s->mode()));
    s->NextMode();
  }
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 1}));

  // Without a mark: the whole pass is saved, and a picture of the pass.
  for (Mode mode : kAllModes) {
    s->SetMode(mode);
    ASSERT_TRUE(s->Pass().ok());
    EXPECT_EQ(s->SavedBytes().size(), static_cast<std::size_t>(PassBytes(mode))) << ModeNumber(mode);
    EXPECT_TRUE(s->MarkedBytes().empty());
    EXPECT_EQ(s->PictureTileCount(), PassTiles(mode));
  }
  // With one: tiles 0..mark, and the label names where their data ends.
  s->MarkTo(9);
  ASSERT_TRUE(s->Pass().ok());
  const ByteVector saved = s->SavedBytes();
  EXPECT_EQ(saved.size(), 160u);
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), s->Output()));
  EXPECT_EQ(s->PictureTileCount(), 10);
  EXPECT_EQ(s->PictureGrid().cols, 10);
  EXPECT_NE(s->Label().find('-'), std::string::npos) << s->Label();
  s->MarkedSaved();
  EXPECT_EQ(s->MarkTile(), -1);
  // A mark past the pass has no picture.
  s->MarkTo(PassTiles(s->mode()) + 5);
  EXPECT_EQ(s->PictureTileCount(), 0);
}

// A ROM that is too large for the ROM area is refused and nothing changes.
TEST(SessionRulesTest, ATooLargeRomChangesNothing) {
  auto s = Opened(0x100);
  EXPECT_EQ(s->OpenBytes("huge", ByteVector(kRomAreaSize + 1)).failure, Failure::kRomTooLarge);
  EXPECT_EQ(s->RomName(), "game.gbc");
  EXPECT_EQ(s->RomSize(), 0x100);
}

// The picture at an address in a ROM of random filler.
struct PictureRom {
  std::unique_ptr<Rom> rom = std::make_unique<Rom>();
  ByteVector tiles;
  static constexpr std::int32_t kAddress = 0x2000;
};

PictureRom MakePictureRom(Mode mode, int tiles) {
  PictureRom p;
  // Rings around two centres, 8 tiles a row: a picture the scanner reads as
  // one (2bpp, the high bit's byte first).
  for (int t = 0; t < tiles; ++t)
    for (int row = 0; row < 8; ++row) {
      std::uint8_t high = 0, low = 0;
      for (int col = 0; col < 8; ++col) {
        const int x = (t % 8) * 8 + col, y = (t / 8) * 8 + row;
        const int a = (x - 20) * (x - 20) + (y - 24) * (y - 24), b = (x - 50) * (x - 50) + (y - 40) * (y - 40);
        const int v = (std::min(a, b) / 90) % 4;
        high = static_cast<std::uint8_t>(high << 1 | (v >> 1));
        low = static_cast<std::uint8_t>(low << 1 | (v & 1));
      }
      p.tiles.push_back(high);
      p.tiles.push_back(low);
    }
  ByteVector bytes = Random(0x8000, 3);
  const ByteVector stream = Encode(p.tiles, mode).stream;
  std::copy(stream.begin(), stream.end(), bytes.begin() + PictureRom::kAddress);
  p.rom->Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return p;
}

// What the insert flow takes, refuses and carries, in every mode.
TEST(InsertFlowRulesTest, OldPicturesRestIsCarriedAndNothingIsLostSilently) {
  for (Mode mode : kAllModes) {
    const PictureRom p = MakePictureRom(mode, 64);
    // Sixteen new tiles: the old picture's first, the first of them blank.
    ByteVector first(p.tiles.begin(), p.tiles.begin() + 16 * 16);
    std::fill_n(first.begin(), kTileBytes, 0);
    // The scanner reads the whole picture at its address.
    ASSERT_GE(ProbeStart(p.rom->bytes(), p.rom->size, mode, PictureRom::kAddress).tiles, 64) << ModeNumber(mode);
    const struct {
      const char* what;
      std::int32_t oldTiles;
      bool allowChanges;
      bool ok;
    } cases[] = {
        // 16 new tiles over the old picture's 64: tiles 16..63 carried.
        {"old picture's size given", 64, false, true},
        // Over 16 old tiles: the 48 after them would change.
        {"old picture taken as 16 tiles", 16, false, false},
        {"the same, with leave", 16, true, true},
    };
    for (const auto& c : cases) {
      InsertRequest request{mode, PictureRom::kAddress, first, c.oldTiles, PatchFormat::kBps};
      request.allowTileChanges = c.allowChanges;
      const InsertOutcome outcome = InsertTiles(*p.rom, request);
      EXPECT_EQ(outcome.ok(), c.ok) << ModeNumber(mode) << " " << c.what << ": " << Message(outcome);
      if (!c.ok) {
        ASSERT_TRUE(outcome.refusal.has_value());
        const auto* changed = std::get_if<refused::TilesAfterWouldChange>(&*outcome.refusal);
        ASSERT_NE(changed, nullptr) << Message(outcome);
        EXPECT_EQ(changed->first, 16);
        EXPECT_TRUE(outcome.plan.rom.empty() && outcome.patch.empty());
        continue;
      }
      if (c.oldTiles == 64) {
        ByteVector expected = p.tiles;
        std::fill_n(expected.begin(), kTileBytes, 0);
        EXPECT_EQ(outcome.plan.tiles, expected) << "the whole picture, but for the new tiles";
        EXPECT_TRUE(outcome.changedTiles.empty());
      } else {
        EXPECT_EQ(outcome.changedTiles.first, 16);
      }
      // The patch gives the new ROM back from the old one.
      const ByteVector old(p.rom->bytes(), p.rom->bytes() + p.rom->size);
      const ApplyResult applied = ApplyPatch(old, outcome.patch);
      ASSERT_TRUE(applied.ok());
      EXPECT_EQ(applied.target, outcome.plan.rom);
    }
    // More new tiles than the scanner reads, with no size given.
    const ByteVector many(200 * 16, 0x5A);
    const InsertOutcome tooMany = InsertTiles(*p.rom, {mode, PictureRom::kAddress, many, 0, {}});
    ASSERT_TRUE(tooMany.refusal.has_value()) << ModeNumber(mode);
    EXPECT_TRUE(std::holds_alternative<refused::MoreTilesThanFound>(*tooMany.refusal));
  }
}

TEST(CandidateRulesTest, TheGalleryShowsWhatTheFilterAsks) {
  const auto c = [](int mode, std::int32_t start, double confidence) {
    ScanCandidate s;
    s.mode = *ModeFromNumber(mode);
    s.start = start;
    s.tiles = 10;
    s.end = start + 100;
    s.confidence = confidence;
    return s;
  };
  const std::vector<ScanCandidate> best = {c(2, 0x300, 0.9), c(1, 0x100, 0.8), c(3, 0x100, 0.6), c(1, 0x200, 0.3)};
  const auto starts = [](const std::vector<ScanCandidate>& list) {
    std::vector<std::pair<int, std::int32_t>> out;
    for (const auto& s : list) out.emplace_back(ModeNumber(s.mode), s.start);
    return out;
  };
  using Starts = std::vector<std::pair<int, std::int32_t>>;
  const struct {
    CandidateFilter filter;
    Starts shown;
  } cases[] = {
      {{0, false, CandidateOrder::kBestFirst}, {{2, 0x300}, {1, 0x100}, {3, 0x100}}},
      {{0, true, CandidateOrder::kBestFirst}, {{2, 0x300}, {1, 0x100}, {3, 0x100}, {1, 0x200}}},
      {{0, true, CandidateOrder::kByAddress}, {{1, 0x100}, {3, 0x100}, {1, 0x200}, {2, 0x300}}},
      {{1, true, CandidateOrder::kBestFirst}, {{1, 0x100}, {1, 0x200}}},
      {{3, false, CandidateOrder::kByAddress}, {{3, 0x100}}},
  };
  for (const auto& k : cases) EXPECT_EQ(starts(ShownCandidates(best, k.filter)), k.shown);

  // F3 steps through those the scanner stands by, in the session's mode.
  Session s;
  ASSERT_TRUE(s.OpenBytes("rom", ByteVector(0x1000)).ok());
  ASSERT_TRUE(s.Pass().ok());
  EXPECT_EQ(s.NearestConfident(best, true), std::optional<std::int32_t>(0x100));
  ASSERT_TRUE(s.SetAddress(0x100));
  EXPECT_EQ(s.NearestConfident(best, true), std::nullopt) << "0x200 is below 0.5";
  s.GoTo(best[0]);
  EXPECT_EQ(ModeNumber(s.mode()), 2);
  EXPECT_EQ(s.address(), 0x300);
  EXPECT_EQ(s.MarkTile(), 9);
}

TEST(CandidateRulesTest, NamesOfFilesAndDownloads) {
  ScanCandidate c;
  c.mode = Mode::kLongLZ;
  c.start = 0x1A2F0;
  c.tiles = 256;
  EXPECT_EQ(CandidateFileName(c), "h01A2F0-m2-256.png");
  EXPECT_TRUE(ExtractMayWrite("h01A2F0-m2-256.png"));
  EXPECT_TRUE(ExtractMayWrite("index.json"));
  EXPECT_FALSE(ExtractMayWrite("game.gbc"));
  EXPECT_FALSE(ExtractMayWrite("h01A2F0-m4-256.png"));
  for (const char* mine : {"index.html", "h0001A2F0-m3-1.png", "hFFFFFF-m1-1024.png"}) EXPECT_TRUE(ExtractMayWrite(mine)) << mine;
  for (const char* theirs : {"h1A2F0-m2-256.png", "h01a2f0-m2-256.png", "h01A2F0-m2-.png", "h01A2F0-m2-256.png.bak",
                             "h01A2F0-m2-256.PNG", "h01A2F0-m22-256.png", "h01A2F0_m2-256.png", "", "h", "index.htm"})
    EXPECT_FALSE(ExtractMayWrite(theirs)) << theirs;
  const struct {
    std::string rom, stem;
  } stems[] = {
      {"game.gbc", "game"},
      {"/a/b/game.v1.gbc", "game.v1"},
      {".gbc", ".gbc"},
      {"", "rom"},
      {std::string(300, 'x') + ".gbc", std::string(kNameStemBytes, 'x')},
      // 40 two-byte letters: cut between letters, never inside one.
      {[] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += "я";
         return s + ".gbc";
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 32; ++i) s += "я";
         return s;
       }()},
  };
  for (const auto& k : stems) EXPECT_EQ(NameStem(k.rom), k.stem) << k.rom;
  EXPECT_EQ(TileBytesFileName("game.gbc", 0x10000, Mode::kLongLZ, false), "game-h010000-m2.gbc");
  EXPECT_EQ(TileBytesFileName("game.gbc", 0x10000, Mode::kLongLZ, true), "game-h010000.gbc");
  EXPECT_EQ(NewRomFileName("game.gbc"), "game-new.gbc");
  EXPECT_EQ(PatchFileName("game.gbc", PatchFormat::kIps), "game.ips");
}

// Tiles from pixels: our greys as they are, other colours by brightness or
// by a palette, and every refusal with where it happened.
TEST(TileImportRulesTest, PixelsToTiles) {
  const auto grey = [](std::uint8_t v) { return Pixel64FromRgba8(v, v, v, 0xFF); };
  const auto picture = [](int w, int h, Pixel64 fill) {
    return PixelPicture{w, h, std::vector<Pixel64>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)};
  };
  using Kind = ImportFailure::Kind;
  // One tile of a single colour: what value it gets.
  const struct {
    const char* what;
    Pixel64 colour;
    std::optional<ImportPalette> palette;
    Kind failure;
    int value;  // of every pixel, when taken
  } cases[] = {
      {"black", grey(0), {}, Kind::kNone, 0},
      {"white", grey(255), {}, Kind::kNone, 3},
      {"a dark colour alone", Pixel64FromRgba8(20, 0, 0, 0xFF), {}, Kind::kNone, 0},
      {"a palette's third colour", Pixel64FromRgba8(0x8B, 0xAC, 0x0F, 0xFF),
       ImportPalette{0x0F380F, 0x306230, 0x8BAC0F, 0x9BBC0F}, Kind::kNone, 2},
      {"a colour the palette lacks", Pixel64FromRgba8(1, 2, 3, 0xFF),
       ImportPalette{0x0F380F, 0x306230, 0x8BAC0F, 0x9BBC0F}, Kind::kNotInPalette, 0},
      {"nothing but an empty cell", Pixel64FromRgba8(0, 0, 0, 0), {}, Kind::kNoTiles, 0},
  };
  for (const auto& c : cases) {
    const ImportResult r = ImportTiles(picture(8, 8, c.colour), 1, c.palette);
    EXPECT_EQ(r.failure.kind, c.failure) << c.what << ": " << Message(r.failure);
    if (c.failure != Kind::kNone) continue;
    ASSERT_EQ(r.bytes.size(), 16u) << c.what;
    const std::uint8_t high = (c.value & 2) ? 0xFF : 0x00, low = (c.value & 1) ? 0xFF : 0x00;
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(r.bytes[2 * row], high) << c.what;
      EXPECT_EQ(r.bytes[2 * row + 1], low) << c.what;
    }
  }
  // A transparent pixel in a tile, with where it is.
  PixelPicture holed = picture(8, 8, grey(0));
  holed.pixels[8 * 3 + 5] = Pixel64FromRgba8(0, 0, 0, 0);
  const ImportResult hole = ImportTiles(holed, 1);
  EXPECT_EQ(hole.failure.kind, Kind::kTransparent);
  EXPECT_EQ(hole.failure.x, 5);
  EXPECT_EQ(hole.failure.y, 3);
  // Shapes that are no grid of whole tiles, and a fifth colour.
  EXPECT_EQ(ImportTiles(picture(12, 8, grey(0)), 1).failure.kind, Kind::kNotWholeTiles);
  EXPECT_EQ(ImportTiles(picture(16, 16, grey(0)), 3).failure.kind, Kind::kNotWholeTiles);
  PixelPicture five = picture(16, 8, grey(0));
  for (int i = 0; i < 5; ++i) five.pixels[static_cast<std::size_t>(i)] = grey(static_cast<std::uint8_t>(i * 50));
  const ImportResult fifth = ImportTiles(five, 1);
  EXPECT_EQ(fifth.failure.kind, Kind::kFifthColour);
  EXPECT_EQ(fifth.failure.x, 4);
  // Two pixels a tile pixel: a block that is not uniform.
  PixelPicture blocky = picture(16, 16, grey(0));
  blocky.pixels[1] = grey(255);
  EXPECT_EQ(ImportTiles(blocky, 2).failure.kind, Kind::kNotUniform);
}

// PNG headers as every front end reads them.
TEST(PngCheckRulesTest, HeadersAreReadBeforeAnyPixel) {
  const auto png = [](std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t type) {
    ByteVector b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    for (std::uint8_t v : {depth, type, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}}) b.push_back(v);
    for (int i = 0; i < 4; ++i) b.push_back(0);  // the CRC is not read
    return b;
  };
  using Kind = ImportFailure::Kind;
  const ByteVector whole = png(8, 8, 8, 0);
  const struct {
    const char* what;
    ByteVector bytes;
    Kind failure;
  } cases[] = {
      {"the largest picture in one row", png(131072, 128, 8, 0), Kind::kNone},
      {"one pixel too wide", png(131073, 8, 8, 0), Kind::kTooLarge},
      {"too many pixels", png(8192, 8192, 1, 0), Kind::kTooLarge},
      {"20000 x 20000", png(20000, 20000, 8, 0), Kind::kTooLarge},
      {"no pixels", png(0, 8, 8, 0), Kind::kNotAPicture},
      {"no PNG", ByteVector{'G', 'I', 'F', '8', '9', 'a'}, Kind::kNotAPicture},
      {"a header cut short", ByteVector(whole.begin(), whole.begin() + 20), Kind::kNotAPicture},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckPng(c.bytes.data(), c.bytes.size()).failure.kind, c.failure) << c.what;
  EXPECT_EQ(CheckPng(cases[0].bytes.data(), cases[0].bytes.size()).facts.bitDepth, 8);
  // Nothing to guard in a picture that has no palette.
  EXPECT_FALSE(GuardPalette(cases[0].bytes.data(), cases[0].bytes.size()).has_value());
  // The marker colour found where it is.
  PixelPicture picture{4, 2, std::vector<Pixel64>(8, Pixel64FromRgba8(0, 0, 0, 0xFF))};
  picture.pixels[6] = Pixel64FromRgba8(0xFF, 0x00, 0xFF, 0xFF);
  const ImportFailure past = FindPastPalette(picture, 0xFF00FF);
  EXPECT_EQ(past.kind, Kind::kPastPalette);
  EXPECT_EQ(past.x, 2);
  EXPECT_EQ(past.y, 1);
  EXPECT_EQ(FindPastPalette(picture, 0x123456).kind, Kind::kNone);
}

}  // namespace
}  // namespace unpacking
