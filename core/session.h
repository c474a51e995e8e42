// The session: the open ROM and everything a front end shows of it, with the
// rules of every command that changes it. The window, the command line and
// the page keep no state of their own beyond their widgets; they call these
// and draw what the session holds.
//
// As the window has always done, every pass reads the ROM again (through the
// reader a native front end gives, from the file; or from the bytes the page
// was given) before decoding, and every change of address, mode or mark is
// followed by a pass, which the caller runs with Pass() once the change is
// complete (a gesture changes only the label while it lasts). Nothing here
// reads or writes a file: the session returns the bytes a front end writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/arrangement.h"
#include "core/bookmarks.h"
#include "core/edits.h"
#include "core/insert_flow.h"
#include "core/tile_pixels.h"
#include "engine/decode.h"
#include "engine/patch.h"
#include "engine/rom.h"
#include "core/candidate_steps.h"
#include "engine/scan.h"
#include "engine/status.h"

namespace unpacking {

class Session {
 public:
  Session();

  // --- The ROM ---------------------------------------------------------
  // A ROM is open once it has a name, even when its last reading failed.
  bool RomOpen() const { return !romName_.empty(); }
  // The file's name as the system's bytes (or the name the page was given).
  const std::string& RomName() const { return romName_; }
  // What reads the ROM again into the workspace, as a native front end
  // gives it (files/files.h: LoadRom of the file's path).
  using RomReader = std::function<Status(Rom&)>;
  // Names the ROM that every pass reads with `reader` (the caller runs the
  // pass).
  void Open(const std::string& name, RomReader reader);
  // The ROM from memory (the page has no files): each pass copies it in.
  // More than the ROM area holds is refused, and the session stays as it was.
  Status OpenBytes(const std::string& name, std::vector<std::uint8_t> bytes);
  // Reads the ROM again, without a pass.
  Status Read();
  // Reads the ROM again and decodes from the address in the mode, updating
  // the mark's end. On a failed read nothing else changes.
  Status Pass();
  const Rom& rom() const { return *rom_; }
  std::int32_t RomSize() const { return rom_->size; }
  // The decoded output of the last pass (the whole output area).
  const std::uint8_t* Output() const { return rom_->workspace.OutArea(); }

  // --- Mode and address --------------------------------------------------
  Mode mode() const { return mode_; }
  void SetMode(Mode mode) { mode_ = mode; }
  void NextMode();  // 1, 2, 3, 1, ...
  std::int32_t address() const { return address_; }
  // The step buttons: "+" stays below the last address, "-" above 0, "++"
  // stops at the last address (0 for an empty ROM), "--" at 0.
  void StepUp1();
  void StepDown1();
  void StepUp256();
  void StepDown256();
  // An address moved by a gesture: below 0 becomes 0, then past the last
  // address becomes the last (0 for an empty ROM).
  void SetAddressBounded(std::int64_t address);
  // An address as typed; false (and nothing changes) when it lies outside
  // the ROM.
  bool SetAddress(std::int32_t address);
  // An address as the user typed it (taken whole, as the command line takes
  // its argument): "" when the address is set, else why not.
  std::string SetTypedAddress(const std::string& text);
  // The gestures' rules. A drag of the label by `distance` pixels moves the
  // address by the distance's cube. Each wheel notch moves it by a step that
  // grows while the wheel turns (0, then 1, 2, ... toward the user, -1, -2,
  // ... away), until the wheel rests.
  void DragBy(std::int64_t distance);
  void WheelNotch(int direction);  // +1 toward the user, -1 away
  void WheelRested() { wheelStep_ = 0; }
  std::int32_t WheelStep() const { return wheelStep_; }

  // --- The mark ----------------------------------------------------------
  // Tiles 0..MarkTile() are marked; MarkEnd() is where their data ends in
  // the ROM (-1 for none).
  std::int32_t MarkTile() const { return markTile_; }
  std::int32_t MarkEnd() const { return markEnd_; }
  // Marks tiles 0..tile, the end to be found by the next pass.
  void MarkTo(std::int32_t tile);
  // Moves the mark's last tile by `tiles` (the keys' way of marking): from
  // no mark, +n marks the first n tiles; kept within the pass's tiles, and
  // back below the first tile it clears the mark.
  void MarkBy(std::int32_t tiles);
  // Clears the mark (its end is kept, as it means nothing without one).
  void ClearMark() { markTile_ = -1; }
  const PassResult& LastPass() const { return lastPass_; }
  // The address label: "h010000", or "h010000-h0101EB" with a mark.
  std::string Label() const;

