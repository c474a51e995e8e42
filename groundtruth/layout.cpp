// Filler and layout for the ground truth: what else a Game Boy Color ROM
// holds, in banks, and where the streams go among it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/format.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/random.h"

namespace unpacking::truth {

// ---------------------------------------------------------------------------
// Filler: what else a Game Boy Color ROM holds.

namespace {

constexpr std::int32_t kBank = 0x4000;

void Put(ByteVector& out, std::uint8_t b) { out.push_back(b); }
void PutWord(ByteVector& out, int w) {
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
  out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
}

// SM83-like code: loads, arithmetic, calls and jumps into the banked area,
// register-to-register moves, returns.
void Code(ByteVector& out, int size, Rng& rng) {
  static const std::uint8_t kImm8[] = {0x3E, 0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0xE0, 0xF0, 0xFE, 0xE6, 0xF6, 0xC6, 0xD6, 0x18, 0x20, 0x28, 0x30, 0x38, 0xCB};
  static const std::uint8_t kImm16[] = {0xCD, 0xC3, 0xCA, 0xC2, 0xDA, 0xD2, 0x21, 0x11, 0x01, 0xEA, 0xFA, 0x31, 0xCC, 0xC4};
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    const int kind = Uniform(rng, 0, 9);
    if (kind < 3) {
      Put(out, Pick(rng, kImm8));
      Put(out, static_cast<std::uint8_t>(Chance(rng, 0.5) ? Uniform(rng, 0, 16) : Uniform(rng, 0, 255)));
    } else if (kind < 5) {
      Put(out, Pick(rng, kImm16));
      PutWord(out, Chance(rng, 0.6) ? Uniform(rng, 0x4000, 0x7FFF) : Uniform(rng, 0xC000, 0xFFFF));
    } else if (kind < 8) {
      Put(out, static_cast<std::uint8_t>(Uniform(rng, 0x40, 0xBF)));  // ld r,r / alu r
    } else {
      Put(out, Pick(rng, {std::uint8_t{0xC9}, std::uint8_t{0xC5}, std::uint8_t{0xD5}, std::uint8_t{0xE5}, std::uint8_t{0xF5},
                          std::uint8_t{0xC1}, std::uint8_t{0xD1}, std::uint8_t{0xE1}, std::uint8_t{0xF1}, std::uint8_t{0x23},
                          std::uint8_t{0x13}, std::uint8_t{0x2A}, std::uint8_t{0x22}, std::uint8_t{0xAF}, std::uint8_t{0x00}}));
    }
  }
  out.resize(end);
}

// Little-endian pointers into the banked area, mostly increasing.
void Pointers(ByteVector& out, int size, Rng& rng) {
  int at = Uniform(rng, 0x4000, 0x6000);
  for (int i = 0; i < size / 2; ++i) {
    PutWord(out, at);
    at = std::min(0x7FFF, at + Uniform(rng, 2, 120));
  }
}

// Dialogue text ending in terminators: ASCII, or a one-byte table where
// letters start at 0x80.
void Text(ByteVector& out, int size, Rng& rng) {
  static const char* kWords[] = {"the ", "sword ", "of ", "Tarvassa ", "you ", "found ", "a ", "key", "! ", "HP ",
                                 "potion ", "LEVEL ", "Save? ", "Yes ", "No ", "shop ", "gold ", "king ", "castle "};
  const bool table = Chance(rng, 0.5);
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    for (int w = Uniform(rng, 3, 12); w > 0; --w)
      for (const char* c = Pick(rng, kWords); *c; ++c) {
        const char ch = *c;
        if (!table) Put(out, static_cast<std::uint8_t>(ch));
        else if (ch == ' ') Put(out, 0x7F);
        else if (ch >= 'A' && ch <= 'Z') Put(out, static_cast<std::uint8_t>(0x80 + ch - 'A'));
        else if (ch >= 'a' && ch <= 'z') Put(out, static_cast<std::uint8_t>(0xA0 + ch - 'a'));
        else Put(out, static_cast<std::uint8_t>(0xE0 + (ch & 0x0F)));
      }
    Put(out, table ? 0x50 : 0x00);
  }
  out.resize(end);
}

