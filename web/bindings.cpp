// The core for the page, through WebAssembly and embind: one class, Page,
// that holds the session and what the page's gallery and insert keep
// between calls, value objects for candidates, and the enums the page
// passes (Step, PatchKind, ScanStop), so that no number crossing the
// boundary is written twice. embind needs no eval here (the page's policy
// forbids it): the module is linked with DYNAMIC_EXECUTION=0.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/budget.h"
#include "core/candidate_steps.h"
#include "core/candidates.h"
#include "core/file_names.h"
#include "core/insert_flow.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/picture_editor.h"
#include "core/png_check.h"
#include "core/session.h"
#include "core/text.h"
#include "core/tile_import.h"
#include "core/tile_pixels.h"
#include "engine/address.h"
#include "engine/decode.h"
#include "engine/scan.h"

using namespace unpacking;
using emscripten::val;

namespace {

// The core's texts in the page's language: texts.js looks them up in the
// catalogue made from the program's translation files. Where the page has
// no catalogue (the scan's worker) a text stays as it is written.
EM_JS(int, PageTranslate,
      (const char* context, const char* source, int n, char* out, int capacity), {
        const own = UTF8ToString(source);
        const text = typeof globalThis.UnpackingTranslate === 'function'
                         ? globalThis.UnpackingTranslate(UTF8ToString(context), own, n)
                         : (n >= 0 ? own.replaceAll('%n', String(n)) : own);
        stringToUTF8(text, out, capacity);
        return lengthBytesUTF8(text);
      });

std::string TranslateOnPage(const char* context, const char* source, const char*, int n) {
  // Every text of the program is far shorter; a longer one is cut, not lost.
  static char buffer[16384];
  const int length = PageTranslate(context, source, n, buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(std::clamp<int>(length, 0, sizeof buffer - 1)));
}

const bool kTranslatorSet = (SetTranslator(&TranslateOnPage), true);

// The scanner's progress reaches the worker's script here.
EM_JS(void, ReportScanProgress, (double done), {
  if (Module.onScanProgress) Module.onScanProgress(done);
});

// Palettes (0x00BBGGRR) as canvas pixels: bytes R, G, B, A, one
// little-endian word each.
constexpr TileColours CanvasColours(const TileColours& palettes) {
  TileColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | palettes[i];
  return colours;
}
constexpr TileColours CanvasColours() {
  TileColours palettes{};
  for (std::size_t i = 0; i < palettes.size(); ++i) palettes[i] = TilePalettes[i];
  return CanvasColours(palettes);
}
constexpr TileColours kCanvasColours = CanvasColours();

// Bytes for the page: a Uint8Array of its own (a copy out of the module's
// memory).
val Bytes(const std::uint8_t* data, std::size_t size) {
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, data)).call<val>("slice");
}
val Bytes(const std::vector<std::uint8_t>& bytes) { return Bytes(bytes.data(), bytes.size()); }

// Bytes from the page.
std::vector<std::uint8_t> FromPage(const val& array) { return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array); }

// `grid` of an output area drawn at one pixel a tile pixel, as ImageData
// takes it: {width, height, data}.
val Picture(const std::uint8_t* area, const TileGrid& grid, const TileColours& colours = kCanvasColours) {
  const int width = grid.cols * 8, height = grid.rows * 8;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  DrawTilePixels(area, kOutAreaSize, grid, colours, pixels.data(), width);
  val picture = val::object();
  picture.set("width", width);
  picture.set("height", height);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
  picture.set("data", val::global("Uint8ClampedArray").new_(Bytes(bytes, pixels.size() * 4)));
  return picture;
}

// What the page sends and gets for a candidate.
struct Candidate {
  int mode = 1;
  int start = 0, tiles = 0, end = 0;
  double confidence = 0, evidence = 0;
};

Candidate ToPage(const ScanCandidate& c) {
  return {ModeNumber(c.mode), c.start, c.tiles, c.end, c.confidence, c.evidence};
}

ScanCandidate FromPage(const Candidate& c) {
  ScanCandidate s;
  s.mode = ModeFromNumber(c.mode).value_or(Mode::kShortLZ);
  s.start = c.start;
  s.tiles = c.tiles;
  s.end = c.end;
  s.confidence = c.confidence;
  s.evidence = c.evidence;
  return s;
}

// The step buttons and keys.
enum class Step { kUp1, kDown1, kUp256, kDown256 };
// A patch beside the new ROM, or none.
enum class PatchKind { kNone, kBps, kIps };

std::optional<PatchFormat> FormatOf(PatchKind kind) {
  if (kind == PatchKind::kBps) return PatchFormat::kBps;
  if (kind == PatchKind::kIps) return PatchFormat::kIps;
  return std::nullopt;
}

