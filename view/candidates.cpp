#include "view/candidates.h"

#include "engine/decode.h"
#include "view/tile_renderer.h"

namespace unpacking {

QImage CandidateThumbnail(Workspace& workspace, const ScanCandidate& c) {
  Decode(workspace, c.mode, c.start);
  return RenderTilePicture(workspace.OutArea(), kOutAreaSize, ThumbnailGrid(c), 1);
}

}  // namespace unpacking
