#include "view/candidates.h"

#include <algorithm>

#include "engine/decode.h"
#include "core/label.h"
#include "view/tile_renderer.h"

namespace unpacking {

QString CandidateCaption(const ScanCandidate& c) {
  return QString("%1  режим %2\n%3 тайлов, %4 байт\nуверенность %5")
      .arg(QString::fromStdString(AddressText(c.start)))
      .arg(ModeNumber(c.mode))
      .arg(c.tiles)
      .arg(c.length())
      .arg(c.confidence, 0, 'f', 2);
}

QImage CandidateThumbnail(Workspace& workspace, const ScanCandidate& c) {
  Decode(workspace, c.mode, c.start);
  const int tiles = std::clamp(c.tiles, 1, kThumbnailTiles);
  const int cols = std::min(tiles, kThumbnailColumns);
  const TileGrid grid{cols, (tiles + cols - 1) / cols, 0, -1, tiles};
  return RenderTilePicture(workspace.OutArea(), kOutAreaSize, grid, 1);
}



}  // namespace unpacking
