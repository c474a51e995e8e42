// The scan's candidates as front ends list them: which are shown and in
// what order, and the name of each one's picture file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/tile_pixels.h"
#include "engine/rom.h"
#include "engine/scan.h"

namespace unpacking {

// The tiles a thumbnail shows at most, and in how many columns.
inline constexpr int kThumbnailTiles = 256;
inline constexpr int kThumbnailColumns = 16;
// A candidate's thumbnail: its first tiles (at most kThumbnailTiles), in
// the arrangement the user chose; in the default one, at most
// kThumbnailColumns a row.
TileGrid ThumbnailGrid(const ScanCandidate& c, const Arrangement& arrangement = {});

// A candidate's thumbnail, decoded on `rom` (a ROM of the thumbnails' own,
// holding the session's ROM, so that the session's pass stays as it is):
// the grid of its output area to draw.
TileGrid DecodeThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement = {});

// Why a scan ended without its candidates, and its words ("Поиск графики
// остановлен."), for the gallery of every front end.
enum class ScanStop { kByUser, kOutOfMemory, kFailed };
std::string ScanStoppedText(ScanStop why);
// The gallery's button: "Остановить поиск" while a scan runs, else
// "Искать снова".
std::string ScanButtonText(bool scanning);

// After a scan: "Найдено картинок: 12 (ещё 30 кандидатов ниже порога
// уверенности)." — the candidates the scanner stands by, and the others.
std::string ScanFoundText(const std::vector<ScanCandidate>& candidates);
// F3 (forward) or Shift+F3 with no candidate of the mode that way.
std::string NoFurtherCandidate(bool forward, Mode mode);

enum class CandidateOrder { kBestFirst, kByAddress };

struct CandidateFilter {
  int mode = 0;          // 1..3, or 0 for every mode
  bool all = false;      // also those the scanner does not stand by
  CandidateOrder order = CandidateOrder::kBestFirst;
};

// The candidates shown under `filter`, from the scan's list (best first).
std::vector<ScanCandidate> ShownCandidates(const std::vector<ScanCandidate>& candidates, const CandidateFilter& filter);

// "h01A2F0  режим 2\n256 тайлов, 1234 байт\nуверенность 0.87"
std::string CandidateCaption(const ScanCandidate& c);

// "h01A2F0-m2-256.png", as decode --tiles 256 --png would name it.
std::string CandidateFileName(const ScanCandidate& c);
// True when `name` is a name of that form, or another file extract writes
// beside the pictures (index.json, index.html): extract may write over a
// file so named.
bool ExtractMayWrite(const std::string& name);

// The start of the nearest stream after `address` that the scanner stands
// by, in any mode: what bounds the padding an edit there may take.
std::optional<std::int32_t> NextStreamStart(const std::vector<ScanCandidate>& candidates, std::int32_t address);

}  // namespace unpacking