// Music and sound sequences: phrases of notes (a note and its length),
// rests and commands (a byte and its parameter), most repeated two to four
// times as unrolled loops, a few with a changed note between repeats.
void Music(ByteVector& out, int size, Rng& rng) {
  static const int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  const int key = Uniform(rng, 0x10, 0x40);
  while (out.size() < end) {
    ByteVector phrase;
    for (int e = Uniform(rng, 2, 16); e > 0; --e) {
      const int kind = Uniform(rng, 0, 9);
      if (kind < 7) {
        Put(phrase, static_cast<std::uint8_t>(key + Pick(rng, kScale)));
        Put(phrase, static_cast<std::uint8_t>(Pick(rng, {1, 2, 3, 4, 6, 8, 12, 16, 24, 32})));
      } else if (kind < 8) {
        Put(phrase, 0x60);  // a rest
        Put(phrase, static_cast<std::uint8_t>(Pick(rng, {2, 4, 8, 16})));
      } else {
        Put(phrase, static_cast<std::uint8_t>(Uniform(rng, 0xE0, 0xFF)));
        Put(phrase, static_cast<std::uint8_t>(Uniform(rng, 0, 15)));
      }
    }
    const int repeats = Chance(rng, 0.6) ? Uniform(rng, 2, 4) : 1;
    for (int r = 0; r < repeats; ++r) {
      out.insert(out.end(), phrase.begin(), phrase.end());
      if (Chance(rng, 0.2)) phrase[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(phrase.size()) / 2 - 1)) * 2] ^= 1;
    }
  }
  out.resize(end);
}

// Event scripts: commands from a small set, each with its arguments (flags,
// text pointers, coordinates, waits), the same few idioms again and again.
void Script(ByteVector& out, int size, Rng& rng) {
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    switch (Uniform(rng, 0, 7)) {
      case 0:  // show text
        Put(out, 0x0F);
        PutWord(out, Uniform(rng, 0x4000, 0x7FFF));
        break;
      case 1:  // set or test a flag, then jump
        Put(out, static_cast<std::uint8_t>(Pick(rng, {0x10, 0x11, 0x12})));
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 0xFF)));
        if (Chance(rng, 0.5)) {
          Put(out, 0x05);
          PutWord(out, Uniform(rng, 0x4000, 0x7FFF));
        }
        break;
      case 2:  // move a character
        Put(out, 0x20);
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 15)));
        for (int steps = Uniform(rng, 1, 6); steps > 0; --steps) Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 3)));
        Put(out, 0xFF);
        break;
      case 3:  // wait
        Put(out, 0x03);
        Put(out, static_cast<std::uint8_t>(Pick(rng, {8, 16, 30, 60})));
        break;
      case 4:  // face the player, play a sound
        Put(out, 0x21);
        Put(out, 0x30);
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 40)));
        break;
      default:  // end
        Put(out, 0x00);
    }
  }
  out.resize(end);
}

