#include "core/session.h"

#include <algorithm>
#include <cstring>

#include "core/label.h"
#include "core/messages.h"
#include "core/text.h"

namespace unpacking {
namespace {

// The address steps of the buttons.
constexpr int kSmallStep = 1;
constexpr int kLargeStep = 0x100;
// Pictures saved from the window: this many tiles a row.
constexpr int kPictureColumns = 16;

}  // namespace

Session::Session() : rom_(std::make_unique<Rom>()) {}

void Session::Open(const std::string& name, RomReader reader) {
  romName_ = name;
  read_ = std::move(reader);
}

Status Session::OpenBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(kRomAreaSize)) return failed::RomTooLarge{kRomAreaSize};
  romName_ = name.empty() ? std::string("rom") : name;
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  read_ = [shared](Rom& rom) {
    rom.Assign(shared->data(), static_cast<std::int32_t>(shared->size()));
    return Status::Ok();
  };
  return Status::Ok();
}

Status Session::Read() { return read_ ? read_(*rom_) : Status::Ok(); }

Status Session::Pass() {
  if (!read_) return Status::Ok();
  if (Status status = Read(); !status.ok()) return status;
  lastPass_ = Decode(rom_->workspace, mode_, address_, markTile_, markEnd_);
  markEnd_ = lastPass_.markEnd;
  return Status::Ok();
}

void Session::NextMode() { mode_ = kAllModes[ModeNumber(mode_) % 3]; }

void Session::StepUp1() {
  if (address_ < rom_->size - 1) address_ += kSmallStep;
}

void Session::StepDown1() {
  if (address_ > 0) address_ -= kSmallStep;
}

void Session::StepUp256() {
  // An empty ROM has no last address; the address then stays at 0.
  address_ = std::min(address_ + kLargeStep, std::max(rom_->size - 1, 0));
}

void Session::StepDown256() { address_ = std::max(address_ - kLargeStep, 0); }

// Lower bound first, then the upper one, which for an empty ROM is 0 too.
void Session::SetAddressBounded(std::int64_t address) {
  address = std::max<std::int64_t>(address, 0);
  address = std::min<std::int64_t>(address, std::max(rom_->size - 1, 0));
  address_ = static_cast<std::int32_t>(address);
}

bool Session::SetAddress(std::int32_t address) {
  if (address < 0 || address > std::max(rom_->size - 1, 0)) return false;
  address_ = address;
  return true;
}

void Session::DragBy(std::int64_t distance) { SetAddressBounded(address_ + distance * distance * distance); }

void Session::WheelNotch(int direction) {
  SetAddressBounded(std::int64_t{address_} + wheelStep_);
  wheelStep_ += direction;
}

void Session::MarkTo(std::int32_t tile) {
  markTile_ = tile;
  markEnd_ = -1;
}

std::string Session::Label() const { return LabelText(address_, markTile_, markEnd_); }

std::vector<std::uint8_t> Session::MarkedBytes() const {
  const std::int64_t size = (std::int64_t{markTile_} + 1) * kTileBytes;
  // The view's grid bound keeps every mark it can reach inside the output
  // area.
  if (markTile_ < 0 || size > kOutAreaSize) return {};
  const std::uint8_t* out = Output();
  return {out, out + size};
}

std::vector<std::uint8_t> Session::SavedBytes() const {
  if (markTile_ >= 0) return MarkedBytes();
  const std::uint8_t* out = Output();
  return {out, out + PassBytes(mode_)};
}

std::int32_t Session::PictureTileCount() const {
  const std::int32_t tiles = markTile_ >= 0 ? markTile_ + 1 : lastPass_.written / kTileBytes;
  return tiles > 0 && tiles <= PassTiles(mode_) ? tiles : 0;
}

TileGrid Session::PictureGrid() const {
  const std::int32_t tiles = PictureTileCount();
  const int cols = std::min<int>(std::max(tiles, 1), kPictureColumns);
  return {cols, (tiles + cols - 1) / cols, 0, -1, tiles};
}

InsertOutcome Session::InsertOverMark(ByteVector tiles, std::optional<PatchFormat> patch) const {
  // The old data is that of the marked tiles; tiles after them that would
  // change are named in the question.
  return Insert(std::move(tiles), markTile_ + 1, patch, {true, false});
}

InsertOutcome Session::Insert(ByteVector tiles, std::int32_t oldTiles, std::optional<PatchFormat> patch,
                              InsertLeave leave) const {
  InsertRequest request{mode_, address_, std::move(tiles), oldTiles, patch};
  request.allowTileChanges = leave.tileChanges;
  request.allowHeader = leave.header;
  return InsertTiles(*rom_, request);
}

std::string Session::InsertSummary(const InsertOutcome& outcome) const {
  std::string text = InsertSizes(address_, outcome.plan);
  if (!outcome.changedTiles.empty()) text += ". " + ChangedTilesWarning(outcome.changedTiles);
  return text;
}

std::string Session::InsertQuestion(const InsertOutcome& outcome) const {
  return Fill(Tr("Messages", "%1. Записать новый ром?"), {InsertSummary(outcome)});
}

void Session::GoTo(const ScanCandidate& candidate) {
  mode_ = candidate.mode;
  address_ = candidate.start;
  MarkTo(candidate.tiles - 1);
}

std::optional<std::int32_t> Session::NearestConfident(const std::vector<ScanCandidate>& candidates,
                                                      bool forward) const {
  std::optional<std::int32_t> target;
  for (const ScanCandidate& c : candidates) {
    if (c.mode != mode_ || c.confidence < kConfidentAbove) continue;
    if (forward && c.start > address_ && (!target || c.start < *target)) target = c.start;
    if (!forward && c.start < address_ && (!target || c.start > *target)) target = c.start;
  }
  return target;
}

}  // namespace unpacking
