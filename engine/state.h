// Everything the program keeps between commands, in one plain struct that the
// window owns (the command line makes its own for a single pass).
#pragma once

#include <cstdint>

#include "engine/workspace.h"

namespace unpacking {

struct ScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

struct UnpackState {
  unpacking::Workspace Workspace;

  // The ROM and the place decoding starts.
  std::int32_t RomSize = 0;         // size of the ROM file at the last load
  std::int32_t CurrentAddress = 0;  // ROM address where decoding starts

  // The view.
  std::int32_t ScrollOffset = 0;  // OutArea position of the first tile shown
  std::int32_t GridCols = 0;
  std::int32_t GridRows = 0;

  // The mark: tiles 0..SelTile, and the ROM address where their data ends.
  std::int32_t SelTile = -1;
  std::int32_t SelEnd = -1;

  // Gestures.
  std::int32_t WheelStep = 0;
  std::uint8_t DragActive = 0;  // shared by the resize grip and the label drag
  ScreenPoint DragOrigin;
  std::int32_t GrowWidth = 0;
  std::int32_t GrowHeight = 0;
  std::int32_t PopupCol = 0;
  std::int32_t PopupRow = 0;

  // Decoder working fields. They keep their values between passes, but only
  // a running pass gives them a meaning; each pass resets what it needs.
  std::int32_t OutLen = 0;
  std::int32_t InPos = 0;
  std::uint8_t FlagBitsLeft = 0;
  std::uint8_t FlagByte = 0;
  std::uint8_t RefLow = 0;
  std::uint8_t RefHigh = 0;
  std::int32_t ResumePos = 0;
  std::uint8_t RefCount = 0;
  std::int32_t RefDistance = 0;
  std::uint8_t MaskByte = 0;
  std::uint8_t NextMaskByte = 0;
  std::uint8_t FillByte = 0;
};

}  // namespace unpacking
