/*
 * Converts bookmarks to JSON and back, and ties a bookmarks file to its ROM. BookmarksJson and
 * ReadBookmarks handle the bare list; WriteBookmarksFile and ReadBookmarksFile wrap it with the
 * ROM's size and CRC-32, which must both match on reading. Reading stops at the first problem and
 * reports it in `error`.
 */
#include "core/bookmarks.h"

#include "core/label.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/text.h"
#include "engine/address.h"

namespace unpacking {
namespace {

constexpr const char* kRawName = "raw";

// Entries are counted from 0 in the code and from 1 for the user: index 0 is reported as bookmark
// 1.
std::string EntryError(std::size_t index, const std::string& what) {
  return Fill(Tr("Bookmarks", "Закладка %1: %2."), {std::to_string(index + 1), what});
}

}  // namespace

// Tiles, palette and note are left out when unset, and ReadBookmarks then keeps the defaults of a
// new Bookmark, so the round trip loses nothing. A bookmark without a mode is written as "raw",
// since the reader demands a mode.
json::Value BookmarksJson(const std::vector<Bookmark>& bookmarks) {
  json::Array list;
  for (const Bookmark& b : bookmarks) {
    json::Object entry{{"name", b.name}, {"address", AddressText(b.address)}};
    if (b.mode) entry.emplace_back("mode", ModeNumber(*b.mode));
    else entry.emplace_back("mode", kRawName);
    if (b.tiles > 0) entry.emplace_back("tiles", b.tiles);
    entry.emplace_back("columns", b.arrangement.columns);
    entry.emplace_back("order", TileOrderName(b.arrangement.order));
    if (b.palette) entry.emplace_back("palette", PaletteText(*b.palette));
    if (!b.note.empty()) entry.emplace_back("note", b.note);
    list.emplace_back(std::move(entry));
  }
  return list;
}

// After an error, `bookmarks` still holds the entries read before the bad one, so check ok()
// before using the list.
BookmarksRead ReadBookmarks(const json::Value& value) {
  BookmarksRead read;
  const json::Array* list = value.array();
  if (!list) {
    read.error = Tr("Bookmarks", "Закладки должны быть списком.");
    return read;
  }
  // The count is checked before any entry is parsed; exactly kMostBookmarks entries still pass.
  if (list->size() > kMostBookmarks) {
    read.error = Fill(Tr("Bookmarks", "Закладок %1, а больше %2 не берётся."),
                      {std::to_string(list->size()), std::to_string(kMostBookmarks)});
    return read;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json::Value& e = (*list)[i];
    Bookmark b;
    // Tells two cases apart: a missing field is an empty string and fine, while a value that is
    // not a string or is too long gives nothing and refuses the list. The limit counts bytes, so
    // 1000 bytes hold only 500 Cyrillic letters in UTF-8.
    const auto text = [&e](const char* name) -> std::optional<std::string> {
      const json::Value* v = e.find(name);
      if (!v) return std::string();
      if (!v->string() || v->string()->size() > kLongestBookmarkText) return std::nullopt;
      return *v->string();
    };
    const std::optional<std::string> name = text("name"), note = text("note");
    if (!name || !note) {
      read.error = EntryError(i, Fill(Tr("Bookmarks", "имя и заметка — строки не длиннее %1 байт"),
                                      {std::to_string(kLongestBookmarkText)}));
      return read;
    }
    b.name = *name;
    b.note = *note;
    const json::Value* address = e.find("address");
    // The address is required: a missing one, a value that is not a string and text that does not
    // parse all end in the same error. Whether it lies inside a particular ROM is not checked
    // here.
    const std::optional<std::int32_t> at =
        address && address->string() ? ParseAddress(*address->string()) : std::nullopt;
    if (!at) {
      read.error = EntryError(i, Tr("Bookmarks", "адрес не понят"));
      return read;
    }
    b.address = *at;
    const json::Value* mode = e.find("mode");
    if (mode && mode->string() && *mode->string() == kRawName) {
      // The reset is needed because a new Bookmark starts in Mode::kShortLZ, and an empty mode is
      // what marks raw tiles.
      b.mode.reset();
    } else if (const std::optional<std::int64_t> n = json::Whole(mode, 1, 3)) {
      b.mode = ModeFromNumber(static_cast<int>(*n));
    } else {
      read.error = EntryError(i, Tr("Bookmarks", "режим должен быть 1, 2, 3 или \"raw\""));
      return read;
    }
    // One upper bound, taken from Mode::kShortLZ, applies whatever the entry's own mode is.
    if (const json::Value* tiles = e.find("tiles")) {
      const std::optional<std::int64_t> n = json::Whole(tiles, 0, PassTiles(Mode::kShortLZ));
      if (!n) {
        read.error = EntryError(i, Tr("Bookmarks", "число тайлов не понято"));
        return read;
      }
      b.tiles = static_cast<std::int32_t>(*n);
    }
    if (const json::Value* columns = e.find("columns")) {
      // Narrower than --columns, which goes up to 1024: a bookmark with 33 columns is refused. A
      // missing field keeps the default of 16.
      const std::optional<std::int64_t> n = json::Whole(columns, kFewestColumns, kMostColumns);
      if (!n) {
        read.error = EntryError(i, Fill(Tr("Bookmarks", "тайлов в ряду — от %1 до %2"),
                                        {std::to_string(kFewestColumns), std::to_string(kMostColumns)}));
        return read;
      }
      b.arrangement.columns = static_cast<int>(*n);
    }
    if (const json::Value* order = e.find("order")) {
      const std::optional<TileOrder> o = order->string() ? TileOrderFromName(*order->string()) : std::nullopt;
      if (!o) {
        read.error = EntryError(i, Tr("Bookmarks", "порядок тайлов — rows, sprites8x16 или columns"));
        return read;
      }
      b.arrangement.order = *o;
    }
    if (const json::Value* palette = e.find("palette")) {
      // A palette that is present but does not parse is an error; only a missing one means the
      // default greys.
      b.palette = palette->string() ? ParseTilePalette(*palette->string()) : std::nullopt;
      if (!b.palette) {
        read.error = EntryError(i, Tr("Bookmarks", "палитра не понята"));
        return read;
      }
    }
    read.bookmarks.push_back(std::move(b));
  }
  return read;
}

std::string WriteBookmarksFile(std::int64_t romSize, std::uint32_t romCrc, const std::vector<Bookmark>& bookmarks) {
  const json::Object root{{"rom", json::Object{{"size", romSize}, {"crc32", Crc32Text(romCrc)}}},
                          {"bookmarks", BookmarksJson(bookmarks)}};
  return json::Write(root);
}

// Checks run from the outside in: valid JSON first, then the ROM's identity, then the list. A file
// for another ROM is thus refused before its entries are looked at.
BookmarksRead ReadBookmarksFile(std::string_view text, std::int64_t romSize, std::uint32_t romCrc) {
  BookmarksRead read;
  const json::ParseResult parsed = json::Parse(text);
  if (!parsed.value) {
    read.error = Fill(Tr("Bookmarks", "Файл закладок — не JSON (строка %1, столбец %2)."),
                      {std::to_string(parsed.line), std::to_string(parsed.column)});
    return read;
  }
  const json::Value* rom = parsed.value->find("rom");
  const json::Value* size = rom ? rom->find("size") : nullptr;
  const json::Value* crc = rom ? rom->find("crc32") : nullptr;
  // A missing or malformed checksum becomes an empty optional, which never equals `romCrc`, so the
  // test below refuses such a file too.
  const std::optional<std::uint32_t> fileCrc = crc && crc->string() ? ParseCrc32(*crc->string()) : std::nullopt;
  // JSON numbers are compared as doubles, which hold whole numbers of a ROM's size exactly.
  if (!size || !size->number() || *size->number() != static_cast<double>(romSize) || fileCrc != romCrc) {
    read.error = Tr("Bookmarks", "Файл закладок сделан для другого рома.");
    return read;
  }
  const json::Value* list = parsed.value->find("bookmarks");
  if (!list) {
    read.error = Tr("Bookmarks", "Закладки должны быть списком.");
    return read;
  }
  return ReadBookmarks(*list);
}

// The name depends on the CRC-32 alone; the size is compared only when the file is read.
std::string BookmarksFileName(std::uint32_t romCrc) { return "bookmarks-" + Crc32Text(romCrc) + ".json"; }

// The note's separator depends on the name: with both the line ends in " — name: note", with a
// note alone in " — note".
std::string BookmarkLine(const Bookmark& b) {
  std::string line = AddressText(b.address) + "  ";
  line += b.mode ? Fill(Tr("Bookmarks", "режим %1"), {std::to_string(ModeNumber(*b.mode))})
                 : Tr("Bookmarks", "сырые тайлы");
  if (b.tiles > 0) line += ", " + TileCount(b.tiles);
  if (!b.name.empty()) line += " — " + b.name;
  if (!b.note.empty()) line += (b.name.empty() ? " — " : ": ") + b.note;
  return line;
}

}  // namespace unpacking
