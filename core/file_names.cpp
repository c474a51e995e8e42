/*
 * Makes file names by joining a shortened ROM name with an address, a mode or a fixed ending, and
 * reads a patch's format back from its name. The names depend on the arguments alone; picture
 * names leave the ROM's name out.
 */
#include "core/file_names.h"

#include "core/label.h"

namespace unpacking {

std::string NameStem(const std::string& romName) {
  std::string stem = romName.substr(romName.find_last_of("/\\") == std::string::npos ? 0 : romName.find_last_of("/\\") + 1);
  // Only the last extension goes: "a.b.gbc" becomes "a.b". A leading dot is kept, so ".gbc" does
  // not turn into an empty stem.
  if (const auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  if (stem.size() > kNameStemBytes) {
    // stem[cut] is the first byte dropped. If a two-byte character fills bytes 63 and 64, cut
    // moves back to 63 and the character goes whole.
    std::size_t cut = kNameStemBytes;
    // Not inside a UTF-8 character: back to the first byte of one.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem.empty() ? "rom" : stem;
}

std::string TileBytesFileName(const std::string& romName, std::int32_t address, Mode mode, bool marked) {
  return NameStem(romName) + "-" + AddressText(address) + (marked ? "" : "-m" + std::to_string(ModeNumber(mode))) + ".gbc";
}

std::string PictureFileName(std::int32_t address, Mode mode, std::int32_t tiles) {
  return AddressText(address) + "-m" + std::to_string(ModeNumber(mode)) + "-" + std::to_string(tiles) + ".png";
}

std::string NewRomFileName(const std::string& romName) { return NameStem(romName) + "-new.gbc"; }

std::string PatchFileName(const std::string& romName, PatchFormat format) {
  return NameStem(romName) + (format == PatchFormat::kBps ? ".bps" : ".ips");
}

std::optional<PatchFormat> PatchFormatOfName(const std::string& name) {
  std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  // Lowers ASCII letters only, whatever the locale.
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (tail == ".bps") return PatchFormat::kBps;
  if (tail == ".ips") return PatchFormat::kIps;
  return std::nullopt;
}

std::string ProjectFileName(const std::string& romName) { return NameStem(romName) + "-translation.json"; }

}  // namespace unpacking