// The page's one window: the session and what the page keeps beside it.
// Methods that can fail return the message, or "" when they went well.
class Page {
 public:
  // --- The ROM -------------------------------------------------------------
  // Whether a file of `size` bytes can be a ROM, told before it is read.
  std::string CheckRomSize(double size) const {
    return size > kRomAreaSize ? Message(failed::RomTooLarge{kRomAreaSize}) : "";
  }
  // Opens a ROM's bytes and runs a pass at the address and mode; on a
  // failure nothing changes.
  std::string Open(const std::string& name, const val& bytes) {
    std::vector<std::uint8_t> rom = FromPage(bytes);
    if (Status status = session_.OpenBytes(name, std::move(rom)); !status.ok()) return Message(status);
    thumbnailsTaken_ = false;
    probe_.reset();
    pendingInsert_.reset();
    editor_ = PictureEditor();
    return Said(session_.Pass());
  }
  bool RomOpen() const { return session_.RomOpen(); }
  int RomSize() const { return session_.RomSize(); }
  std::string Pass() { return Said(session_.Pass()); }
  std::string Label() const { return session_.Label(); }
  std::string AddressText() const { return unpacking::AddressText(session_.address()); }
  int Address() const { return session_.address(); }
  int ModeNumber() const { return unpacking::ModeNumber(session_.mode()); }
  void NextMode() { session_.NextMode(); }

  // --- Moving --------------------------------------------------------------
  void Move(Step step) {
    switch (step) {
      case Step::kUp1: session_.StepUp1(); break;
      case Step::kDown1: session_.StepDown1(); break;
      case Step::kUp256: session_.StepUp256(); break;
      case Step::kDown256: session_.StepDown256(); break;
    }
  }
  // An address as typed, taken whole (spaces and NULs too), as the command
  // line takes its argument; the reason in the command line's words.
  std::string SetAddress(const std::string& text) { return session_.SetTypedAddress(text); }
  void DragBy(int distance) { session_.DragBy(distance); }
  void WheelNotch(int direction) { session_.WheelNotch(direction); }
  void WheelRested() { session_.WheelRested(); }

  // --- The mark and the view ---------------------------------------------
  void MarkTo(int tile) { session_.MarkTo(tile); }
  void ClearMark() { session_.ClearMark(); }
  void MarkBy(int tiles) { session_.MarkBy(tiles); }
  int ViewColumns(int cols) const { return session_.ViewColumns(cols); }
  int MarkTile() const { return session_.MarkTile(); }
  // The view of `cols` x `rows` cells scrolled by `firstRow` rows, in the
  // arrangement and palette, the marked tiles in their palettes
  // (Session::ViewGrid).
  val Draw(int cols, int rows, int firstRow) const {
    return Picture(session_.Output(), session_.ViewGrid(cols, rows, ViewOffset(cols, firstRow)), CanvasColours(session_.ViewColours()));
  }
  // The tile a click on cell (col, row) of that view picks, or -1.
  int ViewTileAt(int col, int row, int cols, int rows, int firstRow) const {
    return session_.ViewTileAt(col, row, cols, rows, ViewOffset(cols, firstRow));
  }

  // --- Raw tiles and the palette --------------------------------------------
  void SetRaw(bool raw) { session_.SetRaw(raw); }
  bool Raw() const { return session_.raw(); }
  // "" when set (an empty text is the greys), else why not.
  std::string SetPalette(const std::string& text) { return session_.SetTypedPalette(text); }
  std::string PaletteText() const { return session_.palette() ? unpacking::PaletteText(*session_.palette()) : ""; }
  // The palettes of a palette block at a typed address, as texts
  // SetPalette takes: {error, palettes: [...]}.
  val PaletteBlock(const std::string& address) const {
    const Session::PaletteBlockRead block = session_.ReadPaletteBlock(address);
    val read = val::object();
    read.set("error", block.error);
    val list = val::array();
    for (const ImportPalette& p : block.palettes) list.call<void>("push", unpacking::PaletteText(p));
    read.set("palettes", list);
    return read;
  }
  std::string RawRefusal() const { return session_.RawRefusal(); }
  int ArrangementOrder() const { return static_cast<int>(session_.arrangement().order); }

  // --- Bookmarks -------------------------------------------------------------
  // The page keeps them in its storage under this key (the ROM's CRC-32).
  std::string BookmarksKey() const { return session_.BookmarksFileName(); }
  std::string LoadBookmarks(const std::string& text) { return session_.LoadBookmarks(text); }
  std::string BookmarksFile() const { return session_.BookmarksFile(); }
  bool AddBookmark(const std::string& name, const std::string& note) { return session_.AddBookmark(name, note); }
  bool BookmarkShown(int i) {
    return i >= 0 && i < static_cast<int>(shown_.size()) && session_.AddCandidateBookmark(shown_[static_cast<std::size_t>(i)]);
  }
  bool RemoveBookmark(int i) { return session_.RemoveBookmark(i); }
  bool GoToBookmark(int i) { return session_.GoToBookmark(i); }
  val BookmarkLines() const {
    val list = val::array();
    for (int i = 0; i < static_cast<int>(session_.Bookmarks().size()); ++i) list.call<void>("push", session_.BookmarkText(i));
    return list;
  }

