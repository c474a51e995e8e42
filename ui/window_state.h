// What the main window keeps between commands: the ROM, where decoding
// starts, the mark, and the state of the gestures under way. The tile grid
// and its scrolling belong to the tile view.
#pragma once

#include <cstdint>

#include "engine/decode.h"
#include "engine/rom.h"

namespace unpacking {

struct ScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

struct WindowState {
  unpacking::Rom Rom;               // the ROM as last loaded (every pass loads it again)
  std::int32_t CurrentAddress = 0;  // ROM address where decoding starts

  // The mark: tiles 0..SelTile, and the ROM address where their data ends.
  std::int32_t SelTile = -1;
  std::int32_t SelEnd = -1;

  PassResult LastPass;  // what the last decode pass did

  // Gestures.
  std::int32_t WheelStep = 0;   // the address step of the next wheel notch
  std::uint8_t DragActive = 0;  // shared by the resize grip and the label drag
  ScreenPoint DragOrigin;
  std::int32_t GrowWidth = 0;   // the grip's growth so far
  std::int32_t GrowHeight = 0;
  std::int32_t PopupTile = 0;   // the tile the tile menu was opened on
};

}  // namespace unpacking
