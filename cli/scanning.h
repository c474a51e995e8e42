// What scan and extract share: the scan with a progress bar, and a
// candidate as JSON.
#pragma once

#include <QJsonObject>
#include <vector>

#include "cli/options.h"
#include "engine/rom.h"
#include "engine/scan.h"

namespace unpacking::cli {

// Scans `rom`, with a progress bar on standard error while a terminal shows
// it.
std::vector<ScanCandidate> ScanWithProgress(const Rom& rom, ScanOptions options, Context& ctx);

// {"address": "h01A2F0", "mode": 2, "tiles": 256, "end": "h01A7FF",
//  "length": 1296, "confidence": 0.873, "evidence": 1523.4}
QJsonObject CandidateJson(const ScanCandidate& c);

// The candidates as a JSON array, one object a line.
QByteArray CandidatesJson(const std::vector<QJsonObject>& objects);

}  // namespace unpacking::cli
