/*
 * Measures how much room tiles take once compressed and phrases the result for the user.
 * MeasureBudget does the encoding and stores the outcome in a Budget; the text functions only
 * format what they are given.
 */
#include "core/budget.h"

#include <cmath>

#include "core/messages.h"
#include "core/text.h"
#include "engine/tile_cost.h"

namespace unpacking {

Budget MeasureBudget(const ByteVector& tiles, Mode mode, std::int32_t slot, std::int32_t room, bool useRoom) {
  Budget budget;
  budget.slot = slot;
  budget.room = room;
  // Asking for the filler has no effect when there is none.
  budget.useRoom = useRoom && room > 0;
  const EncodeResult encoded = Encode(tiles, mode);
  // The status is kept even on failure, when the size and tile costs stay unset; BudgetText
  // therefore looks at it before any figure.
  budget.status = encoded.status;
  if (!encoded.ok()) return budget;
  budget.newSize = static_cast<std::int32_t>(encoded.stream.size());
  budget.tileCosts = TileCosts(encoded.stream, mode, static_cast<std::int32_t>(tiles.size() / kTileBytes));
  return budget;
}

std::string GroupedNumber(std::int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // A no-break space between groups, so a figure is never split over lines.
  static constexpr const char* kGroupSeparator = "\u00A0";
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // `digits.size() - i` is the number of digits still to come. For 1234567 the separator goes in
    // before the 2, with 6 left, and before the 5, with 3 left; `i > 0` keeps 123456 from starting
    // with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += kGroupSeparator;
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string BudgetText(const Budget& budget) {
  if (!budget.status.ok()) return Message(budget.status);
  if (budget.Fits())
    return Fill(Tr("Budget", "%1 из %2 байт, свободно %3"),
                {GroupedNumber(budget.newSize), GroupedNumber(budget.Space()), GroupedNumber(budget.Free())});
  // Free() is negated here so that the excess reads as a positive number.
  return Fill(Tr("Budget", "%1 из %2 байт, сверх места %3"),
              {GroupedNumber(budget.newSize), GroupedNumber(budget.Space()), GroupedNumber(-budget.Free())});
}

// Empty when there is no filler to speak of.
std::string RoomText(const Budget& budget) {
  if (budget.room <= 0) return "";
  return Fill(Tr("Budget", "За потоком %1 байт заполнителя до следующих данных"), {GroupedNumber(budget.room)});
}

std::string UseRoomText(std::int32_t room) {
  return Fill(Tr("Budget", "занять и заполнитель за потоком (%1 байт)"), {GroupedNumber(room)});
}

std::string TileCostText(int tile, float cost) {
  // Whole bytes: a flag byte's share makes a tile's cost a fraction, which
  // is no help in choosing what to simplify.
  return Fill(Tr("Budget", "Тайл %1: около %2 байт потока"),
              {std::to_string(tile), std::to_string(static_cast<long>(std::lround(cost)))});
}

}  // namespace unpacking