// Tables of records of one size: an id that counts up, small numbers, a
// pointer, neighbouring records alike.
void Records(ByteVector& out, int size, Rng& rng) {
  const int record = Pick(rng, {4, 6, 8, 10, 12, 16});
  ByteVector row(static_cast<std::size_t>(record));
  for (auto& b : row) b = static_cast<std::uint8_t>(Uniform(rng, 0, 40));
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  for (int id = 0; out.size() < end; ++id) {
    row[0] = static_cast<std::uint8_t>(id);
    for (std::size_t k = 1; k < row.size(); ++k)
      if (Chance(rng, 0.3)) row[k] = static_cast<std::uint8_t>(std::clamp(row[k] + Uniform(rng, -3, 3), 0, 255));
    if (record >= 8) {
      const int pointer = 0x4000 + id * Uniform(rng, 8, 40) % 0x3FFF;
      row[row.size() - 2] = static_cast<std::uint8_t>(pointer & 0xFF);
      row[row.size() - 1] = static_cast<std::uint8_t>(pointer >> 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  out.resize(end);
}

// Tilemaps: rows of tile numbers, often runs and repeated rows.
void Tilemap(ByteVector& out, int size, Rng& rng) {
  const int width = Pick(rng, {20, 32});
  const int base = Uniform(rng, 0, 0x80);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    if (!Chance(rng, 0.3))
      for (auto& b : row) b = static_cast<std::uint8_t>(Chance(rng, 0.5) ? base : base + Uniform(rng, 0, 40));
    out.insert(out.end(), row.begin(), row.end());
  }
  out.resize(end);
}

// Palettes: four colours of RGB555 each, little-endian.
void Palettes(ByteVector& out, int size, Rng& rng) {
  for (int i = 0; i < size / 2; ++i) {
    const int r = Uniform(rng, 0, 31), g = Uniform(rng, 0, 31), b = Uniform(rng, 0, 31);
    PutWord(out, r | (g << 5) | (b << 10));
  }
}

// The uncompressed tiles of a game, of any kind of art the recipe allows.
struct RawTiles {
  const std::vector<Art>& arts;
  void operator()(ByteVector& out, int size, Rng& rng) const {
    // The seed first, then the kind: the order they were always drawn in,
    // whichever order a compiler evaluates arguments in.
    const std::uint32_t seed = rng();
    const Art art = arts[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(arts.size()) - 1))];
    const ByteVector raw = MakeArt(art, std::max(1, size / kTileBytes), seed);
    out.insert(out.end(), raw.begin(), raw.end());
  }
};

// The kinds of filler and what writes each, drawn with equal chances (music
// stands twice: games hold much of it).
using FillerWriter = void (*)(ByteVector& out, int size, Rng& rng);
struct FillerKind {
  const char* name;
  FillerWriter write;  // nullptr: uncompressed tiles (RawTiles)
};
constexpr FillerKind kFillerKinds[] = {
    {"code", Code},       {"pointers", Pointers}, {"text", Text},   {"music", Music},     {"tilemap", Tilemap},
    {"palettes", Palettes}, {"tiles", nullptr},   {"music", Music}, {"script", Script}, {"records", Records},
};

}  // namespace

const char* Rom::KindAt(std::int32_t at) const {
  for (const Stream& s : streams)
    if (at >= s.start && at <= s.end) return "stream";
  const auto after = std::upper_bound(regions.begin(), regions.end(), at,
                                      [](std::int32_t a, const Region& r) { return a < r.start; });
  if (after == regions.begin() || at >= std::prev(after)->end) return "padding";
  return std::prev(after)->kind;
}