  // --- The arrangement of pictures ------------------------------------------
  // Tiles a row (kept within 1..32) and the order: 0 rows, 1 8x16 sprites,
  // 2 columns, as the page's selector numbers them.
  void SetArrangement(int columns, int order) {
    const TileOrder orders[] = {TileOrder::kRows, TileOrder::kSprites8x16, TileOrder::kColumns};
    session_.SetArrangement({columns, orders[std::clamp(order, 0, 2)]});
  }
  int ArrangementColumns() const { return session_.arrangement().columns; }

  // --- Saving --------------------------------------------------------------
  // "Сохранить в файл": the marked tiles' bytes, the whole pass without a
  // mark, and their name.
  val SavedBytes() const { return Bytes(session_.SavedBytes()); }
  std::string SavedBytesName() const {
    return TileBytesFileName(session_.RomName(), session_.address(), session_.mode(), session_.MarkTile() >= 0);
  }
  // "Сохранить картинку…": the marked tiles (or the pass) at one pixel a
  // tile pixel, 16 a row: {tiles, name, width, height, data}.
  val SavedPicture() const {
    TileGrid grid = session_.PictureGrid();
    grid.markTile = -1;  // a picture shows no mark
    val picture = Picture(session_.Output(), grid, CanvasColours(session_.ViewColours()));
    const std::int32_t tiles = session_.PictureTileCount();
    picture.set("tiles", tiles);
    picture.set("name", PictureFileName(session_.address(), session_.mode(), tiles));
    return picture;
  }

