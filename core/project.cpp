/*
 * Turns the project's JSON text into a Project and a list of edits back into such text, and tells
 * whether a ROM is the one a project was made for. ReadProject checks members in order and stops
 * at the first problem, with a message for the user; problems within an edit go through
 * ProjectEditMessage to carry its number. It opens no files: tiles given by path leave only the
 * path and scale in the edit, while inline ones are decoded by FromBase64. WriteProject stores all
 * tiles inline through Base64, so its result needs no files beside it.
 */
#include "core/project.h"

#include "core/json.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/text.h"
#include "engine/address.h"
#include "engine/patch.h"

namespace unpacking {
namespace {

// A digit's position is its 6-bit value; encoding indexes this table and decoding searches it, so
// the order must not change.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string ProjectEditMessage(std::size_t index, const std::string& what) {
  std::string text = Fill(Tr("Project", "Проект, правка %1: %2"), {std::to_string(index + 1), what});
  // A full stop is added only where the text lacks one, so reasons may come with or without it.
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string Base64(const ByteVector& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes form one 24-bit group, with zeros for those past the end. A lone 0x4D gives
    // 0x4D0000, whose first two digits are 19 and 16, so the result is "TQ==".
    const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                            (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kBase64Digits[(n >> 18) & 63];
    out += kBase64Digits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64Digits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64Digits[n & 63] : '=';
  }
  return out;
}

std::optional<ByteVector> FromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  ByteVector out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t n = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int digit = -1;
      // Padding is accepted only in the last two places of the last group. Once one '=' is seen,
      // any other character leaves digit at -1, so "AB=C" and "A===" are both refused, as are
      // spaces and line breaks.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        digit = 0;
      } else if (padding == 0) {
        for (int d = 0; d < 64; ++d)
          if (kBase64Digits[d] == c) digit = d;
      }
      if (digit < 0) return std::nullopt;
      n = n << 6 | static_cast<std::uint32_t>(digit);
    }
    // Each '=' takes one byte off the group: "TQ==" gives 0x4D alone, "TWE=" gives 0x4D and 0x61.
    // Empty text gives an empty vector, not a failure.
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

