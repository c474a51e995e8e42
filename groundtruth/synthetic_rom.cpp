/*
 * Builds a ROM from a seed by alternating runs of filler with compressed pictures, noting where
 * each begins. A picture is drawn pixel by pixel on a Canvas, turned into tile bytes, checked for
 * enough distinct tiles, then encoded and appended. The helpers draw from the engine passed to
 * them by reference, so the order and number of draws decide the bytes: one draw more or less
 * changes what follows it.
 */
#include "groundtruth/synthetic_rom.h"

#include <algorithm>
#include <random>
#include <string>

#include "engine/tiles.h"

namespace unpacking::truth {

ByteVector GreedyEncodeFlagLZ(const ByteVector& in, Mode mode) {
  const int window = FormOf(mode).window;
  const int shortest = FormOf(mode).shortFirst;
  const int n = static_cast<int>(in.size());
  ByteVector out;
  std::size_t flagAt = 0;
  int tokens = 0;
  for (int i = 0; i < n;) {
    if (tokens % kTokensPerFlagByte == 0) {
      // An index rather than a pointer, because `out` may reallocate before the later tokens set
      // their bits in this byte.
      flagAt = out.size();
      out.push_back(0);
    }
    int best = 0, bestD = 0;
    // The source may overlap the bytes being written: nine equal bytes give one literal, then a
    // match of 8 at distance 1. Stopping at `i` keeps the source inside the output.
    for (int d = 1; d <= std::min(window, i); ++d) {
      int len = 0;
      while (len < kLongestCount && i + len < n && in[i + len] == in[i + len - d]) ++len;
      if (len > best) best = len, bestD = d;
    }
    // Taken at once, without trying whether a literal here would allow a longer match at the next
    // byte.
    if (best >= shortest) {
      out[flagAt] |= FlagBit(tokens % kTokensPerFlagByte);
      AppendReference(out, mode, bestD, best);
      i += best;
    } else {
      out.push_back(in[i]);
      i += 1;
    }
    ++tokens;
  }
  return out;
}

namespace {

using Rng = std::mt19937;

// Both ends are included, so an array index needs the length less one as `hi`.
int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A picture of w x h tiles, one pixel value 0..3 per pixel.
struct Canvas {
  // Declared before `px`, whose size is computed from them during construction.
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas(int wt, int ht, std::uint8_t paper) : w(wt * 8), h(ht * 8), px(static_cast<std::size_t>(w * h), paper) {}
  // Drops pixels outside the picture, so shapes may stick out over its edges.
  void Set(int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y * w + x)] = v;
  }
};

void Glyphs(Canvas& c, Rng& rng, std::uint8_t ink) {
  // Letters of strokes on a 5 x 7 grid, one per tile.
  for (int ty = 0; ty < c.h / 8; ++ty)
    for (int tx = 0; tx < c.w / 8; ++tx) {
      if (Uniform(rng, 0, 5) == 0) continue;  // a space
      const int strokes = Uniform(rng, 2, 4);
      for (int s = 0; s < strokes; ++s) {
        const bool across = Uniform(rng, 0, 1);
        // A stroke across has its row in 0..6 and runs over columns 0..4; a stroke down swaps the
        // two. `to` is at least from + 1, so strokes are two pixels or longer.
        const int at = across ? Uniform(rng, 0, 6) : Uniform(rng, 0, 4);
        const int from = Uniform(rng, 0, across ? 2 : 3), to = Uniform(rng, from + 1, across ? 4 : 6);
        for (int k = from; k <= to; ++k)
          across ? c.Set(tx * 8 + 1 + k, ty * 8 + at, ink) : c.Set(tx * 8 + 1 + at, ty * 8 + k, ink);
      }
    }
}

void Shapes(Canvas& c, Rng& rng) {
  const int count = Uniform(rng, 2, 6);
  for (int s = 0; s < count; ++s) {
    const int cx = Uniform(rng, 0, c.w), cy = Uniform(rng, 0, c.h), r = Uniform(rng, 4, 24);
    const auto shade = static_cast<std::uint8_t>(Uniform(rng, 0, 3));
    const bool round = Uniform(rng, 0, 1);
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x) {
        const int dx = x - cx, dy = y - cy;
        if (round && dx * dx + dy * dy > r * r) continue;
        // a lighter rim, as shaded sprites have
        const bool rim = round ? dx * dx + dy * dy > (r - 2) * (r - 2) : (std::abs(dx) > r - 2 || std::abs(dy) > r - 2);
        // Capped at the highest value, so a shape of shade 3 has a rim of the same shade.
        c.Set(x, y, rim ? static_cast<std::uint8_t>(std::min(3, shade + 1)) : shade);
      }
  }
}

