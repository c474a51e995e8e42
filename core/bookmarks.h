// Bookmarks: addresses the user named, with how to show what lies there
// (mode or raw tiles, the marked tiles, the arrangement, the palette) and a
// note. They are kept with the ROM, by its CRC-32, between runs (a native
// front end in a file of its data folder, the page in its storage), and in
// the translation project file. Everything here is text in, text out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/arrangement.h"
#include "core/json.h"
#include "core/tile_import.h"
#include "engine/format.h"

namespace unpacking {

struct Bookmark {
  std::string name;
  std::int32_t address = 0;
  std::optional<Mode> mode = Mode::kShortLZ;  // nothing: raw tiles
  std::int32_t tiles = 0;                     // tiles marked; 0 for no mark
  Arrangement arrangement;
  std::optional<ImportPalette> palette;       // the four greys when nothing
  std::string note;
  bool operator==(const Bookmark&) const = default;
};

// Far more than anyone names by hand, and few enough that a list stays
// quick to draw and a hostile file cheap to refuse.
inline constexpr std::size_t kMostBookmarks = 4096;
inline constexpr std::size_t kLongestBookmarkText = 1000;  // name or note, in bytes

// The list as JSON, and back; a list that is not one, an entry that makes
// no sense or too many are refused with why, in the user's words.
json::Value BookmarksJson(const std::vector<Bookmark>& bookmarks);
struct BookmarksRead {
  std::vector<Bookmark> bookmarks;
  std::string error;
  bool ok() const { return error.empty(); }
};
BookmarksRead ReadBookmarks(const json::Value& list);

// The file a front end keeps them in for one ROM:
//   {"rom": {"size": 262144, "crc32": "89abcdef"}, "bookmarks": [...]}
// A file made for another ROM is refused.
std::string WriteBookmarksFile(std::int64_t romSize, std::uint32_t romCrc, const std::vector<Bookmark>& bookmarks);
BookmarksRead ReadBookmarksFile(std::string_view text, std::int64_t romSize, std::uint32_t romCrc);
// "bookmarks-89abcdef.json": the file's name for a ROM, and the page's key.
std::string BookmarksFileName(std::uint32_t romCrc);

// A line of the list: "h020000  режим 3, 256 тайлов — Алфавит: note".
std::string BookmarkLine(const Bookmark& bookmark);

}  // namespace unpacking
