/*
 * Turns a picture's pixels back into tile bytes, or says why it can't. ImportFileTiles chooses
 * which palette to try and hands each attempt to ImportTiles. That checks the grid, drops empty
 * cells at the end, collects the colours, gives each a value 0..3 and only then packs the tiles
 * one by one. The order matters: the packing step relies on every pixel being opaque and every
 * colour having a value. The first problem met ends the attempt, and its failure carries the
 * details for the message.
 */
#include "core/tile_import.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/tile_pixels.h"
#include "engine/format.h"
#include "engine/tiles.h"

namespace unpacking {
namespace {

constexpr int kShades = 4;
constexpr std::uint16_t kOpaque = 0xFFFF;

std::uint16_t Red(Pixel64 p) { return static_cast<std::uint16_t>(p); }
std::uint16_t Green(Pixel64 p) { return static_cast<std::uint16_t>(p >> 16); }
std::uint16_t Blue(Pixel64 p) { return static_cast<std::uint16_t>(p >> 32); }
std::uint16_t Alpha(Pixel64 p) { return static_cast<std::uint16_t>(p >> 48); }

// A pixel's colour without its alpha, at the picture's own precision.
using Colour = Pixel64;
// Forces alpha to full, which is also what FromRgb produces, so the two can be compared with a
// plain ==.
Colour ColourOf(Pixel64 p) { return p | Pixel64{kOpaque} << 48; }
Colour FromRgb(std::uint32_t rgb) {
  return Pixel64FromRgba8(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                          static_cast<std::uint8_t>(rgb), 0xFF);
}
// Whether the colour is one an 8-bit picture can have.
bool Is8Bit(Colour c) { return Red(c) % 257 == 0 && Green(c) % 257 == 0 && Blue(c) % 257 == 0; }
// The nearest 8-bit value of a 16-bit channel.
int To8(std::uint16_t v) { return (v + 128) / 257; }

// 0..255, at 16-bit precision.
double Brightness(Colour c) { return (0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c)) / 257.0; }

// The value of each colour of a picture that has at most four.
std::map<Colour, int> MapByBrightness(std::vector<Colour> colours) {
  std::map<Colour, int> value;
  // Stays true only while each colour is one of the normal greys. A subset counts too: an
  // all-white picture gives 3, not 0. One foreign colour sends the whole picture to the brightness
  // rule, which overwrites every value stored here, the -1 entries included.
  bool ours = true;
  for (Colour c : colours) {
    int v = -1;
    for (int k = 0; k < kShades; ++k)
      if (c == FromRgb(PaletteArgb(TilePalettes[static_cast<std::size_t>(k)]) & 0xFFFFFF)) v = k;
    ours &= v >= 0;
    value[c] = v;
  }
  if (ours) return value;
  std::sort(colours.begin(), colours.end(), [](Colour a, Colour b) { return Brightness(a) < Brightness(b); });
  const int n = static_cast<int>(colours.size());
  if (n == kShades) {
    for (int k = 0; k < n; ++k) value[colours[static_cast<std::size_t>(k)]] = k;
    return value;
  }
  // Fewer colours: each to the nearest shade, unless two would meet.
  bool distinct = true;
  int last = -1;
  for (Colour c : colours) {
    // Scales 0..255 to 0..3 and rounds: brightness 100 gives 1.18 + 0.5, so 1, and 200 gives 2.35
    // + 0.5, so 2. The colours are sorted, so v can't fall, and v > last fails only when two share
    // a shade.
    const int v = static_cast<int>(Brightness(c) * (kShades - 1) / 255.0 + 0.5);
    distinct &= v > last;
    last = v;
    value[c] = v;
  }
  // Spreads the colours evenly from 0 to 3 by rank: two become 0 and 3, three become 0, 1 and 3.
  // Brightnesses 200, 220 and 255 first give 2, 3, 3 and so end up here.
  if (!distinct)
    for (int k = 0; k < n; ++k) value[colours[static_cast<std::size_t>(k)]] = n == 1 ? 0 : k * (kShades - 1) / (n - 1);
  return value;
}

// The palette entry of a colour, compared at 8 bits a channel as palettes
// are written; -1 when it has none.
int PaletteValue(const ImportPalette& palette, Colour c) {
  // Rounding lets a 16-bit colour match a nearby entry: channel 0x1234 is 4660, and (4660 + 128) /
  // 257 gives 18, or 0x12. If the palette repeats a colour, the lowest index wins.
  const auto rgb = static_cast<std::uint32_t>(To8(Red(c)) << 16 | To8(Green(c)) << 8 | To8(Blue(c)));
  for (int k = 0; k < kShades; ++k)
    if (palette[static_cast<std::size_t>(k)] == rgb) return k;
  return -1;
}

ImportResult Refused(ImportFailure failure) { return {{}, std::move(failure)}; }
ImportResult Refused(ImportFailure::Kind kind, int x = 0, int y = 0) { return Refused(ImportFailure(kind, x, y)); }

}  // namespace

