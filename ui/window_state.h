// What the main window keeps between events beyond the session: the state
// of the gestures under way and the tile the menu was opened on. The ROM,
// the address, the mode and the mark are the session's (core/session.h);
// the grid and its scrolling belong to the tile view.
#pragma once

#include <cstdint>

namespace unpacking {

struct ScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

struct WindowState {
  std::uint8_t DragActive = 0;  // shared by the resize grip and the label drag
  ScreenPoint DragOrigin;
  std::int32_t GrowWidth = 0;   // the grip's growth so far
  std::int32_t GrowHeight = 0;
  std::int32_t PopupTile = 0;   // the tile the tile menu was opened on
};

}  // namespace unpacking
