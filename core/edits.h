// A translation's edits: pictures put back into a ROM, kept as what they
// are (where, in which mode, over how many old tiles, the new tiles) and
// applied to the clean ROM in order whenever the edited ROM is needed. The
// session, the project file and `unpacking-cli build` all make the edited
// ROM here, so each gives it byte for byte the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/insert_flow.h"
#include "engine/encode.h"
#include "engine/format.h"

namespace unpacking {

struct Edit {
  Mode mode = Mode::kShortLZ;
  std::int32_t address = 0;
  std::int32_t oldTiles = 0;  // tiles of the old picture the new one replaces
  ByteVector tiles;           // the new picture's tiles (whole tiles)
  std::int32_t room = 0;      // padding after the old data the user let it take
  bool allowTileChanges = false;
  bool allowHeader = false;
  std::string name;           // the user's, if any
};

// What one edit did: its old data and its new stream.
struct EditResult {
  std::int32_t oldEnd = 0;   // last byte of the old data
  std::int32_t oldSize = 0;  // bytes of the old data
  std::int32_t newSize = 0;  // bytes of the new stream
  std::int32_t room = 0;
  TileRange changedTiles;  // tiles after the picture that now show otherwise (with leave)
  ByteVector oldBytes;  // of the base, over the old data and the room taken
  ByteVector newBytes;  // the same bytes in the edited ROM
};

struct BuildFailure {
  int edit = 0;          // the edit that failed (0-based)
  InsertOutcome outcome;  // why, when the insert refused
  int overlaps = -1;      // or the earlier edit whose bytes it shares
  std::int32_t first = 0, last = 0, otherFirst = 0, otherLast = 0;  // the two extents
};

struct BuildResult {
  ByteVector rom;  // the base with every edit; empty on a failure
  std::vector<EditResult> results;
  HeaderEffect header = HeaderEffect::kAbsent;
  std::optional<BuildFailure> failure;
  bool ok() const { return !failure; }
};

// The base ROM with `edits` applied in order, each through the insert flow
// (and so checked to decode back, with the header's global checksum fixed).
// Edits whose old data (with the room they take) share a byte are refused:
// one would write over the other.
BuildResult BuildEdits(const ByteVector& base, const std::vector<Edit>& edits);

// Why a build failed: "Правка 2 (h020000, режим 3): …".
std::string Message(const BuildFailure& failure, const std::vector<Edit>& edits);

}  // namespace unpacking
