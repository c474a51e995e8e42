/*
 * Holds the state behind a tile viewer: the open ROM, the address, mode and mark of the view, its
 * bookmarks and the list of edits. Pass reads the ROM again and fills the workspace's output area;
 * the marked bytes, saved bytes and picture size are taken from that result, so they belong to the
 * last Pass and not to an address or mode set since. Edits are tried on copies, built from the
 * clean base, and become part of the session only through CommitEdit. While there are edits, base_
 * keeps the clean ROM and build_ the edited one; without edits both are empty and rom_ itself is
 * the base.
 */
#include "core/session.h"

#include <algorithm>
#include <cstring>

#include "core/budget.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/project.h"
#include "engine/address.h"
#include "engine/insert.h"
#include "core/text.h"

namespace unpacking {
namespace {

// The address steps of the buttons.
constexpr int kSmallStep = 1;
constexpr int kLargeStep = 0x100;

}  // namespace

Session::Session() : rom_(std::make_unique<Rom>()) {}

// The reader is kept, since each Pass without edits calls it again. A read that fails here is not
// reported: it leaves size and CRC-32 at 0, and the next Pass returns the reader's status.
void Session::Open(const std::string& name, RomReader reader) {
  romName_ = name;
  read_ = std::move(reader);
  DropEdits();
  RomOpened();
}

// The bookmarks belong to the ROM just opened: they are dropped, and its
// CRC-32 names the ones the front end loads.
void Session::RomOpened() {
  bookmarks_.clear();
  // Zeroed before the read, so that a failed one does not leave the identity of the ROM opened
  // earlier.
  romCrc_ = 0;
  romSize_ = 0;
  if (read_ && read_(*rom_).ok()) {
    romSize_ = rom_->size;
    romCrc_ = Crc32(rom_->bytes(), static_cast<std::size_t>(rom_->size));
  }
}

// The size is checked before anything changes, so a refusal leaves the ROM opened earlier with its
// edits and bookmarks.
Status Session::OpenBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(kRomAreaSize)) return failed::RomTooLarge{kRomAreaSize};
  romName_ = name.empty() ? std::string("rom") : name;
  DropEdits();
  // The reader shares ownership of the bytes: they must outlive this call, because each later Pass
  // without edits assigns them to the ROM again.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  read_ = [shared](Rom& rom) {
    rom.Assign(shared->data(), static_cast<std::int32_t>(shared->size()));
    return Status::Ok();
  };
  RomOpened();
  return Status::Ok();
}

// With edits the built ROM is the source and the reader is not asked, so a change in what the
// reader would give is not seen until the edits are gone.
Status Session::Read() {
  if (!edits_.empty()) {
    rom_->Assign(build_.rom.data(), static_cast<std::int32_t>(build_.rom.size()));
    return Status::Ok();
  }
  return read_ ? read_(*rom_) : Status::Ok();
}

// These go together: base_ and build_ have a meaning only while edits_ is not empty, and BaseBytes
// and EditedBytes choose by that alone.
void Session::DropEdits() {
  base_.clear();
  edits_.clear();
  build_ = {};
  unsaved_ = false;
}

