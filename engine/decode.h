// The decode pass: one run of a mode's decoder from a start address, over
// the workspace as it stands.
//
// A pass writes exactly the bytes of one pass of its mode (16,384 or 16,000)
// to the output area; what lies beyond stays from earlier passes. Stream
// positions are workspace positions taken modulo its size, so a stream that
// runs past the ROM area reads the output area as this pass writes it, and a
// back-reference before output byte 0 reads the end of the ROM area.
//
// The mark's end (the label's second address) follows the rules of the tile
// view: with tiles 0..markTile marked, in modes 1 and 2 it is where the data
// of output bytes 0..L ends (L = (markTile + 1) * kTileBytes, so it also counts the
// first byte of the next tile; for a literal the position before it, for a
// copied byte the last byte of its token), and in mode 3 the last stream
// byte read once output bytes 0..L-1 are written. A pass that does not reach
// it (mode 3 with no mark) keeps the end it is given.
#pragma once

#include <cstdint>

#include "engine/format.h"
#include "engine/workspace.h"

namespace unpacking {

struct PassResult {
  std::int32_t written = 0;    // output bytes: 16,384 or 16,000
  std::int64_t streamEnd = 0;  // workspace position of the last stream byte read
  std::int32_t markEnd = -1;   // the mark's end after the pass
};

PassResult Decode(Workspace& workspace, Mode mode, std::int32_t start, std::int32_t markTile = -1,
                  std::int32_t markEnd = -1);

}  // namespace unpacking