ProjectRead ReadProject(std::string_view text) {
  ProjectRead read;
  const json::ParseResult parsed = json::Parse(text);
  if (!parsed.value) {
    read.error = Fill(Tr("Project", "Файл проекта — не JSON (строка %1, столбец %2)."),
                      {std::to_string(parsed.line), std::to_string(parsed.column)});
    return read;
  }
  const json::Value& root = *parsed.value;
  const json::Value* base = root.find("base");
  const std::optional<std::int64_t> size = json::Whole(base ? base->find("size") : nullptr, 1, kRomAreaSize);
  const json::Value* crcValue = base ? base->find("crc32") : nullptr;
  // The checksum must be a JSON string; a number is treated as missing.
  const std::optional<std::uint32_t> crc =
      crcValue && crcValue->string() ? ParseCrc32(*crcValue->string()) : std::nullopt;
  if (!size || !crc) {
    read.error = Tr("Project", "В проекте нет базового рома: нужны \"base\": {\"size\": …, \"crc32\": \"…\"}.");
    return read;
  }
  const json::Value* editsValue = root.find("edits");
  const json::Array* edits = editsValue ? editsValue->array() : nullptr;
  if (!edits) {
    read.error = Tr("Project", "В проекте нет списка правок \"edits\".");
    return read;
  }
  if (edits->size() > kMostProjectEdits) {
    read.error = Fill(Tr("Project", "В проекте %1 правок, а больше %2 не берётся."),
                      {std::to_string(edits->size()), std::to_string(kMostProjectEdits)});
    return read;
  }
  // Filled locally and moved into the result only at the very end, so a failure partway returns an
  // error and no half-read project.
  Project project;
  project.baseSize = *size;
  project.baseCrc = *crc;
  for (std::size_t i = 0; i < edits->size(); ++i) {
    const json::Value& e = (*edits)[i];
    ProjectEdit edit;
    const json::Value* address = e.find("address");
    std::optional<std::int32_t> at;
    // A string is read as an address in text form, a number as a plain offset, at most one below
    // the ROM area's size.
    if (address && address->string()) at = ParseAddress(*address->string());
    else if (const std::optional<std::int64_t> n = json::Whole(address, 0, kRomAreaSize - 1)) at = static_cast<std::int32_t>(*n);
    if (!at) {
      read.error = ProjectEditMessage(i, Tr("Project", "адрес не понят"));
      return read;
    }
    const std::optional<std::int64_t> mode = json::Whole(e.find("mode"), 1, 3);
    if (!mode) {
      read.error = ProjectEditMessage(i, Tr("Project", "режим должен быть 1, 2 или 3"));
      return read;
    }
    // The range check above is what lets the result be dereferenced without a test.
    edit.edit.mode = *ModeFromNumber(static_cast<int>(*mode));
    edit.edit.address = *at;
    // The upper limit depends on the mode, so the mode has to be read first.
    const std::optional<std::int64_t> oldTiles = json::Whole(e.find("old_tiles"), 1, PassTiles(edit.edit.mode));
    if (!oldTiles) {
      read.error = ProjectEditMessage(i, Fill(Tr("Project", "\"old_tiles\" — число тайлов старой картинки, от 1 до %1"),
                                     {std::to_string(PassTiles(edit.edit.mode))}));
      return read;
    }
    edit.edit.oldTiles = static_cast<std::int32_t>(*oldTiles);
    // A missing "room" keeps the edit's default, but one that is present and out of range refuses
    // the project.
    if (const json::Value* room = e.find("room")) {
      const std::optional<std::int64_t> n = json::Whole(room, 0, kRomAreaSize);
      if (!n) {
        read.error = ProjectEditMessage(i, Tr("Project", "\"room\" — число байт заполнителя"));
        return read;
      }
      edit.edit.room = static_cast<std::int32_t>(*n);
    }
    // Only a JSON true sets a flag. A missing member or another type, such as 1 or "true", counts
    // as false without an error.
    const auto flag = [&e](const char* name) {
      const json::Value* v = e.find(name);
      return v && v->boolean() && *v->boolean();
    };
    edit.edit.allowTileChanges = flag("allow_tile_changes");
    edit.edit.allowHeader = flag("allow_header");
    if (const json::Value* name = e.find("name"); name && name->string()) edit.edit.name = *name->string();
    const json::Value* picture = e.find("picture");
    const json::Value* tiles = e.find("tiles");
    const json::Value* inlined = e.find("tiles_base64");
    // Presence is counted here, not type, so two sources are refused even if one of them is
    // malformed.
    const int sources = (picture != nullptr) + (tiles != nullptr) + (inlined != nullptr);
    if (sources != 1) {
      read.error = ProjectEditMessage(i, Tr("Project", "тайлы задаёт ровно одно из \"picture\", \"tiles\" и \"tiles_base64\""));
      return read;
    }
    // The source stays at its default, kInline, in this branch, and "scale" is not looked at.
    if (inlined) {
      std::optional<ByteVector> bytes = inlined->string() ? FromBase64(*inlined->string()) : std::nullopt;
      if (!bytes) {
        read.error = ProjectEditMessage(i, Tr("Project", "\"tiles_base64\" — не base64"));
        return read;
      }
      edit.edit.tiles = std::move(*bytes);
    } else {
      // Exactly one source is present and it is not the inline one, so tiles is non-null whenever
      // picture is null.
      const json::Value* path = picture ? picture : tiles;
      if (!path->string() || path->string()->empty()) {
        read.error = ProjectEditMessage(i, Tr("Project", "путь к файлу тайлов должен быть непустой строкой"));
        return read;
      }
      edit.source = picture ? ProjectEdit::Source::kPicture : ProjectEdit::Source::kTiles;
      // Checked for raw tile files too, although only pictures use it: a bad value refuses the
      // project either way.
      if (const json::Value* scale = e.find("scale")) {
        const std::optional<std::int64_t> n = json::Whole(scale, 1, kProjectLargestScale);
        if (!n) {
          read.error = ProjectEditMessage(i, Tr("Project", "\"scale\" — масштаб картинки от 1 до 16"));
          return read;
        }
        edit.scale = static_cast<int>(*n);
      }
      edit.path = *path->string();
    }
    // File order is kept, since edits are applied in that order.
    project.edits.push_back(std::move(edit));
  }
  // Bookmarks are optional, but when present and faulty they fail the whole read, edits included.
  if (const json::Value* bookmarks = root.find("bookmarks")) {
    BookmarksRead marks = ReadBookmarks(*bookmarks);
    if (!marks.ok()) {
      read.error = Fill(Tr("Project", "Проект: %1"), {marks.error});
      return read;
    }
    project.bookmarks = std::move(marks.bookmarks);
  }
  read.project = std::move(project);
  return read;
}

std::string WriteProject(const ByteVector& base, const std::vector<Edit>& edits,
                         const std::vector<Bookmark>& bookmarks) {
  json::Array list;
  for (const Edit& e : edits) {
    json::Object edit{{"address", AddressText(e.address)},
                      {"mode", ModeNumber(e.mode)},
                      {"old_tiles", e.oldTiles}};
    // Members at their plain values are left out to keep the file small; the reader takes a
    // missing flag as false.
    if (e.room > 0) edit.emplace_back("room", e.room);
    if (e.allowTileChanges) edit.emplace_back("allow_tile_changes", true);
    if (e.allowHeader) edit.emplace_back("allow_header", true);
    if (!e.name.empty()) edit.emplace_back("name", e.name);
    edit.emplace_back("tiles_base64", Base64(e.tiles));
    list.emplace_back(std::move(edit));
  }
  // Size and checksum are taken from the ROM passed in, so it must be the clean one the edits were
  // made on: CheckProjectBase later compares against exactly these two values.
  json::Object root{
      {"base", json::Object{{"size", static_cast<std::int64_t>(base.size())},
                            {"crc32", Crc32Text(Crc32(base.data(), base.size()))}}},
      {"edits", std::move(list)}};
  if (!bookmarks.empty()) root.emplace_back("bookmarks", BookmarksJson(bookmarks));
  return json::Write(root);
}

std::string CheckProjectBase(const Project& project, const ByteVector& base) {
  // Computed even when the sizes already differ, because the message quotes both checksums.
  const std::uint32_t crc = Crc32(base.data(), base.size());
  if (static_cast<std::int64_t>(base.size()) == project.baseSize && crc == project.baseCrc) return "";
  return Fill(Tr("Project", "Проект сделан для другого рома: %1 байт, CRC-32 %2, а этот ром — %3 байт, CRC-32 %4."),
              {std::to_string(project.baseSize), Crc32Text(project.baseCrc), std::to_string(base.size()),
               Crc32Text(crc)});
}

}  // namespace unpacking