  // --- Pictures back in ----------------------------------------------------
  // A PNG file's header checked before the browser decodes it.
  std::string CheckPicture(const val& bytes) {
    const std::vector<std::uint8_t> file = FromPage(bytes);
    const PngCheck check = CheckPng(file.data(), file.size());
    pictureDepth_ = check.facts.bitDepth;
    pictureIndexed_ = IndexedPngPalette(file.data(), file.size());
    return check.ok() ? "" : Message(check.failure);
  }
  int PictureDepth() const { return pictureDepth_; }
  // The bytes the browser is to decode, and the colour of indices past the
  // palette (-1 for none): {bytes, marker}.
  val GuardPicture(const val& bytes) const {
    const std::vector<std::uint8_t> file = FromPage(bytes);
    val guarded = val::object();
    if (std::optional<GuardedPng> g = GuardPalette(file.data(), file.size())) {
      guarded.set("bytes", Bytes(g->bytes));
      guarded.set("marker", static_cast<double>(g->marker));
    } else {
      guarded.set("bytes", Bytes(file));
      guarded.set("marker", -1);
    }
    return guarded;
  }
  // A picture's RGBA pixels (`width` x `height`, one a tile pixel) in place
  // of the marked tiles' data, tried: {question} (CommitInsert after Yes)
  // or {message}.
  val Insert(const val& rgbaArray, int width, int height, double marker) {
    val result = val::object();
    const auto refuse = [&result](const std::string& message) {
      result.set("message", message);
      return result;
    };
    if (session_.MarkTile() < 0) return refuse(MarkFirst());
    // No picture import takes is larger; the page checked the file's header.
    if (width <= 0 || height <= 0 || width > kLargestPictureSide || height > kLargestPictureSide ||
        std::int64_t{width} * height > kLargestPicturePixels) {
      ImportFailure tooLarge(ImportFailure::Kind::kTooLarge);
      tooLarge.width = width, tooLarge.height = height;
      return refuse(Message(tooLarge));
    }
    const std::vector<std::uint8_t> rgba = FromPage(rgbaArray);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (rgba.size() < count * 4) return refuse(Message(ImportFailure(ImportFailure::Kind::kNotAPicture)));
    PixelPicture picture{width, height, {}};
    picture.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      picture.pixels.push_back(Pixel64FromRgba8(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]));
    if (marker >= 0)
      if (ImportFailure past = FindPastPalette(picture, static_cast<std::uint32_t>(marker));
          past.kind != ImportFailure::Kind::kNone)
        return refuse(Message(past));
    const ImportResult imported = ImportFileTiles(picture, 1, std::nullopt, pictureIndexed_, session_.arrangement().order,
                                                     session_.palette());
    if (!imported.ok()) return refuse(Message(imported.failure));
    // The picture goes into the edited ROM once the user agrees.
    Session::EditTry tried = session_.TryInsertOverMark(imported.bytes);
    if (!tried.ok()) return refuse(session_.EditMessage(tried));
    result.set("question", session_.EditQuestion(tried));
    pendingInsert_ = std::move(tried);
    return result;
  }
  // After Yes to the insert's question: the edit kept, and the edited ROM
  // with its patch against the clean ROM: {rom, romName, patch, patchName}
  // or {message}.
  val CommitInsert(PatchKind patch) {
    val result = val::object();
    if (!pendingInsert_) return result;
    session_.CommitEdit(std::move(*pendingInsert_));
    pendingInsert_.reset();
    result.set("rom", Bytes(session_.EditedBytes()));
    result.set("romName", NewRomFileName(session_.RomName()));
    if (const std::optional<PatchFormat> format = FormatOf(patch)) {
      const Session::EditsPatchResult made = session_.EditsPatch(*format);
      if (!made.ok()) {
        result.set("message", made.error);
        return result;
      }
      result.set("patch", Bytes(made.patch));
      result.set("patchName", PatchFileName(session_.RomName(), *format));
    }
    session_.EditsSaved();
    return result;
  }

  // --- The editor ------------------------------------------------------------
  // The picture at the address (the marked tiles, or what the scanner reads
  // there), before the editor opens: {title, tiles, found, question} where
  // question is asked when the mark is shorter than what the scanner reads;
  // or {message}.
  val EditTarget() {
    target_ = session_.MarkTarget(NextStreamStart(candidates_, session_.address()));
    val result = val::object();
    if (!target_.status.ok()) {
      result.set("message", Message(target_.status));
      return result;
    }
    result.set("tiles", target_.TileCount());
    result.set("found", target_.found);
    if (target_.ShorterThanFound()) result.set("question", ShorterPictureQuestion(target_.TileCount(), target_.found));
    return result;
  }
  // Opens the editor on that picture, or on all the scanner's tiles when
  // `whole`; its title.
  std::string EditBegin(bool whole) {
    if (whole && target_.ShorterThanFound())
      target_ = session_.TargetAt(target_.mode, target_.address, target_.found,
                                  NextStreamStart(candidates_, target_.address));
    editor_.Load(target_.tiles, session_.arrangement());
    putBack_ = target_.tiles;
    return EditorTitle(target_.address, target_.mode, target_.TileCount());
  }
  // The colours of the values 0..3, "#RRGGBB,…": the view's palette, for
  // the editor's shade buttons.
  std::string ShadeColours() const { return unpacking::PaletteText(session_.ShownPalette()); }
  int EditWidth() const { return editor_.Width(); }
  int EditHeight() const { return editor_.Height(); }
  int EditColumns() const { return editor_.Columns(); }
  int EditRoom() const { return target_.room; }
  std::string EditRoomText() const { return UseRoomText(target_.room); }
  // The picture at one pixel a pixel as ImageData takes it; cells past the
  // last tile transparent.
  val EditPicture() const {
    const TileColours colours = CanvasColours(session_.ViewColours());
    const int w = editor_.Width(), h = editor_.Height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (editor_.InPicture(x, y))
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
              colours[static_cast<std::size_t>(editor_.At(x, y))];
    val picture = val::object();
    picture.set("width", w);
    picture.set("height", h);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
    picture.set("data", val::global("Uint8ClampedArray").new_(Bytes(bytes, pixels.size() * 4)));
    return picture;
  }
  void BeginStroke() { editor_.BeginStroke(); }
  void Paint(int x, int y, int shade) { editor_.Paint(x, y, shade); }
  void Line(int x0, int y0, int x1, int y1, int shade) { editor_.Line(x0, y0, x1, y1, shade); }
  void EndStroke() { editor_.EndStroke(); }
  bool Fill(int x, int y, int shade, bool wholePicture) {
    return editor_.Fill(x, y, shade, wholePicture ? FillScope::kPicture : FillScope::kTile);
  }
  int Pick(int x, int y) const { return editor_.Pick(x, y).value_or(-1); }
  void Select(int col, int row, int cols, int rows) { editor_.Select({col, row, cols, rows}); }
  val Selection() const {
    const TileRect r = editor_.Selection();
    val s = val::object();
    s.set("col", r.col), s.set("row", r.row), s.set("cols", r.cols), s.set("rows", r.rows);
    return s;
  }
  void Copy() { editor_.Copy(); }
  bool HasClipboard() const { return editor_.HasClipboard(); }
  bool Paste() {
    const TileRect at = editor_.Selection();
    return editor_.Paste(at.empty() ? 0 : at.col, at.empty() ? 0 : at.row);
  }
  bool FlipHorizontal() { return editor_.FlipHorizontal(); }
  bool FlipVertical() { return editor_.FlipVertical(); }
  bool Clear(int shade) { return editor_.Clear(shade); }
  bool Undo() { return editor_.Undo(); }
  bool Redo() { return editor_.Redo(); }
  bool CanUndo() const { return editor_.CanUndo(); }
  bool CanRedo() const { return editor_.CanRedo(); }
  bool EditUnsaved() const { return editor_.Loaded() && editor_.Tiles() != putBack_; }
  // The budget of the picture as it is: {text, fits, roomText, costs}.
  val EditBudget(bool useRoom) {
    const Budget budget = MeasureBudget(editor_.Tiles(), target_.mode, target_.slot, target_.room, useRoom);
    val result = val::object();
    result.set("text", BudgetText(budget));
    result.set("fits", budget.Fits());
    result.set("roomText", RoomText(budget));
    result.set("costs", val::global("Float32Array").new_(emscripten::typed_memory_view(budget.tileCosts.size(),
                                                                                       budget.tileCosts.data())).call<val>("slice"));
    return result;
  }
  // The hint of a tile whose cost the last budget gave: no encode per
  // pointer move.
  std::string TileCost(int tile, double cost) const { return TileCostText(tile, static_cast<float>(cost)); }
  // The tile under pixel (x, y) of the editor's picture, in its arrangement; -1 for none.
  int EditTileAt(int x, int y) const { return editor_.TileAt(x, y); }
  // The picture back into the edited ROM: "" or why not.
  std::string PutBack(bool useRoom) {
    if (!editor_.Loaded()) return "";
    Edit edit;
    edit.mode = target_.mode;
    edit.address = target_.address;
    edit.oldTiles = target_.TileCount();
    edit.tiles = editor_.Tiles();
    edit.room = useRoom ? target_.room : 0;
    Session::EditTry tried = session_.TryEdit(std::move(edit));
    if (!tried.ok()) return session_.EditMessage(tried);
    session_.CommitEdit(std::move(tried));
    putBack_ = editor_.Tiles();
    return "";
  }
  std::string PutBackDone() const {
    return unpacking::PutBackDone(target_.address, static_cast<std::int32_t>(session_.Edits().size()));
  }
  std::string DropEditedQuestion() const { return DropEditedPictureQuestion(); }

  // --- The edits -----------------------------------------------------------
  val EditLines() const {
    val list = val::array();
    for (int i = 0; i < static_cast<int>(session_.Edits().size()); ++i) list.call<void>("push", session_.EditLine(i));
    return list;
  }
  bool RevertEdit(int i) { return session_.RevertEdit(i); }
  bool UnsavedEdits() const { return session_.UnsavedEdits(); }
  std::string UnsavedEditsQuestion() const { return session_.UnsavedEditsQuestion(); }
  // The edited ROM, its patch against the clean ROM, the project: {bytes,
  // name} or {message}; each marks the edits saved.
  val SavedEdits(int what, PatchKind patch) {
    val result = val::object();
    if (what == 0) {
      result.set("bytes", Bytes(session_.EditedBytes()));
      result.set("name", NewRomFileName(session_.RomName()));
    } else if (what == 1) {
      const PatchFormat format = FormatOf(patch).value_or(PatchFormat::kBps);
      const Session::EditsPatchResult made = session_.EditsPatch(format);
      if (!made.ok()) {
        result.set("message", made.error);
        return result;
      }
      result.set("bytes", Bytes(made.patch));
      result.set("name", PatchFileName(session_.RomName(), format));
    } else {
      const std::string project = session_.EditsProject();
      result.set("bytes", Bytes(reinterpret_cast<const std::uint8_t*>(project.data()), project.size()));
      result.set("name", ProjectFileName(session_.RomName()));
    }
    session_.EditsSaved();
    return result;
  }

  // --- The gallery ---------------------------------------------------------
  // The candidates of the worker's scan, best first.
  void SetCandidates(const val& found) {
    candidates_.clear();
    shown_.clear();
    const auto length = found["length"].as<unsigned>();
    for (unsigned i = 0; i < length; ++i) candidates_.push_back(FromPage(found[i].as<Candidate>()));
  }
  bool HasCandidates() const { return !candidates_.empty(); }
  // "Найдено картинок: 12 (…)." of the last scan.
  std::string ScanFound() const { return ScanFoundText(candidates_); }
  // Those the gallery shows: of `mode` (0 every mode), also those the
  // scanner does not stand by when `all`, by address when `byAddress`;
  // each as {index, mode, start, tiles, caption, file}.
  val Shown(int mode, bool all, bool byAddress) {
    shown_ = ShownCandidates(candidates_, {mode, all, byAddress ? CandidateOrder::kByAddress : CandidateOrder::kBestFirst});
    val list = val::array();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      const ScanCandidate& c = shown_[i];
      val cell = val::object();
      cell.set("index", static_cast<int>(i));
      cell.set("mode", unpacking::ModeNumber(c.mode));
      cell.set("start", c.start);
      cell.set("tiles", c.tiles);
      cell.set("caption", CandidateCaption(c));
      cell.set("file", CandidateFileName(c));
      list.call<void>("push", cell);
    }
    return list;
  }
  // Goes to a shown candidate as the gallery does: its mode, its address and
  // the mark on its last tile (the page runs the pass).
  void GoToShown(int i) {
    if (i >= 0 && i < static_cast<int>(shown_.size())) session_.GoTo(shown_[static_cast<std::size_t>(i)]);
  }
  // F3 and Shift+F3: to the nearest candidate of the mode that the scanner
  // stands by, after the address or before it; whether it moved.
  bool Jump(bool forward) {
    const std::optional<std::int32_t> target = session_.NearestConfident(candidates_, forward);
    return target && session_.SetAddress(*target);
  }
  // The user's step over a shown candidate (core/candidate_steps.h): the
  // candidate changed in the list and the view going to it (the page runs
  // the pass and shows the gallery again); {done, refusal, start, mode,
  // tiles} of the candidate as it is now.
  val EditShown(int i, CandidateEdit edit) {
    val result = val::object();
    result.set("done", false);
    result.set("refusal", std::string());
    if (i < 0 || i >= static_cast<int>(shown_.size())) return result;
    TakeThumbnailRom();
    if (!probe_) probe_ = std::make_unique<StartProbe>(thumbnails_->bytes(), thumbnails_->size);
    const CandidateEditResult r = EditCandidate(*probe_, thumbnails_->bytes(), thumbnails_->size, candidates_,
                                                shown_[static_cast<std::size_t>(i)], edit);
    result.set("done", r.done);
    result.set("refusal", r.refusal);
    if (!r.done) return result;
    session_.GoTo(r.changed);
    result.set("start", r.changed.start);
    result.set("mode", unpacking::ModeNumber(r.changed.mode));
    result.set("tiles", r.changed.tiles);
    return result;
  }
  // Alt and the arrows in the view: "" when done (the page runs the pass),
  // else why not.
  std::string StepExtent(CandidateEdit edit) { return session_.StepExtent(edit); }
  // A shown candidate's thumbnail, decoded on a ROM of its own.
  val Thumbnail(int i) {
    if (i < 0 || i >= static_cast<int>(shown_.size())) return val::null();
    TakeThumbnailRom();
    const TileGrid grid = DecodeThumbnail(*thumbnails_, shown_[static_cast<std::size_t>(i)], session_.arrangement());
    return Picture(thumbnails_->workspace.OutArea(), grid, CanvasColours(session_.ViewColours()));
  }

 private:
  static std::string Said(const Status& status) { return status.ok() ? "" : Message(status); }
  // The thumbnails' ROM holds the open one from the first thumbnail or step
  // after a ROM was opened.
  void TakeThumbnailRom() {
    if (thumbnailsTaken_) return;
    thumbnails_->Assign(session_.rom().bytes(), session_.RomSize());
    thumbnailsTaken_ = true;
    probe_.reset();
  }
  // The output position of the view's first cell.
  std::int32_t ViewOffset(int cols, int firstRow) const {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{std::max(firstRow, 0)} * session_.ViewColumns(cols) * kTileBytes, 0, kOutAreaSize));
  }

  Session session_;
  std::optional<Session::EditTry> pendingInsert_;  // an insert waiting for its question's answer
  Session::EditTarget target_;                      // the editor's picture
  PictureEditor editor_;
  ByteVector putBack_;                              // the picture as last opened or put back
  std::vector<ScanCandidate> candidates_;  // of the last scan, best first
  std::vector<ScanCandidate> shown_;       // of those, the ones the gallery shows
  std::unique_ptr<Rom> thumbnails_ = std::make_unique<Rom>();
  bool thumbnailsTaken_ = false;  // the thumbnails' ROM holds the open one
  std::unique_ptr<StartProbe> probe_;  // of the thumbnails' ROM, for the gallery's steps
  int pictureDepth_ = 0;
  std::optional<ImportPalette> pictureIndexed_;  // an indexed picture's values by index
};