void Gradient(Canvas& c, Rng& rng) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const bool vertical = Uniform(rng, 0, 1);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // The ramp gives 0..47 and the matrix adds 0..15, so the sum divided by 16 stays in 0..3. At
      // ramp 24, the eight cells of 8 or more reach 32 and give 2, the other eight give 1: an even
      // mix.
      const int t = (vertical ? y * 48 / c.h : x * 48 / c.w) + kBayer[y & 3][x & 3];
      c.Set(x, y, static_cast<std::uint8_t>(std::min(3, t / 16)));
    }
}

void Pattern(Canvas& c, Rng& rng) {
  const int period = 1 << Uniform(rng, 1, 3);
  const auto a = static_cast<std::uint8_t>(Uniform(rng, 0, 3)), b = static_cast<std::uint8_t>(Uniform(rng, 0, 3));
  const bool bricks = Uniform(rng, 0, 1);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Bricks have a line every 8 rows and joints every 8 columns, shifted by 4 in every second
      // course. Otherwise it is a checkerboard with squares of 2, 4 or 8 pixels.
      const bool on = bricks ? (y % 8 == 0 || (x + (y / 8 % 2) * 4) % 8 == 0) : ((x / period + y / period) % 2 == 0);
      c.Set(x, y, on ? a : b);
    }
}