Rom MakeRom(const RomRecipe& recipe) {
  Rng rng(recipe.seed);
  Rom rom;
  ByteVector& out = rom.bytes;
  const std::vector<Art> arts = recipe.arts.empty()
                                    ? std::vector<Art>{Art::kFont, Art::kPicture, Art::kSprites, Art::kFrames, Art::kMap}
                                    : recipe.arts;
  std::vector<Style> lzStyles, fillStyles;
  for (int s = 0; s < static_cast<int>(Style::kStyleCount); ++s) {
    const auto style = static_cast<Style>(s);
    if (!recipe.styles.empty() && std::find(recipe.styles.begin(), recipe.styles.end(), style) == recipe.styles.end()) continue;
    (style >= Style::kFillMostFrequent ? fillStyles : lzStyles).push_back(style);
  }
  const int banks = recipe.size / kBank;
  // Streams per bank, on average, in the banks that are not empty.
  const double perBank = static_cast<double>(recipe.streams) / (banks * 0.85);
  double owed = 0;
  const auto addStream = [&](Placement placement) -> bool {
    const Art art = arts[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(arts.size()) - 1))];
    std::vector<Mode> modes;
    if (!lzStyles.empty()) modes.insert(modes.end(), {Mode::kShortLZ, Mode::kLongLZ});
    if (!fillStyles.empty()) modes.push_back(Mode::kMaskGroups);
    if (modes.empty()) return false;
    const Mode mode = modes[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(modes.size()) - 1))];
    const std::vector<Style>& styles = mode == Mode::kMaskGroups ? fillStyles : lzStyles;
    const Style style = styles[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(styles.size()) - 1))];
    // Sizes from 16 to 1,024 tiles, small ones as often as large ones.
    int tiles = static_cast<int>(std::lround(std::exp2(std::uniform_real_distribution<double>(4, 10)(rng))));
    tiles = std::min(tiles, PassTiles(mode));
    ByteVector picture = MakeArt(art, tiles, rng());
    // Sheets often begin with a blank tile or end with a few, in the paper's
    // shade.
    const std::uint8_t paper = Chance(rng, 0.5) ? 0x00 : 0xFF;
    if (Chance(rng, 0.25)) std::fill_n(picture.begin(), kTileBytes, paper);
    if (Chance(rng, 0.25))
      std::fill(picture.end() - kTileBytes * std::min(tiles - 1, Uniform(rng, 1, 8)), picture.end(), paper);
    const ByteVector stream = Compress(picture, mode, style);
    const std::int32_t bankEnd = (static_cast<std::int32_t>(out.size()) / kBank + 1) * kBank;
    if (static_cast<std::int32_t>(out.size() + stream.size()) > bankEnd - 16) return false;
    rom.streams.push_back({mode, static_cast<std::int32_t>(out.size()),
                           static_cast<std::int32_t>(out.size() + stream.size()) - 1, tiles, style, art, placement});
    out.insert(out.end(), stream.begin(), stream.end());
    return true;
  };
  for (int bank = 0; bank < banks; ++bank) {
    const std::int32_t bankStart = bank * kBank, bankEnd = bankStart + kBank;
    if (bank > 0 && Chance(rng, 0.06)) {  // an empty bank
      out.resize(static_cast<std::size_t>(bankEnd), Chance(rng, 0.7) ? 0xFF : 0x00);
      continue;
    }
    owed += perBank;
    if (bank > 0 && owed >= 1 && Chance(rng, 0.3) && addStream(Placement::kBankStart)) owed -= 1;
    // The bank's contents, with room left for padding at its end.
    const std::int32_t fillTo = bankEnd - Uniform(rng, 0, 2048);
    while (static_cast<std::int32_t>(out.size()) < fillTo - 64) {
      if (owed >= 1 && Chance(rng, 0.35)) {
        if (addStream(Placement::kInsideBank)) {
          owed -= 1;
          while (Chance(rng, 0.35) && addStream(Placement::kBackToBack)) owed -= 1;
        }
        continue;
      }
      if (owed >= 1 && Chance(rng, 0.15)) {
        // Padding that aligns the stream after it to 16 or 256 bytes.
        const std::int32_t align = Chance(rng, 0.7) ? 16 : 256;
        const std::int32_t padded = (static_cast<std::int32_t>(out.size()) + Uniform(rng, 1, 64) + align - 1) / align * align;
        if (padded < fillTo - 64) {
          out.resize(static_cast<std::size_t>(padded), Chance(rng, 0.7) ? 0xFF : 0x00);
          if (addStream(Placement::kAfterPadding)) owed -= 1;
          continue;
        }
      }
      const int len = std::min(Uniform(rng, 64, 3000), fillTo - static_cast<int>(out.size()));
      const FillerKind& kind = Pick(rng, kFillerKinds);
      rom.regions.push_back({static_cast<std::int32_t>(out.size()), static_cast<std::int32_t>(out.size()) + len, kind.name});
      if (kind.write)
        kind.write(out, len, rng);
      else
        RawTiles{arts}(out, len, rng);
      if (static_cast<std::int32_t>(out.size()) > fillTo) out.resize(static_cast<std::size_t>(fillTo));
    }
    // Padding to the bank's end.
    out.resize(static_cast<std::size_t>(bankEnd), Chance(rng, 0.7) ? 0xFF : 0x00);
  }
  return rom;
}

}  // namespace unpacking::truth
