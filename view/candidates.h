// A candidate's thumbnail, for the gallery (core/candidates.h words its
// caption and names its file).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "core/candidates.h"
#include "engine/scan.h"
#include "engine/rom.h"

namespace unpacking {

// The candidate's thumbnail (DecodeThumbnail), decoded on `rom`, the
// thumbnails' own copy of the ROM, in `arrangement` and `colours`
// (0xAARRGGBB; the greys by default).
QImage CandidateThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement = {});
QImage CandidateThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement,
                          const TileColours& colours);

}  // namespace unpacking