// The scan in two workers, one a core each: the flag-bit modes' part,
// whose bytes the other worker's GroupScan finishes the scan with. Each
// reports its own progress through Module.onScanProgress.
ScanOptions WorkerScanOptions() {
  ScanOptions options;
  options.top = 0;
  options.threads = 1;
  options.progress = [](double done) { ReportScanProgress(done); };
  return options;
}

std::int32_t RomSizeOf(const std::vector<std::uint8_t>& rom) {
  return static_cast<std::int32_t>(std::min<std::size_t>(rom.size(), kRomAreaSize));
}

// The flag-bit worker's part: the ROM's background first, which it hands
// to the other worker (GroupScan.readStarts) while that one judges its
// groups, then its readings.
class FlagBitScan {
 public:
  explicit FlagBitScan(const val& bytes) : rom_(FromPage(bytes)), part_(rom_.data(), RomSizeOf(rom_), WorkerScanOptions()) {}
  val Background() const {
    const std::vector<std::uint8_t> bytes = part_.BackgroundBytes();
    return Bytes(bytes.data(), bytes.size());
  }
  // The readings, of `share` (0..1) of the first readings and every second look.
  val Read(double share) {
    const std::vector<std::uint8_t> bytes = part_.Read(share);
    return Bytes(bytes.data(), bytes.size());
  }

