// Where the scanner could not decide, the user decides in one step: a
// candidate's start or end moved to the next plausible one, a candidate
// split in two where a stream may begin, two joined into one. The same
// rules for the gallery of every front end and for the view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scan.h"

namespace unpacking {

enum class CandidateEdit {
  kStartBack,  // the start to the plausible one before it
  kStartOn,    // ... after it
  kEndBack,    // the end a tile (a token boundary in modes 1 and 2) earlier
  kEndOn,      // ... later
  kSplit,      // what follows its end, where a stream plausibly begins, becomes a candidate of its own
  kJoin,       // the next candidate of its mode becomes part of it, when its stream reads on that far
};

struct CandidateEditResult {
  bool done = false;
  ScanCandidate changed;  // the candidate as it is now (a split's first part)
  std::string refusal;    // why not, in the user's language
};

// Applies `edit` to `which`, one of `candidates` (the scan's list, best
// first): it is changed in place, a split's second part comes right after
// it, a join drops the candidate it took in. A moved start keeps the end in
// mode 3 (each group is a tile) and takes its own reading's end in modes 1
// and 2; a candidate changed keeps its confidence, the user having judged
// it.
CandidateEditResult EditCandidate(const StartProbe& probe, const std::uint8_t* rom, std::int32_t size,
                                  std::vector<ScanCandidate>& candidates, const ScanCandidate& which,
                                  CandidateEdit edit);

// The same steps for what the view shows: the candidate at the view's
// address in its mode, `markTile` its last marked tile (-1: none, when it
// ends where the probe's reading ends). What the view goes to.
CandidateEditResult StepView(const StartProbe& probe, const std::uint8_t* rom, std::int32_t size, Mode mode,
                             std::int32_t address, int markTile, CandidateEdit edit);

}  // namespace unpacking