  // The view's steps over what it shows (core/candidate_steps.h): the
  // address to the plausible start before or after it, or the mark's end
  // to the tile end before or after it (a token boundary in modes 1 and
  // 2). "" when done (the caller runs the pass), else why not.
  std::string StepExtent(CandidateEdit edit);

  // --- Flows ---------------------------------------------------------------
  // The bytes "Сохранить в файл" writes: the first (MarkTile() + 1) * 16
  // bytes of the output. Empty without a mark (or one past the output area).
  std::vector<std::uint8_t> MarkedBytes() const;
  // The ROM's own bytes from the address, undecoded, as raw tiles show
  // them: as many as a pass of mode 1 makes, or up to the ROM's end.
  std::vector<std::uint8_t> RawBytes() const;
  // The bytes a save writes: the marked ones, or without a mark the whole
  // pass (16,384 bytes in modes 1 and 2, 16,000 in mode 3), as the command
  // line and the page save them.
  std::vector<std::uint8_t> SavedBytes() const;
  // After the marked bytes were written: the mark goes, as the window's
  // save has always done.
  void MarkedSaved() { markTile_ = -1; }
  // The tiles of a saved picture: the marked ones, or the whole pass; 0 when
  // the mark lies past the pass.
  std::int32_t PictureTileCount() const;
  // The grid of such a picture, in the arrangement: 16 tiles a row, row by
  // row, unless the user chose another.
  TileGrid PictureGrid() const;
  // How saved pictures, the editor and pictures put back lay out their tiles
  // (core/arrangement.h); tiles a row are kept within 1..32.
  const Arrangement& arrangement() const { return arrangement_; }
  void SetArrangement(Arrangement arrangement);
  // --- How tiles are shown ----------------------------------------------------
  // Raw tiles: each pass copies the ROM's bytes from the address (RawBytes)
  // into the output in place of decoding them, for judging candidates and
  // finding graphics that are not compressed. The mode is kept (the mode
  // button still cycles 1, 2, 3) and counts again once raw tiles are off.
  bool raw() const { return raw_; }
  void SetRaw(bool raw) { raw_ = raw; }
  // Why pictures cannot be put back while raw tiles are shown, or "".
  std::string RawRefusal() const;
  // The colours of values 0..3 (0xRRGGBB): the four greys when none.
  const std::optional<ImportPalette>& palette() const { return palette_; }
  void SetPalette(std::optional<ImportPalette> palette) { palette_ = palette; }
  // A palette as typed (core/palette.h: four #RRGGBB or BGR555 values; an
  // empty text is the greys): "" when it is set, else why not.
  std::string SetTypedPalette(const std::string& text);
  // The palettes of the Game Boy Color palette block at an address as
  // typed, for the user to choose one of; or why there are none.
  struct PaletteBlockRead {
    std::vector<ImportPalette> palettes;
    std::string error;
  };
  PaletteBlockRead ReadPaletteBlock(const std::string& typedAddress) const;
  // The colours values 0..3 are shown in (0xRRGGBB): the chosen palette, or
  // the four greys.
  ImportPalette ShownPalette() const;
  // The view's palettes (core/tile_pixels.h) with those colours.
  TileColours ViewColours() const;
  // The tile view's grid: `viewCols` x `viewRows` cells from output byte
  // `scrollOffset` (a multiple of 16). In the default arrangement it is the
  // view's own grid, as the view has always drawn it; in another the tiles
  // are laid out as it says, its tiles a row wide (cut at the view's edge,
  // which the window can be widened to show), column by column over the
  // rows of the pass's picture (the marked tiles, or all the pass wrote).
  TileGrid ViewGrid(int viewCols, int viewRows, std::int32_t scrollOffset) const;
  // Tiles a row of that grid: what a scroll by one row moves.
  int ViewColumns(int viewCols) const;
  // The tile a click on cell (col, row) of that grid means, or -1.
  std::int32_t ViewTileAt(int col, int row, int viewCols, int viewRows, std::int32_t scrollOffset) const;