 private:
  const std::vector<std::uint8_t> rom_;
  FlagBitPart part_;
};

class GroupScan {
 public:
  explicit GroupScan(const val& bytes)
      : rom_(FromPage(bytes)), part_(rom_.data(), RomSizeOf(rom_), WorkerScanOptions()) {}
  // Reads every start over the other worker's background (its bytes), or
  // one worked out here when they are not of this ROM, and the first
  // readings past the share the other worker reads: whether the bytes
  // were taken.
  bool ReadStarts(const val& background, double flagBitShare) {
    const std::vector<std::uint8_t> handed = FromPage(background);
    return part_.ReadStarts(&handed, flagBitShare);
  }
  // The candidates best first, or null when `flagBitPart` is not the
  // other worker's part of this ROM.
  val Finish(const val& flagBitPart) {
    const std::optional<std::vector<ScanCandidate>> found = part_.Finish(FromPage(flagBitPart));
    if (!found) return val::null();
    val list = val::array();
    for (const ScanCandidate& c : *found) list.call<void>("push", val(ToPage(c)));
    return list;
  }

 private:
  const std::vector<std::uint8_t> rom_;
  MaskGroupPart part_;
};

// Messages the page needs before the core is asked: a file the browser
// cannot read (gone, or a folder), a file that is no picture, the
// questions and the gallery's words.
std::string UnreadableFile(bool gone) { return Message(Status{gone ? Failure::kFileNotFound : Failure::kAccessDenied}); }
std::string NotAPicture() { return Message(ImportFailure(ImportFailure::Kind::kNotAPicture)); }
std::string ScanStopped(ScanStop why) { return ScanStoppedText(why); }
std::string ScanButton(bool scanning) { return ScanButtonText(scanning); }
std::string NoFurther(bool forward, int mode) { return NoFurtherCandidate(forward, *ModeFromNumber(std::clamp(mode, 1, 3))); }

}  // namespace

