// Putting a new picture back, as every front end does it: the new stream
// over the old data, the header's global checksum, a patch on request, and
// the checks that the new ROM and the patch give back what they should. The
// front end writes the results (the command line to files, the window after
// asking, the page as downloads); nothing here writes.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "engine/encode.h"
#include "engine/format.h"
#include "engine/insert.h"
#include "engine/patch.h"
#include "engine/rom.h"
#include "engine/status.h"

namespace unpacking {

// Why the core's insert flow refused, where the engine's steps succeeded.
namespace refused {
// More new tiles than the scanner reads at the address, the old picture's
// size not given.
struct MoreTilesThanFound {
  std::int32_t newTiles, found, address;
  Mode mode;
};
// Tiles first..last after the old picture, within the `found` tiles the
// scanner reads at the address, would change.
struct TilesAfterWouldChange {
  std::int32_t first, last, found;
};
// The new stream (first..last) would cover the valid cartridge header.
struct StreamOverlapsHeader {
  std::int64_t first, last;
};
// A patch just made does not give the new ROM back.
struct PatchDoesNotApply {};
}  // namespace refused
using InsertRefusal = std::variant<refused::MoreTilesThanFound, refused::TilesAfterWouldChange,
                                   refused::StreamOverlapsHeader, refused::PatchDoesNotApply>;

struct InsertRequest {
  Mode mode = Mode::kShortLZ;
  std::int32_t address = 0;
  ByteVector tiles;  // whole tiles
  // Tiles of the old picture (not fewer than the new one's). 0: as many as
  // the new one, which the scanner's reading of the address must hold.
  std::int32_t oldTiles = 0;
  std::optional<PatchFormat> patch;
  // Tiles after the old picture that the scanner reads as part of its
  // stream change when its data does; without leave, that is refused.
  bool allowTileChanges = false;
  // A new stream over the cartridge header of a ROM that has a valid one is
  // refused without leave.
  bool allowHeader = false;
  // Bytes of padding after the old data the new stream may take, which the
  // user agreed to (engine/insert.h: PaddingRoom).
  std::int32_t room = 0;
};

// What the insert did to the cartridge header.
enum class HeaderEffect {
  kAbsent,           // the ROM has no header with a right header checksum
  kChecksumFixed,    // valid, and its global checksum recomputed
  kChangedByInsert,  // valid, and the new stream writes into it (with leave)
};

// Tiles first..last of the picture at the address.
struct TileRange {
  std::int32_t first = 0, last = -1;
  bool empty() const { return last < first; }
};

struct InsertOutcome {
  Status status;                        // a step of the engine failed
  std::optional<InsertRefusal> refusal;  // or the flow refused
  InsertPlan plan;  // the new ROM and the sizes of old and new data
  HeaderEffect header = HeaderEffect::kAbsent;
  // Tiles after the old picture, within what the scanner reads at the
  // address, that the new ROM shows otherwise (when leave was given).
  TileRange changedTiles;
  ByteVector patch;  // when asked for
  bool ok() const { return status.ok() && !refusal; }
};

InsertOutcome InsertTiles(const Rom& rom, const InsertRequest& request);

}  // namespace unpacking
