// Candidates of the scan as people see them: a caption and a thumbnail,
// for the gallery and for `extract` (core/candidates.h names their files).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "engine/scan.h"
#include "engine/workspace.h"

namespace unpacking {

// The tiles a thumbnail shows at most, and in how many columns.
inline constexpr int kThumbnailTiles = 256;
inline constexpr int kThumbnailColumns = 16;

// "h01A2F0  режим 2\n256 тайлов, 1234 байт\nуверенность 0.87"
QString CandidateCaption(const ScanCandidate& c);

// The candidate's first tiles (at most kThumbnailTiles) at one pixel per
// tile pixel, kThumbnailColumns tiles a row, decoded on `workspace`, whose
// ROM area must hold the ROM.
QImage CandidateThumbnail(Workspace& workspace, const ScanCandidate& c);


}  // namespace unpacking