// Returns early with no reader or a failed read, and lastPass_ and the mark then stay those of the
// pass before.
Status Session::Pass() {
  if (!read_) return Status::Ok();
  if (Status status = Read(); !status.ok()) return status;
  if (raw_) {
    // The rest of a pass's length is cleared, so that nothing of an earlier
    // pass shows past the ROM's end.
    const std::vector<std::uint8_t> raw = RawBytes();
    std::uint8_t* out = rom_->workspace.OutArea();
    std::copy(raw.begin(), raw.end(), out);
    std::fill(out + raw.size(), out + PassBytes(Mode::kShortLZ), std::uint8_t{0});
    // The last address is inclusive: 64 raw bytes from 0x100 end at 0x13F. The mark's end is
    // filled in below.
    lastPass_ = {static_cast<std::int32_t>(raw.size()), std::int64_t{address_} + std::ssize(raw) - 1, -1};
    // Raw tiles lie in the ROM as shown, so the mark's end is plain arithmetic: with 16-byte
    // tiles, tile 3 marked from 0x100 ends at 0x100 + 4 * 16 - 1 = 0x13F. A mark reaching past the
    // ROM gets -1, and 64 bits keep the sum from overflowing.
    const std::int64_t end = std::int64_t{address_} + (std::int64_t{markTile_} + 1) * kTileBytes - 1;
    markEnd_ = markTile_ >= 0 && end < rom_->size ? static_cast<std::int32_t>(end) : -1;
    lastPass_.markEnd = markEnd_;
    return Status::Ok();
  }
  // The mark's end goes in and is taken back from the result, which is how the -1 left by MarkTo
  // is replaced.
  lastPass_ = Decode(rom_->workspace, mode_, address_, markTile_, markEnd_);
  markEnd_ = lastPass_.markEnd;
  return Status::Ok();
}

// Mode numbers count from 1, so a mode's number used as an index already means the next mode: 1
// gives kAllModes[1], and 3 wraps round to kAllModes[0].
void Session::NextMode() { mode_ = kAllModes[ModeNumber(mode_) % 3]; }

// Stops at the last byte. In an empty ROM the bound is -1, so the address stays at 0.
void Session::StepUp1() {
  if (address_ < rom_->size - 1) address_ += kSmallStep;
}

void Session::StepDown1() {
  if (address_ > 0) address_ -= kSmallStep;
}

// Near the end the step is cut short: in a ROM of 0x8000 bytes, 0x7F80 goes to 0x7FFF, and
// StepDown256 from there gives 0x7EFF, not the address it came from.
void Session::StepUp256() {
  // An empty ROM has no last address; the address then stays at 0.
  address_ = std::min(address_ + kLargeStep, std::max(rom_->size - 1, 0));
}

void Session::StepDown256() { address_ = std::max(address_ - kLargeStep, 0); }

// Lower bound first, then the upper one, which for an empty ROM is 0 too.
void Session::SetAddressBounded(std::int64_t address) {
  address = std::max<std::int64_t>(address, 0);
  address = std::min<std::int64_t>(address, std::max(rom_->size - 1, 0));
  // Narrowed only after both bounds, so a distance or sum beyond 32 bits is clamped instead of
  // wrapping.
  address_ = static_cast<std::int32_t>(address);
}

// Refuses where SetAddressBounded would clamp, and then leaves the address alone. Address 0 is
// accepted even in an empty ROM.
bool Session::SetAddress(std::int32_t address) {
  if (address < 0 || address > std::max(rom_->size - 1, 0)) return false;
  address_ = address;
  return true;
}

std::string Session::SetTypedAddress(const std::string& text) {
  const std::optional<std::int32_t> address = ParseAddress(text);
  if (!address) return AddressNotUnderstood(text);
  if (!SetAddress(*address)) return AddressOutsideRom(*address, std::max(rom_->size - 1, 0)) + ".";
  return "";
}

// The cube keeps the sign and makes short drags fine and long ones fast: a distance of 2 moves 8
// bytes, 10 moves 1,000 and -10 moves back 1,000.
void Session::DragBy(std::int64_t distance) { SetAddressBounded(address_ + distance * distance * distance); }

// Moves by the step built up so far and changes the step afterwards, so turning on speeds up: from
// a step of 0, three notches of direction 1 move by 0, 1 and 2.
void Session::WheelNotch(int direction) {
  SetAddressBounded(std::int64_t{address_} + wheelStep_);
  wheelStep_ += direction;
}

// The old end address belongs to the old mark, so it is dropped; it stays -1 until the next Pass.
void Session::MarkTo(std::int32_t tile) {
  markTile_ = tile;
  markEnd_ = -1;
}

