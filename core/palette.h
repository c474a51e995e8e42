// Colour palettes of four colours for values 0..3, as the Game Boy Color
// stores them (BGR555: red in bits 0-4, green 5-9, blue 10-14, each entry
// two bytes, low byte first) and as pictures carry them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/tile_import.h"

namespace unpacking {

inline constexpr int kPaletteBytes = 8;  // four BGR555 entries

// A BGR555 value as 0xRRGGBB, each 5-bit channel spread over 8 bits.
constexpr std::uint32_t RgbOfBgr555(std::uint16_t v) {
  const auto spread = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
  return spread(v & 0x1F) << 16 | spread((v >> 5) & 0x1F) << 8 | spread((v >> 10) & 0x1F);
}

// The four colours at `bytes` (kPaletteBytes of a ROM, as the console reads them).
ImportPalette PaletteFromBgr555(const std::uint8_t* bytes);

// A palette as typed: "#RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB", or four BGR555
// values in hex as the console stores them, "7FFF,56B5,294A,0000".
std::optional<ImportPalette> ParseTilePalette(const std::string& text);

// A palette as "#RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB", which ParseTilePalette
// reads back.
std::string PaletteText(const ImportPalette& palette);

// The palettes of a Game Boy Color palette block at `address`: eight of
// kPaletteBytes each, fewer where the ROM ends first; none for an address
// outside the ROM.
inline constexpr int kBlockPalettes = 8;
std::vector<ImportPalette> PaletteBlock(const std::uint8_t* rom, std::int32_t romSize, std::int32_t address);

}  // namespace unpacking
