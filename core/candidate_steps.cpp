/*
 * Moves a candidate's start or end, splits it or joins it with its successor, giving back either
 * the changed candidate or a refusal to show the user. The list version finds its entry first and
 * handles split and join itself; the view version builds a temporary candidate from an address and
 * a mark. Both then share one routine for the four moves, which takes new starts from the probe
 * and new ends from the readable tile ends. The list is written only once a step has succeeded, so
 * a refusal leaves it as it was.
 */
#include "core/candidate_steps.h"

#include <algorithm>

#include "core/label.h"
#include "core/text.h"

namespace unpacking {
namespace {

CandidateEditResult Refused(std::string why) {
  CandidateEditResult r;
  r.refusal = std::move(why);
  return r;
}

CandidateEditResult Done(const ScanCandidate& c) {
  CandidateEditResult r;
  r.done = true;
  r.changed = c;
  return r;
}

// The index in `ends` of the end `c` has now: the one of its tiles, or the
// last before them.
std::ptrdiff_t EndIndex(const std::vector<TileEnd>& ends, const ScanCandidate& c) {
  std::ptrdiff_t i = -1;
  for (std::size_t k = 0; k < ends.size() && ends[k].tiles <= c.tiles; ++k) i = static_cast<std::ptrdiff_t>(k);
  return i;
}

// `c` with its start or end moved; its confidence stays.
CandidateEditResult Moved(const StartProbe& probe, const std::uint8_t* rom, std::int32_t size, const ScanCandidate& c,
                          CandidateEdit edit) {
  const bool forward = edit == CandidateEdit::kStartOn || edit == CandidateEdit::kEndOn;
  if (edit == CandidateEdit::kStartBack || edit == CandidateEdit::kStartOn) {
    // A start moved on drops one tile here, so a picture of one tile would have none left.
    if (c.mode == Mode::kMaskGroups && forward && c.tiles <= 1)
      return Refused(Tr("CandidateSteps", "Начало не может пройти последний тайл картинки."));
    const std::optional<ScanCandidate> next = probe.NextStart(c.mode, c.start, forward);
    if (!next)
      return Refused(forward ? Tr("CandidateSteps", "Дальше правдоподобного начала нет.")
                             : Tr("CandidateSteps", "Раньше правдоподобного начала нет."));
    ScanCandidate moved = *next;
    moved.confidence = c.confidence;
    if (c.mode == Mode::kMaskGroups) {
      // Each group is a tile: the picture gains or loses one at its start
      // and keeps its end.
      for (const TileEnd& e : TileEnds(rom, size, c.mode, moved.start))
        if (e.end == c.end) {
          // The same end is looked up from the new start, so 10 tiles become 9 when the start
          // moves on by one group. If no end matches, the probe's own tiles and end stay.
          moved.tiles = e.tiles;
          moved.end = e.end;
          break;
        }
    }
    if (moved.tiles <= 0) return Refused(Tr("CandidateSteps", "Там не читается ни одного тайла."));
    return Done(moved);
  }
  // The end before its tiles, or the first after them.
  const std::vector<TileEnd> ends = TileEnds(rom, size, c.mode, c.start);
  // This relies on the ends coming in rising tile order. With ends at 2, 5 and 9 tiles and 5 now,
  // back keeps overwriting until 2 and on stops at 9; from 7, between two ends, they give 5 and 9.
  const TileEnd* to = nullptr;
  for (const TileEnd& e : ends) {
    if (!forward && e.tiles < c.tiles) to = &e;
    if (forward && e.tiles > c.tiles) {
      to = &e;
      break;
    }
  }
  if (!to)
    return Refused(forward ? Tr("CandidateSteps", "Дальше поток не читается.")
                           : Tr("CandidateSteps", "Короче картинка быть не может."));
  ScanCandidate moved = c;
  moved.tiles = to->tiles;
  moved.end = to->end;
  return Done(moved);
}

// Confidence and evidence are left out, so an entry still matches when only its scores differ.
bool SameCandidate(const ScanCandidate& a, const ScanCandidate& b) {
  return a.mode == b.mode && a.start == b.start && a.tiles == b.tiles && a.end == b.end;
}

}  // namespace

CandidateEditResult EditCandidate(const StartProbe& probe, const std::uint8_t* rom, std::int32_t size,
                                  std::vector<ScanCandidate>& candidates, const ScanCandidate& which,
                                  CandidateEdit edit) {
  const auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const ScanCandidate& c) { return SameCandidate(c, which); });
  if (it == candidates.end()) return Refused(Tr("CandidateSteps", "Этого кандидата в списке уже нет."));
  if (edit == CandidateEdit::kSplit) {
    // The end is the last byte of the stream, inclusive, so what follows begins one byte later.
    ScanCandidate rest = probe.Probe(which.mode, which.end + 1);
    if (rest.tiles <= 0)
      return Refused(Fill(Tr("CandidateSteps", "После %1 поток графики режима %2 не начинается."),
                          {AddressText(which.end + 1), std::to_string(ModeNumber(which.mode))}));
    rest.confidence = which.confidence;
    // Copied before the insert, which may reallocate the vector and leave the iterator dangling.
    const ScanCandidate first = *it;
    candidates.insert(it + 1, rest);
    return Done(first);
  }
  if (edit == CandidateEdit::kJoin) {
    // The next candidate of its mode by address.
    auto next = candidates.end();
    // The list is not in address order, so all of it is searched for the lowest start beyond this
    // one.
    for (auto c = candidates.begin(); c != candidates.end(); ++c)
      if (c->mode == which.mode && c->start > which.start && (next == candidates.end() || c->start < next->start)) next = c;
    if (next == candidates.end())
      return Refused(Tr("CandidateSteps", "Дальше кандидатов этого режима нет."));
    const std::vector<TileEnd> ends = TileEnds(rom, size, which.mode, which.start);
    // The end must match exactly: a stream that reads past the next candidate's end without a tile
    // ending there is refused.
    const auto reach = std::find_if(ends.begin(), ends.end(), [&](const TileEnd& e) { return e.end == next->end; });
    if (reach == ends.end())
      return Refused(Tr("CandidateSteps", "Поток не дочитывается до конца следующего кандидата: их не соединить."));
    ScanCandidate joined = which;
    joined.tiles = reach->tiles;
    joined.end = reach->end;
    joined.confidence = std::max(which.confidence, next->confidence);
    joined.evidence = which.evidence + next->evidence;
    *it = joined;
    // Erased last, because the neighbour may stand earlier in the list, and erasing it would then
    // invalidate the iterator just written through.
    candidates.erase(next);
    return Done(joined);
  }
  const CandidateEditResult r = Moved(probe, rom, size, which, edit);
  if (r.done) *it = r.changed;
  return r;
}