// No mark counts as tile -1, so one tile more marks tile 0, and from tile 2 three tiles less
// clears the mark. Raw tiles use the kShortLZ length, the one Pass fills for them.
void Session::MarkBy(std::int32_t tiles) {
  const std::int64_t last = PassTiles(raw_ ? Mode::kShortLZ : mode_) - 1;
  const std::int64_t next = std::clamp<std::int64_t>(std::int64_t{std::max(markTile_, -1)} + tiles, -1, last);
  if (next < 0) ClearMark();
  else MarkTo(static_cast<std::int32_t>(next));
}

// Returns "" when the step was made, else the reason, with address and mark unchanged. The probe
// is kept between calls, and the CRC-32 of the whole ROM is taken on each call to tell whether it
// still fits.
std::string Session::StepExtent(CandidateEdit edit) {
  if (raw_) return Tr("Session", "Начало и конец шагают по распакованной картинке, а показаны сырые тайлы.");
  // The ROM is read again before every pass, and edits change it: the
  // probe is made again when its bytes are not those it was made from.
  const std::uint32_t crc = Crc32(rom_->bytes(), static_cast<std::size_t>(rom_->size));
  if (!probe_ || probeCrc_ != crc || probeSize_ != rom_->size) {
    probe_ = std::make_unique<StartProbe>(rom_->bytes(), rom_->size);
    probeCrc_ = crc;
    probeSize_ = rom_->size;
  }
  const CandidateEditResult r = StepView(*probe_, rom_->bytes(), rom_->size, mode_, address_, markTile_, edit);
  if (!r.done) return r.refusal.empty() ? Tr("Session", "Так шагать здесь нельзя.") : r.refusal;
  address_ = r.changed.start;
  // The result counts tiles while the mark holds the last tile's index: 5 tiles mark tile 4.
  markTile_ = r.changed.tiles - 1;
  return {};
}

std::string Session::Label() const { return LabelText(address_, markTile_, markEnd_); }

// The tiles from the start of the output area to the marked one, that one included: tile 3 marked
// gives four tiles. Empty without a mark.
std::vector<std::uint8_t> Session::MarkedBytes() const {
  const std::int64_t size = (std::int64_t{markTile_} + 1) * kTileBytes;
  // The view's grid bound keeps every mark it can reach inside the output
  // area.
  if (markTile_ < 0 || size > kOutAreaSize) return {};
  const std::uint8_t* out = Output();
  return {out, out + size};
}

// At most one kShortLZ pass of bytes, fewer near the ROM's end: the last address gives a single
// byte. An address outside the ROM, as in an empty one, gives none.
std::vector<std::uint8_t> Session::RawBytes() const {
  if (address_ < 0 || address_ >= rom_->size) return {};
  const std::int32_t count = std::min(PassBytes(Mode::kShortLZ), rom_->size - address_);
  return {rom_->bytes() + address_, rom_->bytes() + address_ + count};
}

// A mark decides what is saved. Without one, raw tiles give only the bytes the ROM had, leaving
// out the zeros Pass put after them, while a compressed mode gives its full pass length however
// much was written.
std::vector<std::uint8_t> Session::SavedBytes() const {
  if (markTile_ >= 0) return MarkedBytes();
  const std::uint8_t* out = Output();
  return {out, out + (raw_ ? lastPass_.written : PassBytes(mode_))};
}

// The mark wins over what the pass wrote, and a partial tile at the end is not counted: 100 bytes
// of 16-byte tiles make 6. The result is 0 when there is no tile or more than a pass holds, which
// callers take as no picture.
std::int32_t Session::PictureTileCount() const {
  const std::int32_t tiles = markTile_ >= 0 ? markTile_ + 1 : lastPass_.written / kTileBytes;
  return tiles > 0 && tiles <= PassTiles(raw_ ? Mode::kShortLZ : mode_) ? tiles : 0;
}