std::string ColourText(Pixel64 c) {
  // The longer form takes 13 characters and the terminator, so 16 bytes hold either.
  char text[16];
  if (Is8Bit(c))
    std::snprintf(text, sizeof text, "#%02X%02X%02X", Red(c) / 257, Green(c) / 257, Blue(c) / 257);
  else
    std::snprintf(text, sizeof text, "#%04X%04X%04X", Red(c), Green(c), Blue(c));
  return text;
}

std::optional<ImportPalette> ParsePalette(const std::string& text) {
  ImportPalette palette;
  std::size_t at = 0;
  for (int k = 0; k < kShades; ++k) {
    // Each colour takes exactly seven characters, "#" and six digits. Checking the length first
    // keeps the digit loop inside the text.
    if (at + 7 > text.size() || text[at] != '#') return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at + 1; i < at + 7; ++i) {
      const char ch = text[i];
      const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    palette[static_cast<std::size_t>(k)] = value;
    at += 7;
    if (k < kShades - 1) {
      if (at >= text.size() || text[at] != ',') return std::nullopt;
      ++at;
    }
  }
  // Anything after the fourth colour, even a space or a comma, makes the whole text invalid.
  if (at != text.size()) return std::nullopt;
  return palette;
}

ImportResult ImportTiles(const PixelPicture& picture, int scale, const std::optional<ImportPalette>& palette,
                         TileOrder order) {
  using Kind = ImportFailure::Kind;
  if (scale < 1) return Refused(Kind::kBadScale);
  const int cell = kTileSide * scale;
  // Zero has to be tested separately, since 0 % cell is 0 and would pass as whole tiles.
  if (picture.width <= 0 || picture.height <= 0 || picture.width % cell != 0 || picture.height % cell != 0) {
    ImportFailure failure(Kind::kNotWholeTiles);
    failure.width = picture.width;
    failure.height = picture.height;
    failure.scale = scale;
    return Refused(failure);
  }
  const int cols = picture.width / cell;
  const int rows = picture.height / cell;
  if (order == TileOrder::kSprites8x16 && rows % 2 != 0) {
    ImportFailure failure(Kind::kNotWholeTiles);
    failure.width = picture.width;
    failure.height = picture.height;
    failure.scale = scale;
    return Refused(failure);
  }
  // Tile t's cell in the grid.
  const auto cellOf = [&](int t) { return CellOfTile(t, cols, rows, order); };

  const auto cellIsEmpty = [&](int c, int r) {
    for (int y = r * cell; y < (r + 1) * cell; ++y)
      for (int x = c * cell; x < (c + 1) * cell; ++x)
        if (Alpha(picture.at(x, y)) != 0) return false;
    return true;
  };
  // Counts back from the last tile in the chosen order, not from the bottom right corner, and
  // stops at the first cell with a pixel that isn't fully transparent. An empty cell before that
  // point stays in the count and is refused below as transparent.
  int tiles = cols * rows;
  while (tiles > 0 && cellIsEmpty(cellOf(tiles - 1).col, cellOf(tiles - 1).row)) --tiles;
  if (tiles == 0) return Refused(Kind::kNoTiles);

  // The colours, in the order the tiles are read; none may be transparent.
  std::vector<Colour> colours;
  for (int t = 0; t < tiles; ++t)
    for (int y = cellOf(t).row * cell; y < (cellOf(t).row + 1) * cell; ++y)
      for (int x = cellOf(t).col * cell; x < (cellOf(t).col + 1) * cell; ++x) {
        const Pixel64 p = picture.at(x, y);
        // Partly transparent pixels are refused as well: only full alpha passes.
        if (Alpha(p) != kOpaque) return Refused(Kind::kTransparent, x, y);
        const Colour colour = ColourOf(p);
        if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
        // Added before the test, so that a fifth colour is in the list the failure reports.
        // Colours are told apart at 16 bits, so five that round to the same palette entries are
        // still five. When the fifth is also missing from the palette, kFifthColour is the kind
        // reported.
        colours.push_back(colour);
        if ((palette && PaletteValue(*palette, colour) < 0) || colours.size() > kShades) {
          ImportFailure failure(colours.size() > kShades ? Kind::kFifthColour : Kind::kNotInPalette, x, y);
          failure.colours = colours.size() > kShades ? colours : std::vector<Pixel64>{colour};
          return Refused(failure);
        }
      }
  // Holds a value for each colour found above, so the lookup while packing always meets an
  // existing key.
  std::map<Colour, int> value;
  if (palette)
    for (Colour c : colours) value[c] = PaletteValue(*palette, c);
  else
    value = MapByBrightness(colours);

  ImportResult result;
  result.bytes.reserve(static_cast<std::size_t>(tiles) * kTileBytes);
  std::vector<std::uint8_t> values(kTileSide * kTileSide);
  for (int t = 0; t < tiles; ++t) {
    const int c = cellOf(t).col, r = cellOf(t).row;
    for (int py = 0; py < kTileSide; ++py)
      for (int px = 0; px < kTileSide; ++px) {
        // The top left pixel of the scale x scale block for one tile pixel. At scale 3 a cell is
        // 24 wide, so column 1, px 2 starts at 24 + 6 = 30.
        const int x0 = c * cell + px * scale, y0 = r * cell + py * scale;
        const Pixel64 first = picture.at(x0, y0);
        // The whole block must equal its first pixel. This is what catches a wrong scale that
        // still divides the picture's size; x and y name the first pixel that differs.
        for (int y = y0; y < y0 + scale; ++y)
          for (int x = x0; x < x0 + scale; ++x)
            if (picture.at(x, y) != first) {
              ImportFailure failure(Kind::kNotUniform, x, y);
              failure.scale = scale;
              return Refused(failure);
            }
        values[static_cast<std::size_t>(py * kTileSide + px)] = static_cast<std::uint8_t>(value[ColourOf(first)]);
      }
    const std::vector<std::uint8_t> tile = PixelsToTiles(values, 1, 1);
    result.bytes.insert(result.bytes.end(), tile.begin(), tile.end());
  }
  return result;
}

ImportResult ImportFileTiles(const PixelPicture& picture, int scale, const std::optional<ImportPalette>& palette,
                             const std::optional<ImportPalette>& indexed, TileOrder order,
                             const std::optional<ImportPalette>& shown) {
  // The indexed palette is tried before the shown one. An explicit palette skips both and goes
  // straight to the last call; without one, that call maps by brightness.
  for (const std::optional<ImportPalette>& tried : {indexed, shown}) {
    if (palette || !tried) continue;
    ImportResult result = ImportTiles(picture, scale, tried, order);
    // Only a colour missing from the tried palette is worth another attempt. The other failures
    // don't depend on the palette and would come back the same.
    if (result.ok() || result.failure.kind != ImportFailure::Kind::kNotInPalette) return result;
  }
  return ImportTiles(picture, scale, palette, order);
}

}  // namespace unpacking