  // --- Bookmarks ---------------------------------------------------------------
  // Kept with the clean ROM by its CRC-32: a front end reads the file named
  // BookmarksFileName() when a ROM is opened (LoadBookmarks) and writes
  // BookmarksFile() after every change (BookmarksChanged() says so).
  const std::vector<Bookmark>& Bookmarks() const { return bookmarks_; }
  std::uint32_t RomCrc() const { return romCrc_; }
  std::string BookmarksFileName() const { return unpacking::BookmarksFileName(romCrc_); }
  // "" when read (or the text is empty), else why not; the list is kept
  // only from a good file.
  std::string LoadBookmarks(std::string_view fileText);
  std::string BookmarksFile() const;
  // A bookmark of what the view shows now: the address, the mode or raw
  // tiles, the marked tiles, the arrangement and the palette. False when
  // the list is full.
  bool AddBookmark(std::string name, std::string note);
  // A gallery candidate's bookmark, its tiles marked, in the arrangement
  // and palette of now.
  bool AddCandidateBookmark(const ScanCandidate& candidate, std::string name = {});
  bool RemoveBookmark(int index);
  bool RenameBookmark(int index, std::string name, std::string note);
  // Goes to a bookmark: its address, mode (or raw tiles), mark, arrangement
  // and palette (the caller runs the pass); false when there is none.
  bool GoToBookmark(int index);
  std::string BookmarkText(int index) const;

  // "Вставить картинку…": `tiles` in place of the marked tiles' data (the
  // caller has checked that tiles are marked). Tiles after the mark that
  // the scanner reads at the address and that would change are not refused
  // but named in InsertSummary, for the user to agree to before anything
  // is written.
  InsertOutcome InsertOverMark(ByteVector tiles, std::optional<PatchFormat> patch = {}) const;
  // `insert` of the command line: `tiles` at the address in the mode, over
  // the old picture's `oldTiles` (0: as many as the new one, which the
  // scanner must read there), with the leave given.
  struct InsertLeave {
    bool tileChanges = false;  // tiles after the old picture may change
    bool header = false;       // the stream may cover the cartridge header
  };
  InsertOutcome Insert(ByteVector tiles, std::int32_t oldTiles, std::optional<PatchFormat> patch,
                       InsertLeave leave) const;
  // What the question before writing says: the sizes, and the tiles that
  // would change; no full stop.
  std::string InsertSummary(const InsertOutcome& outcome) const;
  // The question itself: the summary, then "Записать новый ром?".
  std::string InsertQuestion(const InsertOutcome& outcome) const;
  // Goes to a candidate as the gallery does: its mode, its address and the
  // mark on its last tile (the caller runs the pass).
  void GoTo(const ScanCandidate& candidate);
  // The nearest start after (or before) the address among `candidates` of
  // the mode that the scanner stands by.
  std::optional<std::int32_t> NearestConfident(const std::vector<ScanCandidate>& candidates, bool forward) const;