// The qualified name is needed: a plain PictureGrid would find this member instead of the free
// function.
TileGrid Session::PictureGrid() const { return unpacking::PictureGrid(PictureTileCount(), arrangement_); }

// ViewGrid divides by the column count, so the lower bound has to stay at 1 or more.
void Session::SetArrangement(Arrangement arrangement) {
  arrangement.columns = std::clamp(arrangement.columns, kFewestColumns, kMostColumns);
  arrangement_ = arrangement;
}

// Insert and the edit methods use mode_ without looking at raw_, so this is asked before them; ""
// means that a picture may be inserted.
std::string Session::RawRefusal() const {
  if (!raw_) return "";
  return Tr("Messages", "Сейчас показаны сырые тайлы: чтобы вставить картинку, выберите режим сжатия.");
}

// Empty text goes back to the greys. Text that is not understood leaves the palette in use as it
// was.
std::string Session::SetTypedPalette(const std::string& text) {
  if (text.empty()) {
    palette_.reset();
    return "";
  }
  const std::optional<ImportPalette> palette = ParseTilePalette(text);
  if (!palette)
    return Fill(Tr("Messages", "Палитра не понята: «%1». Нужны четыре цвета #RRGGBB или четыре числа BGR555 через запятую, например 7FFF,56B5,294A,0000."),
                {text});
  palette_ = palette;
  return "";
}

// Only lists the palettes found; the one in use does not change. An empty list comes with its
// reason in `error`.
Session::PaletteBlockRead Session::ReadPaletteBlock(const std::string& typedAddress) const {
  PaletteBlockRead read;
  const std::optional<std::int32_t> address = ParseAddress(typedAddress);
  if (!address) {
    read.error = AddressNotUnderstood(typedAddress);
    return read;
  }
  read.palettes = PaletteBlock(rom_->bytes(), rom_->size, *address);
  if (read.palettes.empty())
    read.error = Fill(Tr("Messages", "По адресу %1 нет палитры: до конца рома меньше %2 байт."),
                      {AddressText(*address), std::to_string(kPaletteBytes)});
  return read;
}

ImportPalette Session::ShownPalette() const {
  if (palette_) return *palette_;
  ImportPalette greys{};
  // The view's greys, which read the same as 0xRRGGBB and 0x00BBGGRR.
  std::copy_n(TilePalettes.begin(), greys.size(), greys.begin());
  return greys;
}

TileColours Session::ViewColours() const { return WithNormalPalette(ShownPalette()); }

// An arrangement equal to the default means none was chosen, and the columns follow the view's
// width; any other one fixes them, whatever the width.
int Session::ViewColumns(int viewCols) const {
  return arrangement_ != Arrangement{} ? arrangement_.columns : std::max(viewCols, 0);
}

// The grid of what the view shows, for drawing and for finding a tile alike. A tileCount of 0 or
// more limits the tiles shown.
TileGrid Session::ViewGrid(int viewCols, int viewRows, std::int32_t scrollOffset) const {
  TileGrid grid{ViewColumns(viewCols), std::max(viewRows, 0), 0, markTile_};
  if (arrangement_ != Arrangement{}) {
    grid.order = arrangement_.order;
    if (grid.order == TileOrder::kColumns) {
      const std::int32_t tiles = PictureTileCount() > 0 ? PictureTileCount() : PassTiles(mode_);
      // Laid out by columns, a tile's place depends on the number of rows, so that is fixed from
      // the whole picture, rounded up: 100 tiles in 16 columns take (100 + 15) / 16 = 7 rows.
      grid.arrangedRows = (tiles + grid.cols - 1) / grid.cols;
      grid.tileCount = tiles;
    }
  }
  // Cut down to a whole tile, since drawing from inside one would garble every tile after it: with
  // 16-byte tiles an offset of 100 becomes 96.
  grid.scrollOffset = std::clamp(scrollOffset / kTileBytes * kTileBytes, 0, kOutAreaSize);
  if (grid.tileCount >= 0) {
    // The count was taken from the picture's start, so the tiles scrolled past come off: 100 tiles
    // at offset 96 leave 94.
    grid.tileCount = std::max(0, grid.tileCount - grid.scrollOffset / kTileBytes);
  } else if (!GridFitsArea(grid, kOutAreaSize)) {
    // A scroll offset left from a wider grid may reach past the area: only
    // what is there is drawn.
    grid.tileCount = (kOutAreaSize - grid.scrollOffset) / kTileBytes;
  }
  return grid;
}

