// A ROM as the engine holds it: the workspace, whose ROM area holds the
// file's bytes and zeros past them, and the size of the file last loaded.
//
// A pass that reads past the end of the ROM reads zeros, whatever ROM was
// open before: the bytes of another file are never shown or saved.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/workspace.h"

namespace unpacking {

struct Rom {
  unpacking::Workspace workspace;
  std::int32_t size = 0;

  const std::uint8_t* bytes() const { return workspace.RomArea(); }

  // Copies `count` bytes (at most the ROM area) in as the whole ROM.
  void Assign(const std::uint8_t* data, std::int32_t count) {
    count = std::clamp<std::int32_t>(count, 0, kRomAreaSize);
    Reserve(count);
    if (count > 0) std::memcpy(workspace.RomArea(), data, static_cast<std::size_t>(count));
    Settle(count);
  }
  // Before bytes are written straight into the ROM area: their extent.
  void Reserve(std::int32_t count) { written_ = std::max(written_, std::min(count, kRomAreaSize)); }
  // After: the ROM is the first `count` bytes, and what any earlier ROM
  // left past them is cleared.
  void Settle(std::int32_t count) {
    count = std::clamp<std::int32_t>(count, 0, kRomAreaSize);
    if (written_ > count)
      std::memset(workspace.RomArea() + count, 0, static_cast<std::size_t>(written_ - count));
    written_ = count;
    size = count;
  }

 private:
  // The ROM area is zero from here on.
  std::int32_t written_ = 0;
};

}  // namespace unpacking
