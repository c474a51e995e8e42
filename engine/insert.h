// Putting a new compressed stream into a ROM in place of the old one.
//
// The old data's extent is exact: it ends with the last stream byte a pass
// has read by the time it writes the last byte of the tiles being replaced
// (for a back-reference, the last byte of its token). The label's end rule
// is no use here: in modes 1 and 2 it also counts the first byte of the next
// tile, so it can point past the stream into whatever data follows it.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/encode.h"
#include "engine/format.h"
#include "engine/rom.h"
#include "engine/status.h"

namespace unpacking {

// The workspace position of the last stream byte that a pass of `mode` from
// `start` has read once it has written its first `byteCount` bytes
// (1 <= byteCount <= the bytes of one pass). Only the token structure counts,
// not the bytes produced, so the workspace is only read.
std::int64_t ExactStreamEnd(const Workspace& workspace, Mode mode, std::int32_t start, std::int32_t byteCount);

struct InsertPlan {
  ByteVector rom;            // the new ROM: the old one with the new stream at the address
  ByteVector tiles;          // the tiles of the new stream: the new ones, then the old picture's rest
  std::int32_t oldSize = 0;  // bytes of the old compressed data (within the ROM)
  std::int32_t oldEnd = 0;   // ROM address of its last byte
  std::int32_t newSize = 0;  // bytes of the new stream
  std::int32_t room = 0;     // bytes of padding after the old data the stream may take
  Status status;
  bool ok() const { return status.ok(); }
  std::int32_t freeBytes() const { return oldSize + room - newSize; }
};

// Compresses `tiles` (whole tiles) in `mode` and lays the stream over the
// old data at `address` of `rom`, only if it fits within the old data's
// exact extent. The old data is that of the old picture's `oldTiles` tiles,
// which may not be fewer than the new ones (0: as many as the new picture
// has). Where the old picture has more tiles than the new one, its tiles
// after the new ones are carried into the new stream, so that the picture
// keeps its size and none of it is lost. The new ROM is checked by a
// decode pass before it is returned. `room` bytes after the old data may be
// taken too, when they are a run of one value (padding; PaddingRoom).
InsertPlan PlanInsert(const Rom& rom, Mode mode, std::int32_t address, const ByteVector& tiles,
                      std::int32_t oldTiles = 0, std::int32_t room = 0);

// The padding after old data that ends at `oldEnd`: the bytes from there to
// the next known stream's start (`nextStart`) or else the end of the ROM
// bank, when they are all one value; 0 when they are not.
std::int32_t PaddingRoom(const Rom& rom, std::int32_t oldEnd, std::optional<std::int32_t> nextStart = {});

// Whether the `count` bytes at `first` lie in the ROM and are all one value.
bool IsRun(const Rom& rom, std::int32_t first, std::int32_t count);

// True when a pass of `mode` at `address` over `workspace` produces `tiles`
// as its first bytes. Runs a pass, so the output area changes.
bool DecodesTo(Workspace& workspace, Mode mode, std::int32_t address, const ByteVector& tiles);

}  // namespace unpacking