EMSCRIPTEN_BINDINGS(unpacking) {
  using namespace emscripten;
  enum_<Step>("Step")
      .value("up1", Step::kUp1)
      .value("down1", Step::kDown1)
      .value("up256", Step::kUp256)
      .value("down256", Step::kDown256);
  enum_<PatchKind>("PatchKind").value("none", PatchKind::kNone).value("bps", PatchKind::kBps).value("ips", PatchKind::kIps);
  enum_<CandidateEdit>("CandidateEdit")
      .value("startBack", CandidateEdit::kStartBack)
      .value("startOn", CandidateEdit::kStartOn)
      .value("endBack", CandidateEdit::kEndBack)
      .value("endOn", CandidateEdit::kEndOn)
      .value("split", CandidateEdit::kSplit)
      .value("join", CandidateEdit::kJoin);
  enum_<ScanStop>("ScanStop")
      .value("byUser", ScanStop::kByUser)
      .value("outOfMemory", ScanStop::kOutOfMemory)
      .value("failed", ScanStop::kFailed);
  value_object<Candidate>("Candidate")
      .field("mode", &Candidate::mode)
      .field("start", &Candidate::start)
      .field("tiles", &Candidate::tiles)
      .field("end", &Candidate::end)
      .field("confidence", &Candidate::confidence)
      .field("evidence", &Candidate::evidence);
  class_<Page>("Page")
      .constructor<>()
      .function("checkRomSize", &Page::CheckRomSize)
      .function("open", &Page::Open)
      .function("romOpen", &Page::RomOpen)
      .function("romSize", &Page::RomSize)
      .function("pass", &Page::Pass)
      .function("label", &Page::Label)
      .function("addressText", &Page::AddressText)
      .function("address", &Page::Address)
      .function("mode", &Page::ModeNumber)
      .function("nextMode", &Page::NextMode)
      .function("move", &Page::Move)
      .function("setAddress", &Page::SetAddress)
      .function("dragBy", &Page::DragBy)
      .function("wheelNotch", &Page::WheelNotch)
      .function("wheelRested", &Page::WheelRested)
      .function("markTo", &Page::MarkTo)
      .function("clearMark", &Page::ClearMark)
      .function("markBy", &Page::MarkBy)
      .function("viewColumns", &Page::ViewColumns)
      .function("markTile", &Page::MarkTile)
      .function("draw", &Page::Draw)
      .function("viewTileAt", &Page::ViewTileAt)
      .function("setRaw", &Page::SetRaw)
      .function("raw", &Page::Raw)
      .function("setPalette", &Page::SetPalette)
      .function("paletteText", &Page::PaletteText)
      .function("paletteBlock", &Page::PaletteBlock)
      .function("rawRefusal", &Page::RawRefusal)
      .function("arrangementOrder", &Page::ArrangementOrder)
      .function("bookmarksKey", &Page::BookmarksKey)
      .function("loadBookmarks", &Page::LoadBookmarks)
      .function("bookmarksFile", &Page::BookmarksFile)
      .function("addBookmark", &Page::AddBookmark)
      .function("bookmarkShown", &Page::BookmarkShown)
      .function("removeBookmark", &Page::RemoveBookmark)
      .function("goToBookmark", &Page::GoToBookmark)
      .function("bookmarkLines", &Page::BookmarkLines)
      .function("setArrangement", &Page::SetArrangement)
      .function("arrangementColumns", &Page::ArrangementColumns)
      .function("savedBytes", &Page::SavedBytes)
      .function("savedBytesName", &Page::SavedBytesName)
      .function("savedPicture", &Page::SavedPicture)
      .function("checkPicture", &Page::CheckPicture)
      .function("pictureDepth", &Page::PictureDepth)
      .function("guardPicture", &Page::GuardPicture)
      .function("insert", &Page::Insert)
      .function("commitInsert", &Page::CommitInsert)
      .function("editTarget", &Page::EditTarget)
      .function("editBegin", &Page::EditBegin)
      .function("editWidth", &Page::EditWidth)
      .function("shadeColours", &Page::ShadeColours)
      .function("editHeight", &Page::EditHeight)
      .function("editColumns", &Page::EditColumns)
      .function("editRoom", &Page::EditRoom)
      .function("editRoomText", &Page::EditRoomText)
      .function("editPicture", &Page::EditPicture)
      .function("beginStroke", &Page::BeginStroke)
      .function("paint", &Page::Paint)
      .function("line", &Page::Line)
      .function("endStroke", &Page::EndStroke)
      .function("fill", &Page::Fill)
      .function("pick", &Page::Pick)
      .function("select", &Page::Select)
      .function("selection", &Page::Selection)
      .function("copy", &Page::Copy)
      .function("hasClipboard", &Page::HasClipboard)
      .function("paste", &Page::Paste)
      .function("flipHorizontal", &Page::FlipHorizontal)
      .function("flipVertical", &Page::FlipVertical)
      .function("clear", &Page::Clear)
      .function("undo", &Page::Undo)
      .function("redo", &Page::Redo)
      .function("canUndo", &Page::CanUndo)
      .function("canRedo", &Page::CanRedo)
      .function("editUnsaved", &Page::EditUnsaved)
      .function("editBudget", &Page::EditBudget)
      .function("tileCost", &Page::TileCost)
      .function("editTileAt", &Page::EditTileAt)
      .function("putBack", &Page::PutBack)
      .function("putBackDone", &Page::PutBackDone)
      .function("dropEditedQuestion", &Page::DropEditedQuestion)
      .function("editLines", &Page::EditLines)
      .function("revertEdit", &Page::RevertEdit)
      .function("unsavedEdits", &Page::UnsavedEdits)
      .function("unsavedEditsQuestion", &Page::UnsavedEditsQuestion)
      .function("savedEdits", &Page::SavedEdits)
      .function("setCandidates", &Page::SetCandidates)
      .function("hasCandidates", &Page::HasCandidates)
      .function("scanFound", &Page::ScanFound)
      .function("shown", &Page::Shown)
      .function("goToShown", &Page::GoToShown)
      .function("jump", &Page::Jump)
      .function("editShown", &Page::EditShown)
      .function("stepExtent", &Page::StepExtent)
      .function("thumbnail", &Page::Thumbnail);
  class_<FlagBitScan>("FlagBitScan")
      .constructor<const val&>()
      .function("background", &FlagBitScan::Background)
      .function("read", &FlagBitScan::Read);
  class_<GroupScan>("GroupScan")
      .constructor<const val&>()
      .function("readStarts", &GroupScan::ReadStarts)
      .function("finish", &GroupScan::Finish);
  function("unreadableFile", &UnreadableFile);
  function("notAPicture", &NotAPicture);
  function("markFirst", &MarkFirst);
  function("openNewRomQuestion", &OpenNewRomQuestion);
  function("scanStopped", &ScanStopped);
  function("noFurtherCandidate", &NoFurther);
  function("scanButton", &ScanButton);
}
