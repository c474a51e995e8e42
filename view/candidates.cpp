/*
 * Decodes a candidate and draws it at scale 1; the decode must run first, since the picture is
 * drawn from the output area of the same ROM workspace.
 */
#include "view/candidates.h"

#include "view/tile_renderer.h"

namespace unpacking {

QImage CandidateThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement) {
  return CandidateThumbnail(rom, c, arrangement, ArgbTileColours());
}

QImage CandidateThumbnail(Rom& rom, const ScanCandidate& c, const Arrangement& arrangement,
                          const TileColours& colours) {
  const TileGrid grid = DecodeThumbnail(rom, c, arrangement);
  return RenderTilePicture(rom.workspace.OutArea(), kOutAreaSize, grid, 1, colours);
}

}  // namespace unpacking
