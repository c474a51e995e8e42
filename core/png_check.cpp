/*
 * Walks the chunks of a PNG held in memory, without decoding pixels, to judge its header and to
 * read or rebuild its palette. Both palette functions run CheckPng first and go on only with an
 * accepted palette picture. GuardPalette returns a copy of the file with a full palette, plus the
 * marker colour of the added entries; once such a copy is decoded, FindPastPalette looks for that
 * marker among the pixels. A found Chunk points into the caller's bytes, so those must outlive it.
 */
#include "core/png_check.h"

#include <algorithm>
#include <cstring>

#include "engine/patch.h"

namespace unpacking {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
constexpr std::size_t kHeaderLength = 13;
constexpr int kPaletteColourType = 3;

// Bytes are widened before the shift: as a plain int, 0x89 << 24 would run into the sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk of the file, as the walk below finds it.
struct Chunk {
  std::size_t at = 0;  // of its length field
  std::uint32_t length = 0;
  char type[5] = {};
  const std::uint8_t* data = nullptr;
  std::size_t end() const { return at + kChunkOverhead + length; }
  bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// Calls visit(chunk) for each whole chunk after the signature until it
// returns false or the file ends.
template <class Visit>
void WalkChunks(const std::uint8_t* bytes, std::size_t size, Visit visit) {
  for (std::size_t at = sizeof kSignature; at + kChunkOverhead <= size;) {
    Chunk chunk;
    chunk.at = at;
    chunk.length = Be32(bytes + at);
    // The loop condition keeps at + 12 within size, so the subtraction cannot wrap. A chunk
    // declaring 100 bytes with 40 left ends the walk here, so visit never gets data that runs past
    // the buffer.
    if (chunk.length > size - at - kChunkOverhead) return;
    std::memcpy(chunk.type, bytes + at + 4, 4);
    chunk.data = bytes + at + 8;
    if (!visit(chunk)) return;
    // An empty chunk still advances by 12 bytes, so the walk always ends.
    at = chunk.end();
  }
}

bool IsPng(const std::uint8_t* bytes, std::size_t size) {
  return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

}  // namespace

PngCheck CheckPng(const std::uint8_t* bytes, std::size_t size) {
  using Kind = ImportFailure::Kind;
  PngCheck check;
  if (!IsPng(bytes, size)) {
    check.failure.kind = Kind::kNotAPicture;
    return check;
  }
  bool header = false, animated = false, frameFirst = false;
  WalkChunks(bytes, size, [&](const Chunk& chunk) {
    if (!header) {
      // IHDR must come first and be exactly 13 bytes, which makes the reads up to data[9] valid.
      // Otherwise header stays false and the file is refused below.
      if (!chunk.is("IHDR") || chunk.length != kHeaderLength) return false;
      header = true;
      check.facts.width = Be32(chunk.data);
      check.facts.height = Be32(chunk.data + 4);
      check.facts.bitDepth = chunk.data[8];
      check.facts.colourType = chunk.data[9];
      return true;
    }
    if (chunk.is("acTL")) animated = true;
    // An fcTL counts only after acTL and before the first IDAT: that placement makes the default
    // image a frame of the animation.
    if (chunk.is("fcTL") && animated) frameFirst = true;
    return !chunk.is("IDAT");  // what follows the first image data changes nothing here
  });
  const PngFacts& f = check.facts;
  // Sides are tested before the area, so the product is at most 131072 * 131072 and fits 64 bits.
  // A picture of 4096 x 4096 is exactly the 16,777,216 pixels allowed and passes.
  if (!header || f.width == 0 || f.height == 0) {
    check.failure.kind = Kind::kNotAPicture;
  } else if (f.width > kLargestPictureSide || f.height > kLargestPictureSide ||
             f.width * f.height > kLargestPicturePixels) {
    check.failure.kind = Kind::kTooLarge;
    // The header can declare up to 4,294,967,295, more than an int holds, so the reported size is
    // capped.
    check.failure.width = static_cast<int>(std::min<std::int64_t>(f.width, INT32_MAX));
    check.failure.height = static_cast<int>(std::min<std::int64_t>(f.height, INT32_MAX));
  } else if (animated && !frameFirst) {
    check.failure.kind = Kind::kAnimatedDefaultNotFrame;
  }
  return check;
}

std::optional<GuardedPng> GuardPalette(const std::uint8_t* bytes, std::size_t size) {
  const PngCheck check = CheckPng(bytes, size);
  if (!check.ok() || check.facts.colourType != kPaletteColourType) return std::nullopt;
  const int depth = check.facts.bitDepth;
  // CheckPng does not judge the depth; the shift below needs one of these four values.
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return std::nullopt;
  const std::size_t indices = std::size_t{1} << depth;
  std::optional<Chunk> palette;
  WalkChunks(bytes, size, [&](const Chunk& chunk) {
    if (chunk.is("PLTE")) palette = chunk;
    return !chunk.is("IDAT") && !palette;
  });
  // With depth 2 there are 4 indices: a PLTE of 9 bytes has 3 entries and gets one more, while 12
  // bytes or more leave nothing to add.
  if (!palette || palette->length % 3 != 0 || palette->length / 3 >= indices) return std::nullopt;
  const std::size_t entries = palette->length / 3;

  // A colour no entry has: there are far more colours than entries.
  GuardedPng guarded;
  guarded.marker = 0xFF00FF;
  // Each clash restarts the scan with the next candidate: 0xFF00FF becomes 0x000404 after wrapping
  // to 24 bits. The step is odd, so it would pass through all 2^24 colours before repeating, and
  // at most 255 entries can clash.
  for (bool taken = true; taken;) {
    taken = false;
    for (std::size_t i = 0; i < entries && !taken; ++i) {
      const std::uint8_t* e = palette->data + 3 * i;
      taken = (std::uint32_t{e[0]} << 16 | std::uint32_t{e[1]} << 8 | e[2]) == guarded.marker;
    }
    if (taken) guarded.marker = (guarded.marker + 0x010305) & 0xFFFFFF;
  }

  std::vector<std::uint8_t>& out = guarded.bytes;
  out.assign(bytes, bytes + palette->at);
  // Type and data are gathered apart from the output because the CRC covers both, but not the
  // length.
  std::vector<std::uint8_t> chunk{'P', 'L', 'T', 'E'};
  chunk.insert(chunk.end(), palette->data, palette->data + palette->length);
  for (std::size_t i = entries; i < indices; ++i)
    for (int shift : {16, 8, 0}) chunk.push_back(static_cast<std::uint8_t>(guarded.marker >> shift));
  // The length field leaves out the four type bytes: 4 entries make a 16-byte buffer and a length
  // of 12.
  PutBe32(out, static_cast<std::uint32_t>(chunk.size() - 4));
  out.insert(out.end(), chunk.begin(), chunk.end());
  PutBe32(out, Crc32(chunk.data(), chunk.size()));
  // The rest as it is, but for a histogram, which counts the old entries.
  WalkChunks(bytes, size, [&](const Chunk& c) {
    // Chunks up to and including the old PLTE are skipped, as their bytes or replacement are
    // already in out.
    if (c.at > palette->at && !c.is("hIST")) out.insert(out.end(), bytes + c.at, bytes + c.end());
    return true;
  });
  return guarded;
}

std::optional<ImportPalette> IndexedPngPalette(const std::uint8_t* bytes, std::size_t size) {
  const PngCheck check = CheckPng(bytes, size);
  if (!check.ok() || check.facts.colourType != kPaletteColourType) return std::nullopt;
  std::optional<Chunk> palette;
  WalkChunks(bytes, size, [&](const Chunk& chunk) {
    if (chunk.is("PLTE")) palette = chunk;
    return !chunk.is("IDAT") && !palette;
  });
  if (!palette || palette->length % 3 != 0 || palette->length == 0) return std::nullopt;
  // A value no 24-bit colour has, for entries the palette lacks.
  constexpr std::uint32_t kNoColour = 0xFF000000;
  ImportPalette colours;
  colours.fill(kNoColour);
  const std::size_t entries = std::min<std::size_t>(palette->length / 3, colours.size());
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = palette->data + 3 * i;
    colours[i] = std::uint32_t{e[0]} << 16 | std::uint32_t{e[1]} << 8 | e[2];
    // Two equal colours would leave a pixel's value ambiguous, so they refuse the palette. Repeats
    // beyond the compared entries do not matter.
    for (std::size_t j = 0; j < i; ++j)
      if (colours[j] == colours[i]) return std::nullopt;
  }
  return colours;
}

ImportFailure FindPastPalette(const PixelPicture& picture, std::uint32_t marker) {
  const Pixel64 past = Pixel64FromRgba8(static_cast<std::uint8_t>(marker >> 16), static_cast<std::uint8_t>(marker >> 8),
                                        static_cast<std::uint8_t>(marker), 0xFF);
  const auto found = std::find(picture.pixels.begin(), picture.pixels.end(), past);
  // A width of zero would divide by zero below.
  if (found == picture.pixels.end() || picture.width <= 0) return {};
  const auto index = static_cast<std::size_t>(found - picture.pixels.begin());
  const auto width = static_cast<std::size_t>(picture.width);
  // Pixels run row by row: index 21 in a picture 8 wide is column 5, row 2.
  return ImportFailure(ImportFailure::Kind::kPastPalette, static_cast<int>(index % width),
                       static_cast<int>(index / width));
}

}  // namespace unpacking
