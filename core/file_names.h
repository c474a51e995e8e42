// The names the page gives its downloads, made from the ROM's name: short
// enough for any file system whatever the ROM is called, and the same for
// the same request every time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/format.h"
#include "engine/patch.h"

namespace unpacking {

// The ROM's name without its folder and extension, at most this many bytes
// (cut between characters), "rom" when nothing is left: names built on it
// stay far below the 255 bytes a file name may have.
inline constexpr std::size_t kNameStemBytes = 64;
std::string NameStem(const std::string& romName);

// "game-h010000.gbc" for the marked tiles, "game-h010000-m2.gbc" for a
// whole pass.
std::string TileBytesFileName(const std::string& romName, std::int32_t address, Mode mode, bool marked);
// "h010000-m2-101.png", as decode --tiles 101 --png would name it.
std::string PictureFileName(std::int32_t address, Mode mode, std::int32_t tiles);
// "game-new.gbc", and its patch "game.bps" or "game.ips".
std::string NewRomFileName(const std::string& romName);
std::string PatchFileName(const std::string& romName, PatchFormat format);
// The patch format a file's name ends in (.bps or .ips, any case).
std::optional<PatchFormat> PatchFormatOfName(const std::string& name);
// "game-translation.json": the translation project of the ROM's edits.
std::string ProjectFileName(const std::string& romName);

}  // namespace unpacking