CandidateEditResult StepView(const StartProbe& probe, const std::uint8_t* rom, std::int32_t size, Mode mode,
                             std::int32_t address, int markTile, CandidateEdit edit) {
  // Split and join need a list, so they come back not done and with an empty refusal.
  if (edit == CandidateEdit::kSplit || edit == CandidateEdit::kJoin) return {};
  ScanCandidate c = probe.Probe(mode, address);
  if (markTile >= 0) {
    // The mark counts from 0, so mark 4 means 5 tiles.
    c.tiles = markTile + 1;
    const std::vector<TileEnd> ends = TileEnds(rom, size, mode, address);
    const std::ptrdiff_t i = EndIndex(ends, c);
    // A mark between two ends takes the earlier one's end but keeps its own tile count, which is
    // what the end moves compare against.
    c.end = i >= 0 ? ends[static_cast<std::size_t>(i)].end : address;
  } else if (c.tiles <= 0) {
    const std::vector<TileEnd> ends = TileEnds(rom, size, mode, address);
    if (ends.empty()) return Refused(Tr("CandidateSteps", "Там не читается ни одного тайла."));
    // Without a mark or a reading: from the first tile.
    c.tiles = ends[0].tiles;
    c.end = ends[0].end;
  }
  return Moved(probe, rom, size, c, edit);
}

}  // namespace unpacking