  // --- Edits -----------------------------------------------------------------
  // Pictures put back go into the edited ROM, kept here: the clean ROM as it
  // was when the first edit was made (the base) with every edit applied in
  // order (core/edits.h). While there are edits every pass reads the edited
  // ROM; saving it, or a patch against the base, is the front end's, with
  // the bytes these give. Opening a ROM drops the edits (the front end asks
  // first while UnsavedEdits()).
  struct EditTarget {
    Mode mode = Mode::kShortLZ;
    std::int32_t address = 0;
    ByteVector tiles;          // the picture as the edited ROM shows it
    std::int32_t slot = 0;     // bytes of its old data in the base
    std::int32_t oldEnd = -1;  // their last byte
    std::int32_t room = 0;     // padding after them (engine/insert.h: PaddingRoom)
    std::int32_t found = 0;    // tiles the scanner reads at the address
    Status status;
    std::int32_t TileCount() const { return static_cast<std::int32_t>(tiles.size() / kTileBytes); }
    // The picture is shorter than what the scanner reads there.
    bool ShorterThanFound() const { return found > TileCount(); }
  };
  // The picture of `tiles` tiles at `address` in `mode`, for the editor;
  // `nextStart` is the next stream the front end knows of, if any.
  EditTarget TargetAt(Mode mode, std::int32_t address, std::int32_t tiles,
                      std::optional<std::int32_t> nextStart = {}) const;
  // The marked tiles at the address; without a mark, as many as the
  // scanner reads there (the whole pass when it reads none).
  EditTarget MarkTarget(std::optional<std::int32_t> nextStart = {}) const;
  // An edit tried against the base and the other edits, before it is kept.
  struct EditTry {
    std::vector<Edit> edits;  // every edit, the new one in its place
    int index = 0;            // where the new one stands
    BuildResult build;
    bool ok() const { return build.ok(); }
    const EditResult& result() const { return build.results[static_cast<std::size_t>(index)]; }
  };
  // `edit` in place of one at the same address in the same mode, or after
  // the others.
  EditTry TryEdit(Edit edit) const;
  // The marked tiles' picture replaced by `tiles`, as "Вставить картинку…"
  // puts a picture back; tiles after the mark that change are named in
  // EditQuestion for the user to agree to.
  EditTry TryInsertOverMark(ByteVector tiles) const;
  std::string EditQuestion(const EditTry& tried) const;
  // Why a tried edit failed.
  std::string EditMessage(const EditTry& tried) const;
  // Keeps a tried edit (the caller runs the pass).
  void CommitEdit(EditTry tried);
  // Drops edit `index`; false when there is none.
  bool RevertEdit(int index);
  const std::vector<Edit>& Edits() const { return edits_; }
  const std::vector<EditResult>& EditResults() const { return build_.results; }
  // "h020000, режим 3, 256 тайлов: 1 580 → 1 566 байт".
  std::string EditLine(int index) const;
  bool UnsavedEdits() const { return unsaved_; }
  // After the edited ROM, its patch or the project was saved.
  void EditsSaved() { unsaved_ = false; }
  // The question before the edits are dropped.
  std::string UnsavedEditsQuestion() const;
  // The clean ROM and the edited one (the same without edits).
  ByteVector BaseBytes() const;
  ByteVector EditedBytes() const;
  // The patch from the base to the edited ROM, checked to give it back;
  // or why there is none.
  struct EditsPatchResult {
    ByteVector patch;
    std::string error;
    bool ok() const { return error.empty(); }
  };
  EditsPatchResult EditsPatch(PatchFormat format) const;
  // The translation project of the edits (core/project.h).
  std::string EditsProject() const;

 private:
  void DropEdits();
  void RomOpened();
  bool Keep(Bookmark bookmark, std::string name, std::string note);

  std::unique_ptr<Rom> rom_;
  std::string romName_;
  std::function<Status(Rom&)> read_;  // reads the ROM again
  Mode mode_ = Mode::kShortLZ;
  std::int32_t address_ = 0;
  std::int32_t wheelStep_ = 0;  // the address step of the next wheel notch
  std::int32_t markTile_ = -1;
  std::int32_t markEnd_ = -1;
  PassResult lastPass_;
  Arrangement arrangement_;
  bool raw_ = false;
  std::optional<ImportPalette> palette_;
  std::vector<Bookmark> bookmarks_;
  std::uint32_t romCrc_ = 0;  // of the clean ROM as it was opened
  std::int32_t romSize_ = 0;
  ByteVector base_;          // the clean ROM, while there are edits
  std::vector<Edit> edits_;
  BuildResult build_;        // the edited ROM and what each edit did
  bool unsaved_ = false;
  // Readings of single starts of the ROM, made when a step first asks, and
  // the CRC-32 and size of the bytes they were made from.
  std::unique_ptr<StartProbe> probe_;
  std::uint32_t probeCrc_ = 0;
  std::int32_t probeSize_ = -1;
};

}  // namespace unpacking
