// The translation project file: the clean ROM it is made for (its size and
// CRC-32) and the edits in the order they are applied, so that a
// translation can be kept as pictures and one small file and built again.
//
//   {"base": {"size": 262144, "crc32": "89abcdef"},
//    "edits": [{"address": "h020000", "mode": 3, "old_tiles": 256,
//               "picture": "alphabet.png"}]}
//
// Each edit gives its tiles as "picture" (a PNG as decode --png writes it),
// "tiles" (a raw tile file), both paths relative to the project file, or
// "tiles_base64" (the bytes inline). Optional: "room" (bytes of padding
// after the old data it may take), "allow_tile_changes", "allow_header",
// "name", "scale" (of a picture, 1..16, 2 by default). Beside "edits" a
// project may keep "bookmarks" (core/bookmarks.h). Unknown members are
// ignored. The reader checks the file; the front end reads the files an
// edit names and builds (core/edits.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks.h"
#include "core/edits.h"

namespace unpacking {

// Pictures as decode --png writes them by default: two pixels a tile pixel
// (an edit's "scale" says otherwise).
inline constexpr int kProjectPictureScale = 2;
inline constexpr int kProjectLargestScale = 16;

struct ProjectEdit {
  enum class Source : std::uint8_t { kInline, kPicture, kTiles };
  Edit edit;  // the tiles already in it for kInline
  Source source = Source::kInline;
  std::string path;  // for kPicture and kTiles, as the file gives it
  int scale = kProjectPictureScale;  // pixels a tile pixel, for kPicture
};

struct Project {
  std::int64_t baseSize = 0;
  std::uint32_t baseCrc = 0;
  std::vector<ProjectEdit> edits;
  std::vector<Bookmark> bookmarks;  // "bookmarks", optional (core/bookmarks.h)
};

// The most edits a project may hold: far more than any translation has,
// and few enough that a build stays within seconds (each edit is
// compressed, laid in and decoded back).
inline constexpr std::size_t kMostProjectEdits = 4096;

struct ProjectRead {
  std::optional<Project> project;
  std::string error;  // why not, worded for the user
};
ProjectRead ReadProject(std::string_view text);

// The project of `edits` made on `base`, every edit's tiles inline, with
// the bookmarks when there are any.
std::string WriteProject(const ByteVector& base, const std::vector<Edit>& edits,
                         const std::vector<Bookmark>& bookmarks = {});

// What is wrong with edit `index` (0-based) of a project: "Проект, правка 2: …".
std::string ProjectEditMessage(std::size_t index, const std::string& what);

// "" when `base` is the project's base ROM; else why not.
std::string CheckProjectBase(const Project& project, const ByteVector& base);

// Base64 (RFC 4648, with padding), as the project keeps bytes inline.
std::string Base64(const ByteVector& bytes);
std::optional<ByteVector> FromBase64(std::string_view text);

}  // namespace unpacking
