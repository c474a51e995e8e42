// The budget of a picture being edited: its stream in the mode's optimal
// compressor against the old data's bytes, worked out after every change,
// and what each tile costs, so the user sees what to simplify.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/encode.h"
#include "engine/format.h"
#include "engine/status.h"

namespace unpacking {

struct Budget {
  std::int32_t newSize = 0;  // bytes of the picture's stream
  std::int32_t slot = 0;     // bytes of the old data
  std::int32_t room = 0;     // padding after it that may be taken too
  bool useRoom = false;      // the user agreed to take it
  std::vector<float> tileCosts;  // stream bytes each tile costs
  Status status;             // the compressor refused the picture
  std::int32_t Space() const { return slot + (useRoom ? room : 0); }
  std::int32_t Free() const { return Space() - newSize; }
  bool Fits() const { return status.ok() && newSize <= Space(); }
};

Budget MeasureBudget(const ByteVector& tiles, Mode mode, std::int32_t slot, std::int32_t room, bool useRoom);

// "1 566 из 1 580 байт, свободно 14" or "1 652 из 1 580 байт, сверх места 72".
std::string BudgetText(const Budget& budget);
// The padding offered, told apart: "За потоком 120 байт заполнителя";
// empty when there is none.
std::string RoomText(const Budget& budget);
// The offer to take that padding: "занять и заполнитель за потоком (120 байт)".
std::string UseRoomText(std::int32_t room);
// What a tile costs, for the pointer's hint: "Тайл 37: около 14 байт потока".
std::string TileCostText(int tile, float cost);
// A number with its thousands apart, as the budget shows them: "1 566".
std::string GroupedNumber(std::int64_t n);

}  // namespace unpacking