// Goes through the same grid as the drawing, so it must be given the view size and scroll offset
// that were drawn with, or it names another tile.
std::int32_t Session::ViewTileAt(int col, int row, int viewCols, int viewRows, std::int32_t scrollOffset) const {
  return ShownTile(ViewGrid(viewCols, viewRows, scrollOffset), col, row);
}

// --- Bookmarks -------------------------------------------------------------

namespace {

// A name or note cut to what a bookmarks file keeps, at a character's start.
std::string Clipped(std::string text) {
  if (text.size() <= kLongestBookmarkText) return text;
  // text[end] is the first byte cut off. If it continues a UTF-8 character (10xxxxxx), the cut is
  // inside that character, and `end` moves back to its first byte: a two-byte letter across the
  // limit is dropped whole.
  std::size_t end = kLongestBookmarkText;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

// The list is cleared first, so a file that is refused leaves no bookmarks. The ROM has to be open
// already, since its size and CRC-32 are what the file is read against.
std::string Session::LoadBookmarks(std::string_view fileText) {
  bookmarks_.clear();
  if (fileText.empty()) return "";
  BookmarksRead read = ReadBookmarksFile(fileText, romSize_, romCrc_);
  if (!read.ok()) return read.error;
  bookmarks_ = std::move(read.bookmarks);
  return "";
}

// Written with the size and CRC-32 taken when the ROM was opened; edits do not change them, so the
// file still fits the clean ROM.
std::string Session::BookmarksFile() const {
  return WriteBookmarksFile(romSize_, romCrc_, bookmarks_);
}

// A bookmark without a mode stands for raw tiles, and 0 tiles for no mark; GoToBookmark reads both
// the same way.
bool Session::AddBookmark(std::string name, std::string note) {
  Bookmark b;
  b.address = address_;
  b.mode = raw_ ? std::nullopt : std::optional<Mode>(mode_);
  b.tiles = markTile_ >= 0 ? markTile_ + 1 : 0;
  return Keep(std::move(b), std::move(name), std::move(note));
}

// Address, mode and tiles come from the candidate and the view stays where it is, but Keep adds
// the arrangement and palette of the view.
bool Session::AddCandidateBookmark(const ScanCandidate& candidate, std::string name) {
  Bookmark b;
  b.address = candidate.start;
  b.mode = candidate.mode;
  b.tiles = candidate.tiles;
  return Keep(std::move(b), std::move(name), {});
}

// A new bookmark, in the arrangement and palette of now, its texts cut to
// what a file keeps; false when the list is full.
bool Session::Keep(Bookmark b, std::string name, std::string note) {
  if (bookmarks_.size() >= kMostBookmarks) return false;
  b.name = Clipped(std::move(name));
  b.note = Clipped(std::move(note));
  b.arrangement = arrangement_;
  b.palette = palette_;
  bookmarks_.push_back(std::move(b));
  return true;
}

// Later bookmarks move down by one, so an index held by the caller may name another one
// afterwards.
bool Session::RemoveBookmark(int index) {
  if (index < 0 || index >= std::ssize(bookmarks_)) return false;
  bookmarks_.erase(bookmarks_.begin() + index);
  return true;
}

// Both texts are replaced: an empty note erases the old one.
bool Session::RenameBookmark(int index, std::string name, std::string note) {
  if (index < 0 || index >= std::ssize(bookmarks_)) return false;
  bookmarks_[static_cast<std::size_t>(index)].name = Clipped(std::move(name));
  bookmarks_[static_cast<std::size_t>(index)].note = Clipped(std::move(note));
  return true;
}

// The address is set first because it alone can be refused, so false means that nothing changed. A
// raw bookmark keeps mode_ for the return to compressed view. Nothing is decoded here; the picture
// follows with the next Pass.
bool Session::GoToBookmark(int index) {
  if (index < 0 || index >= std::ssize(bookmarks_)) return false;
  const Bookmark& b = bookmarks_[static_cast<std::size_t>(index)];
  if (!SetAddress(b.address)) return false;
  raw_ = !b.mode;
  if (b.mode) mode_ = *b.mode;
  if (b.tiles > 0) MarkTo(b.tiles - 1);
  else ClearMark();
  SetArrangement(b.arrangement);
  palette_ = b.palette;
  return true;
}

std::string Session::BookmarkText(int index) const {
  if (index < 0 || index >= std::ssize(bookmarks_)) return "";
  return BookmarkLine(bookmarks_[static_cast<std::size_t>(index)]);
}

InsertOutcome Session::InsertOverMark(ByteVector tiles, std::optional<PatchFormat> patch) const {
  // The old data is that of the marked tiles; tiles after them that would
  // change are named in the question.
  return Insert(std::move(tiles), markTile_ + 1, patch, {true, false});
}

// Works on rom_ as last read and leaves the session as it is: the outcome is the caller's to write
// or drop.
InsertOutcome Session::Insert(ByteVector tiles, std::int32_t oldTiles, std::optional<PatchFormat> patch,
                              InsertLeave leave) const {
  InsertRequest request{mode_, address_, std::move(tiles), oldTiles, patch};
  request.allowTileChanges = leave.tileChanges;
  request.allowHeader = leave.header;
  return InsertTiles(*rom_, request);
}

// Names the current address, so it has to be called before the view moves away from where the
// insert was made.
std::string Session::InsertSummary(const InsertOutcome& outcome) const {
  std::string text = InsertSizes(address_, outcome.plan);
  if (!outcome.changedTiles.empty()) text += ". " + ChangedTilesWarning(outcome.changedTiles);
  return text;
}

std::string Session::InsertQuestion(const InsertOutcome& outcome) const {
  return Fill(Tr("Messages", "%1. Записать новый ром?"), {InsertSummary(outcome)});
}

// The start is not checked here, so the candidate must come from a scan of the ROM now open.
void Session::GoTo(const ScanCandidate& candidate) {
  mode_ = candidate.mode;
  address_ = candidate.start;
  MarkTo(candidate.tiles - 1);
}

// The candidates may be in any order: each closer one replaces the last. Forward from 0x100,
// starts 0x300 and 0x200 give first 0x300, then 0x200. The current address itself does not count,
// so repeated jumps move on; nothing is returned when no candidate of this mode lies that way.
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

namespace unpacking {

// --- Edits -------------------------------------------------------------------

ByteVector Session::BaseBytes() const {
  // With edits, rom_ holds the edited bytes after a Pass, so the clean ones have to come from
  // base_.
  if (!edits_.empty()) return base_;
  return {rom_->bytes(), rom_->bytes() + rom_->size};
}

// Taken from the build and not from rom_, which gets the edited bytes only at the next Pass after
// a commit.
ByteVector Session::EditedBytes() const {
  if (!edits_.empty()) return build_.rom;
  return {rom_->bytes(), rom_->bytes() + rom_->size};
}

// Two ROMs are at work: the tiles come from the edited one, as the user sees them, but the old
// data's extent and room come from the base, since BuildEdits starts from it.
Session::EditTarget Session::TargetAt(Mode mode, std::int32_t address, std::int32_t tiles,
                                      std::optional<std::int32_t> nextStart) const {
  EditTarget target;
  target.mode = mode;
  target.address = address;
  if (address < 0 || address >= rom_->size) {
    target.status = failed::AddressOutsideRom{address, rom_->size};
    return target;
  }
  if (tiles < 1 || tiles > PassTiles(mode)) {
    target.status = failed::OldPictureTooLarge{PassTiles(mode)};
    return target;
  }
  // The picture as the edited ROM shows it.
  auto scratch = std::make_unique<Rom>();
  // Decoded in a ROM of its own, so that the session's output area keeps the picture on view.
  scratch->Assign(rom_->bytes(), rom_->size);
  Decode(scratch->workspace, mode, address);
  const std::uint8_t* out = scratch->workspace.OutArea();
  target.tiles.assign(out, out + std::size_t{static_cast<std::uint32_t>(tiles)} * kTileBytes);
  target.found = ProbeStart(rom_->bytes(), rom_->size, mode, address).tiles;
  // Its old data and the padding after it, in the base.
  if (!edits_.empty()) scratch->Assign(base_.data(), static_cast<std::int32_t>(base_.size()));
  const std::int64_t end = ExactStreamEnd(scratch->workspace, mode, address, tiles * kTileBytes);
  target.oldEnd = static_cast<std::int32_t>(std::min<std::int64_t>(end, scratch->size - 1));
  // Both ends are inclusive: old data from 0x100 to 0x13F takes 0x40 bytes.
  target.slot = target.oldEnd - address + 1;
  target.room = PaddingRoom(*scratch, target.oldEnd, nextStart);
  return target;
}

// Without a mark the probe's tile count is preferred to all the pass wrote, which may run past the
// picture. If the probe finds none, the pass's count stands, and a count of 0 is refused by
// TargetAt.
Session::EditTarget Session::MarkTarget(std::optional<std::int32_t> nextStart) const {
  std::int32_t tiles = PictureTileCount();
  if (markTile_ < 0 && address_ >= 0 && address_ < rom_->size)
    if (const std::int32_t found = ProbeStart(rom_->bytes(), rom_->size, mode_, address_).tiles; found > 0)
      tiles = std::min(found, PassTiles(mode_));
  return TargetAt(mode_, address_, tiles, nextStart);
}

Session::EditTry Session::TryEdit(Edit edit) const {
  EditTry tried;
  tried.edits = edits_;
  // Address and mode identify an edit. A second one for the same picture takes the first one's
  // place in the order; a new one goes to the end.
  const auto same = std::find_if(tried.edits.begin(), tried.edits.end(), [&edit](const Edit& e) {
    return e.address == edit.address && e.mode == edit.mode;
  });
  if (same != tried.edits.end()) {
    tried.index = static_cast<int>(same - tried.edits.begin());
    *same = std::move(edit);
  } else {
    tried.index = static_cast<int>(tried.edits.size());
    tried.edits.push_back(std::move(edit));
  }
  // The whole list is built again from the clean ROM, so a replaced edit leaves no trace of its
  // earlier tiles.
  tried.build = BuildEdits(BaseBytes(), tried.edits);
  return tried;
}

// Changes to tiles after the mark are allowed because EditQuestion lists them before anything is
// committed.
Session::EditTry Session::TryInsertOverMark(ByteVector tiles) const {
  Edit edit;
  edit.mode = mode_;
  edit.address = address_;
  edit.oldTiles = markTile_ + 1;
  edit.tiles = std::move(tiles);
  edit.allowTileChanges = true;
  return TryEdit(std::move(edit));
}

// The sizes are put into an InsertPlan only to share the wording of a plain insert. The address is
// the edit's own, so the view may have moved since.
std::string Session::EditQuestion(const EditTry& tried) const {
  const EditResult& r = tried.result();
  InsertPlan plan;
  plan.oldSize = r.oldSize;
  plan.oldEnd = r.oldEnd;
  plan.newSize = r.newSize;
  plan.room = r.room;
  std::string text = InsertSizes(tried.edits[static_cast<std::size_t>(tried.index)].address, plan);
  if (!r.changedTiles.empty()) text += ". " + ChangedTilesWarning(r.changedTiles);
  return Fill(Tr("Messages", "%1. Записать новый ром?"), {text});
}

std::string Session::EditMessage(const EditTry& tried) const {
  if (!tried.build.failure) return "";
  const BuildFailure& failure = *tried.build.failure;
  // The edit tried is the one at hand: its reason alone, as an insert says it.
  if (failure.edit == tried.index && failure.overlaps < 0) return Message(failure.outcome);
  // The failure's indices count in the tried list, which may hold one edit more than edits_, so
  // that list is the one passed.
  return Message(failure, tried.edits);
}

// A failed try is ignored. The tried list replaces the session's whole, so the try must have been
// made from the edits as they are now: an older one would undo what was committed or reverted in
// between.
void Session::CommitEdit(EditTry tried) {
  if (!tried.ok()) return;
  // Must come before edits_ is set: BaseBytes then still copies the clean ROM from rom_, while
  // afterwards it would return the empty base_.
  if (edits_.empty()) base_ = BaseBytes();
  edits_ = std::move(tried.edits);
  build_ = std::move(tried.build);
  unsaved_ = true;
}

bool Session::RevertEdit(int index) {
  if (index < 0 || index >= static_cast<int>(edits_.size())) return false;
  std::vector<Edit> rest = edits_;
  rest.erase(rest.begin() + index);
  // Built into a local first, so that a failure leaves the edits and their build matching.
  BuildResult build = BuildEdits(base_, rest);
  // Fewer edits on the same base always build; should one not, nothing changes.
  if (!build.ok()) return false;
  unsaved_ = true;
  if (rest.empty()) {
    // Back to the clean ROM, which every pass reads from now on.
    rom_->Assign(base_.data(), static_cast<std::int32_t>(base_.size()));
    edits_.clear();
    build_ = {};
    base_.clear();
    return true;
  }
  edits_ = std::move(rest);
  build_ = std::move(build);
  return true;
}

std::string Session::EditLine(int index) const {
  if (index < 0 || index >= static_cast<int>(edits_.size())) return "";
  const Edit& e = edits_[static_cast<std::size_t>(index)];
  // Results stand in the order of the edits, one for each, which is why edits_ and build_ are
  // replaced together.
  const EditResult& r = build_.results[static_cast<std::size_t>(index)];
  return Fill(Tr("Edits", "%1, режим %2, %3: %4 → %5 байт"),
              {AddressText(e.address), std::to_string(ModeNumber(e.mode)), TileCount(e.oldTiles),
               GroupedNumber(r.oldSize), GroupedNumber(r.newSize)});
}

std::string Session::UnsavedEditsQuestion() const {
  return Fill(Tr("Edits", "Правок, которые не сохранены: %1. Закрыть ром без них?"),
              {std::to_string(edits_.size())});
}

// Gives either the patch or a message, not both. The InsertOutcome below is made only for the
// wording of its refusal.
Session::EditsPatchResult Session::EditsPatch(PatchFormat format) const {
  const ByteVector base = BaseBytes();
  const ByteVector edited = EditedBytes();
  PatchResult made = MakePatch(format, base, edited);
  if (!made.ok()) return {{}, Message(made.status)};
  // The patch applied to the base gives the edited ROM, byte for byte.
  const ApplyResult back = ApplyPatch(base, made.patch);
  if (!back.ok() || back.target != edited) {
    InsertOutcome refused;
    refused.refusal = refused::PatchDoesNotApply{};
    return {{}, Message(refused)};
  }
  return {std::move(made.patch), ""};
}

// Works without edits too, the base then being rom_. It only makes the text: unsaved_ stays set
// until the caller has stored it.
std::string Session::EditsProject() const { return WriteProject(BaseBytes(), edits_, bookmarks_); }

}  // namespace unpacking
