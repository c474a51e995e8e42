// A candidate's thumbnail, for the gallery (core/candidates.h words its
// caption and names its file).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "core/candidates.h"
#include "engine/scan.h"
#include "engine/workspace.h"

namespace unpacking {

// The candidate's thumbnail (ThumbnailGrid), decoded on `workspace`, whose
// ROM area must hold the ROM.
QImage CandidateThumbnail(Workspace& workspace, const ScanCandidate& c);

}  // namespace unpacking
