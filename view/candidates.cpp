#include "view/candidates.h"

#include "view/tile_renderer.h"

namespace unpacking {

QImage CandidateThumbnail(Rom& rom, const ScanCandidate& c) {
  const TileGrid grid = DecodeThumbnail(rom, c);
  return RenderTilePicture(rom.workspace.OutArea(), kOutAreaSize, grid, 1);
}

}  // namespace unpacking
