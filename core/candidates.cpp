/*
 * Turns the scanner's candidate list into what a front end shows: a filtered and ordered list,
 * thumbnails, captions, status lines and file names. The functions share no state; DecodeThumbnail
 * alone changes something, the Rom passed to it. One threshold, kConfidentAbove, settles which
 * candidates are listed by default, which count as found and which may be the next stream, so
 * these answers agree with each other.
 */
#include "core/candidates.h"

#include <algorithm>
#include <cstdio>

#include "core/file_names.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/text.h"
#include "engine/decode.h"

namespace unpacking {

// One pass that keeps the incoming order, so the best-first view is only as well ordered as the
// list passed in.
std::vector<ScanCandidate> ShownCandidates(const std::vector<ScanCandidate>& candidates, const CandidateFilter& filter) {
  std::vector<ScanCandidate> shown;
  for (const ScanCandidate& c : candidates) {
    if (filter.mode != 0 && ModeNumber(c.mode) != filter.mode) continue;
    if (!filter.all && c.confidence < kConfidentAbove) continue;
    shown.push_back(c);
  }
  // A stable sort: candidates with the same start and mode stay in the order they came in, best
  // first.
  if (filter.order == CandidateOrder::kByAddress)
    std::stable_sort(shown.begin(), shown.end(), [](const ScanCandidate& a, const ScanCandidate& b) {
      return a.start != b.start ? a.start < b.start : ModeNumber(a.mode) < ModeNumber(b.mode);
    });
  return shown;
}

// The grid is worked out from the candidate and the arrangement alone. The decoded tiles stay in
// rom's workspace, so draw them before the next decode there replaces them.
TileGrid DecodeThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement) {
  Decode(rom.workspace, c.mode, c.start);
  return ThumbnailGrid(c, arrangement);
}

std::string ScanStoppedText(ScanStop why) {
  switch (why) {
    case ScanStop::kByUser: return Tr("Candidates", "Поиск графики остановлен.");
    case ScanStop::kOutOfMemory: return Tr("Candidates", "Поиск графики остановлен: не хватило памяти.");
    case ScanStop::kFailed: break;
  }
  return Tr("Candidates", "Поиск графики не удался.");
}

std::string ScanFoundText(const std::vector<ScanCandidate>& candidates) {
  const auto confident = std::count_if(candidates.begin(), candidates.end(),
                                       [](const ScanCandidate& c) { return c.confidence >= kConfidentAbove; });
  // Made signed to match what count_if returns. With 42 candidates, 12 of them confident, this is
  // 30; at 0 the bracketed part is left out.
  const auto others = static_cast<std::ptrdiff_t>(candidates.size()) - confident;
  std::string text = Fill(Tr("Candidates", "Найдено картинок: %1"), {std::to_string(confident)});
  if (others > 0)
    text += Fill(Tr("Candidates", " (ещё кандидатов ниже порога уверенности: %1)"), {std::to_string(others)});
  return text + ".";
}

std::string NoFurtherCandidate(bool forward, Mode mode) {
  return Fill(forward ? Tr("Candidates", "Дальше найденной графики режима %1 нет.")
                      : Tr("Candidates", "Раньше найденной графики режима %1 нет."),
              {std::to_string(ModeNumber(mode))});
}

std::string ScanButtonText(bool scanning) {
  return scanning ? Tr("Candidates", "Остановить поиск") : Tr("Candidates", "Искать снова");
}

TileGrid ThumbnailGrid(const ScanCandidate& c, const Arrangement& arrangement) {
  // Stops the build if the default arrangement and the thumbnail's column count ever drift apart.
  static_assert(Arrangement{}.columns == kThumbnailColumns);
  // A candidate of 0 tiles still gets a grid of 1, and one of 1000 tiles is cut to 256.
  return PictureGrid(std::clamp(c.tiles, 1, kThumbnailTiles), arrangement);
}

std::string CandidateCaption(const ScanCandidate& c) {
  char confidence[16];
  std::snprintf(confidence, sizeof confidence, "%.2f", c.confidence);
  return Fill(Tr("Candidates", "%1  режим %2\n%3, %4\nуверенность %5"),
              {AddressText(c.start), std::to_string(ModeNumber(c.mode)), TileCount(c.tiles), ByteCount(c.length()),
               confidence});
}

std::string CandidateFileName(const ScanCandidate& c) { return PictureFileName(c.start, c.mode, c.tiles); }

// Reads the name from left to right with one index. In "h01A2F0-m2-256.png" it stands at 7 after
// the hex digits, at 10 after the mode, at 11 after the dash and at 14 after the tile count.
bool ExtractMayWrite(const std::string& name) {
  if (name == "index.json" || name == "index.html") return true;
  // h, at least six hex digits (upper case), -m1..3, -tiles, .png
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t at = 0;
  if (name.empty() || name[at++] != 'h') return false;
  const std::size_t hexFrom = at;
  while (at < name.size() && hex(name[at])) ++at;
  if (at - hexFrom < 6) return false;
  // The index is at most name.size() here, which compare accepts; a name that ends early just
  // compares unequal.
  if (name.compare(at, 3, "-m1") != 0 && name.compare(at, 3, "-m2") != 0 && name.compare(at, 3, "-m3") != 0)
    return false;
  at += 3;
  if (at >= name.size() || name[at++] != '-') return false;
  const std::size_t digitsFrom = at;
  while (at < name.size() && digit(name[at])) ++at;
  // Compares the whole rest of the name, so "….png.bak" is refused, and so is a name with no
  // digits before ".png".
  return at > digitsFrom && name.compare(at, std::string::npos, ".png") == 0;
}

// Keeps the smallest start seen, so the list may be in any order. A stream that starts exactly at
// the address does not count as next.
std::optional<std::int32_t> NextStreamStart(const std::vector<ScanCandidate>& candidates, std::int32_t address) {
  std::optional<std::int32_t> next;
  for (const ScanCandidate& c : candidates)
    if (c.start > address && c.confidence >= kConfidentAbove && (!next || c.start < *next)) next = c.start;
  return next;
}

}  // namespace unpacking
