// A ROM as the engine holds it: the workspace, whose ROM area holds the
// file's bytes (and, past them, whatever longer ROM was there before), and
// the size of the file last loaded.
#pragma once

#include <cstdint>

#include "engine/workspace.h"

namespace unpacking {

struct Rom {
  unpacking::Workspace workspace;
  std::int32_t size = 0;

  const std::uint8_t* bytes() const { return workspace.RomArea(); }
};

}  // namespace unpacking