void Append(ByteVector& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

ByteVector CodeLike(int size, Rng& rng) {
  // Common opcodes with their operands: loads, calls, jumps, pushes, returns.
  static const std::uint8_t kOne[] = {0x3E, 0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0xE0, 0xF0, 0xFE, 0xE6, 0x18, 0x20, 0x28, 0x30, 0x38};
  // The bounds of the draws below are written out as numbers and must follow the lengths of these
  // tables.
  static const std::uint8_t kTwo[] = {0xCD, 0xC3, 0xCA, 0xC2, 0x21, 0x11, 0x01, 0xEA, 0xFA, 0x31};
  static const std::uint8_t kNone[] = {0xC9, 0x7E, 0x77, 0x23, 0x2B, 0x13, 0x1B, 0xC5, 0xD5, 0xE5, 0xF5, 0xC1, 0xD1, 0xE1, 0xF1, 0x78, 0x79, 0x7A, 0x47, 0x4F, 0xAF, 0xB7, 0x3C, 0x3D, 0x05, 0x0D, 0x00};
  ByteVector out;
  while (static_cast<int>(out.size()) < size) {
    switch (Uniform(rng, 0, 2)) {
      case 0: out.push_back(kOne[Uniform(rng, 0, 15)]); out.push_back(static_cast<std::uint8_t>(Uniform(rng, 0, 255))); break;
      case 1: out.push_back(kTwo[Uniform(rng, 0, 9)]); out.push_back(static_cast<std::uint8_t>(Uniform(rng, 0, 255)));
              out.push_back(static_cast<std::uint8_t>(Uniform(rng, 0x00, 0x7F))); break;
      default: out.push_back(kNone[Uniform(rng, 0, 26)]);
    }
  }
  // The last instruction may run up to two bytes over and is cut here.
  out.resize(static_cast<std::size_t>(size));
  return out;
}

ByteVector Text(int size, Rng& rng) {
  static const char* kWords[] = {"the ", "sword ", "of ", "Tarvassa ", "you ", "found ", "a ", "key", ". ", "\n",
                                 "HP ", "MP ", "LEVEL UP! ", "Save? ", "Yes ", "No ", "shop ", "gold "};
  ByteVector out;
  while (static_cast<int>(out.size()) < size) Append(out, kWords[Uniform(rng, 0, 17)]);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

}  // namespace

namespace {

// Distinct tiles that are not of one byte value, up to `enough`.
int DrawnTiles(const ByteVector& bytes, int enough) {
  std::vector<ByteVector> drawn;
  // Stops once `enough` are found, which also keeps the search through `drawn` short.
  for (std::size_t t = 0; t + kTileBytes <= bytes.size() && static_cast<int>(drawn.size()) < enough; t += kTileBytes) {
    const ByteVector tile(bytes.begin() + static_cast<std::ptrdiff_t>(t), bytes.begin() + static_cast<std::ptrdiff_t>(t + kTileBytes));
    if (std::all_of(tile.begin(), tile.end(), [&](std::uint8_t b) { return b == tile[0]; })) continue;
    if (std::find(drawn.begin(), drawn.end(), tile) == drawn.end()) drawn.push_back(tile);
  }
  return static_cast<int>(drawn.size());
}

}  // namespace

ByteVector SyntheticArt(int tiles, std::uint32_t seed, ArtKind kind) {
  Rng rng(seed);
  // Needs at least one tile, as the width is a divisor. 20 tiles give 16 x 2, and the 12 surplus
  // ones are cut off after conversion.
  const int wt = std::min(tiles, 16), ht = (tiles + wt - 1) / wt;
  ByteVector bytes;
  // Shapes may all fall outside the canvas or match the paper: such a
  // picture has nothing drawn and is drawn again.
  do {
    // Drawn inside the loop from the running engine; seeding again on each round would repeat a
    // rejected picture forever.
    const auto paper = static_cast<std::uint8_t>(Uniform(rng, 0, 1) ? 0 : 3);
    Canvas c(wt, ht, paper);
    // Drawn even when `kind` is given, so naming a kind does not shift the draws after it.
    const int drawn = Uniform(rng, 0, 3);
    // The case numbers follow the order of ArtKind.
    switch (kind == ArtKind::kAny ? drawn : static_cast<int>(kind)) {
      case 0: Glyphs(c, rng, static_cast<std::uint8_t>(3 - paper)); break;
      case 1: Shapes(c, rng); break;
      case 2: Gradient(c, rng); Shapes(c, rng); break;
      default: Pattern(c, rng); Glyphs(c, rng, static_cast<std::uint8_t>(Uniform(rng, 0, 3))); break;
    }
    bytes = PixelsToTiles(c.px, wt, ht);
    bytes.resize(static_cast<std::size_t>(tiles) * kTileBytes);
  } while (DrawnTiles(bytes, kDrawnTiles) < std::min(tiles, kDrawnTiles));
  return bytes;
}

SyntheticRom MakeSyntheticRom(std::int32_t size, std::int32_t spacing, std::uint32_t seed) {
  Rng rng(seed);
  SyntheticRom rom;
  ByteVector& out = rom.bytes;
  int streamNo = 0;
  while (static_cast<std::int32_t>(out.size()) < size) {
    // Filler up to the next stream.
    const int fillerEnd = static_cast<int>(out.size()) + Uniform(rng, spacing / 2, spacing * 3 / 2);
    while (static_cast<int>(out.size()) < fillerEnd) {
      const int len = Uniform(rng, 64, 2048);
      ByteVector part;
      const int kind = Uniform(rng, 0, 5);
      // Noted before the part is appended, while the size is still its start. The cases below must
      // keep the order of Filler.
      rom.filler.push_back({static_cast<std::int32_t>(out.size()), static_cast<Filler>(kind)});
      switch (kind) {
        // The picture gets an engine of its own, so its redraws cost this one a single draw.
        case 0: part = SyntheticArt(len / kTileBytes, rng()); break;  // uncompressed tiles
        case 1: part = CodeLike(len, rng); break;
        case 2: part = Text(len, rng); break;
        case 3: part.assign(static_cast<std::size_t>(len), 0x00); break;
        case 4: part.assign(static_cast<std::size_t>(len), 0xFF); break;
        default:
          for (int i = 0; i < len; ++i) part.push_back(static_cast<std::uint8_t>(Uniform(rng, 0, 255)));
      }
      out.insert(out.end(), part.begin(), part.end());
    }
    const Mode mode = kAllModes[streamNo % 3];
    // Modes take turns, and the parse changes every three streams: 0 to 2 use Encode, 3 to 5 the
    // greedy parse where the mode is flag-bit LZ.
    const bool greedy = IsFlagLZ(mode) && (streamNo / 3) % 2 == 1;
    ++streamNo;
    const int tiles = Uniform(rng, 16, mode == Mode::kMaskGroups ? 300 : 400);
    const ByteVector art = SyntheticArt(tiles, rng());
    const ByteVector stream = greedy ? GreedyEncodeFlagLZ(art, mode) : Encode(art, mode).stream;
    // A stream that does not fit ends the ROM and is not recorded, so each recorded stream is
    // complete.
    if (static_cast<std::int32_t>(out.size() + stream.size()) > size) break;
    rom.streams.push_back({mode, static_cast<std::int32_t>(out.size()),
                           static_cast<std::int32_t>(out.size() + stream.size()) - 1, tiles, greedy});
    out.insert(out.end(), stream.begin(), stream.end());
  }
  // Cuts filler that ran past `size` or pads with FF; recorded streams end before `size`, so none
  // is touched.
  out.resize(static_cast<std::size_t>(size), 0xFF);
  return rom;
}

}  // namespace unpacking::truth
