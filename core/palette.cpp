/*
 * Converts four-colour palettes between the console's bytes, typed text and RGB values.
 * RgbOfBgr555 is the common step for ROM bytes and typed hex values, while the "#" form goes
 * through ParsePalette.
 */
#include "core/palette.h"

#include <cstdio>

namespace unpacking {

ImportPalette PaletteFromBgr555(const std::uint8_t* bytes) {
  ImportPalette palette{};
  // The low byte comes first: FF 7F is 0x7FFF, white. The caller guarantees eight readable bytes.
  for (std::size_t k = 0; k < palette.size(); ++k)
    palette[k] = RgbOfBgr555(static_cast<std::uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8));
  return palette;
}

std::optional<ImportPalette> ParseTilePalette(const std::string& text) {
  if (std::optional<ImportPalette> rgb = ParsePalette(text)) return rgb;
  // Four hex values of 1 to 4 digits, each at most 7FFF, by commas.
  ImportPalette palette{};
  std::size_t at = 0;
  for (std::size_t k = 0; k < palette.size(); ++k) {
    unsigned value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] != ','; ++at, ++digits) {
      const char c = text[at];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      // Refusing a fifth digit before it is added keeps value within 16 bits.
      if (d < 0 || digits >= 4) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(d);
    }
    if (digits == 0 || value > 0x7FFF) return std::nullopt;
    palette[k] = RgbOfBgr555(static_cast<std::uint16_t>(value));
    // Only the first three values take a comma, so a trailing one fails the end check below.
    if (k + 1 < palette.size()) {
      if (at >= text.size()) return std::nullopt;
      ++at;  // the comma
    }
  }
  if (at != text.size()) return std::nullopt;
  return palette;
}

std::string PaletteText(const ImportPalette& palette) {
  std::string text;
  for (const std::uint32_t rgb : palette) {
    char entry[8];
    // The mask holds the text to seven characters and the terminator, exactly the buffer.
    std::snprintf(entry, sizeof entry, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    if (!text.empty()) text += ',';
    text += entry;
  }
  return text;
}

std::vector<ImportPalette> PaletteBlock(const std::uint8_t* rom, std::int32_t romSize, std::int32_t address) {
  std::vector<ImportPalette> block;
  if (address < 0) return block;
  // 64-bit arithmetic cannot overflow near the largest address. A palette cut by the end is left
  // out: 20 bytes from address 0 give two.
  for (std::int64_t at = address; block.size() < kBlockPalettes && at + kPaletteBytes <= romSize; at += kPaletteBytes)
    block.push_back(PaletteFromBgr555(rom + at));
  return block;
}

}  // namespace unpacking
