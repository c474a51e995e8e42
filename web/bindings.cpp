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
#include <string>
#include <vector>

#include "core/candidates.h"
#include "core/file_names.h"
#include "core/insert_flow.h"
#include "core/label.h"
#include "core/messages.h"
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

// The tile palettes as canvas pixels: bytes R, G, B, A, one little-endian
// word each.
constexpr TileColours CanvasColours() {
  TileColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | TilePalettes[i];
  return colours;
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
val Picture(const std::uint8_t* area, const TileGrid& grid) {
  const int width = grid.cols * 8, height = grid.rows * 8;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  DrawTilePixels(area, kOutAreaSize, grid, kCanvasColours, pixels.data(), width);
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
  int MarkTile() const { return session_.MarkTile(); }
  // `cols` x `rows` tiles from tile `firstTile`, the marked ones in their
  // palettes.
  val Draw(int cols, int rows, int firstTile) const {
    TileGrid grid{std::max(cols, 0), std::max(rows, 0), std::max(firstTile, 0) * kTileBytes, session_.MarkTile()};
    if (!GridFitsArea(grid, kOutAreaSize))
      grid.tileCount = std::max(0, (kOutAreaSize - grid.scrollOffset) / kTileBytes);
    if (grid.scrollOffset > kOutAreaSize) grid.scrollOffset = kOutAreaSize, grid.tileCount = 0;
    return Picture(session_.Output(), grid);
  }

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
    val picture = Picture(session_.Output(), session_.PictureGrid());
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
  // of the marked tiles' data: {question, rom, patch, romName, patchName}
  // or {message}.
  val Insert(const val& rgbaArray, int width, int height, PatchKind patch, double marker) const {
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
    const ImportResult imported = ImportTiles(picture, 1);
    if (!imported.ok()) return refuse(Message(imported.failure));
    const InsertOutcome outcome = session_.InsertOverMark(imported.bytes, FormatOf(patch));
    if (!outcome.ok()) return refuse(Message(outcome));
    // Named now, for the ROM they are made from.
    result.set("question", session_.InsertQuestion(outcome));
    result.set("rom", Bytes(outcome.plan.rom));
    result.set("romName", NewRomFileName(session_.RomName()));
    if (const std::optional<PatchFormat> format = FormatOf(patch)) {
      result.set("patch", Bytes(outcome.patch));
      result.set("patchName", PatchFileName(session_.RomName(), *format));
    }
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
  // A shown candidate's thumbnail, decoded on a ROM of its own.
  val Thumbnail(int i) {
    if (i < 0 || i >= static_cast<int>(shown_.size())) return val::null();
    if (!thumbnailsTaken_) {
      thumbnails_->Assign(session_.rom().bytes(), session_.RomSize());
      thumbnailsTaken_ = true;
    }
    const TileGrid grid = DecodeThumbnail(*thumbnails_, shown_[static_cast<std::size_t>(i)]);
    return Picture(thumbnails_->workspace.OutArea(), grid);
  }

 private:
  static std::string Said(const Status& status) { return status.ok() ? "" : Message(status); }

  Session session_;
  std::vector<ScanCandidate> candidates_;  // of the last scan, best first
  std::vector<ScanCandidate> shown_;       // of those, the ones the gallery shows
  std::unique_ptr<Rom> thumbnails_ = std::make_unique<Rom>();
  bool thumbnailsTaken_ = false;  // the thumbnails' ROM holds the open one
  int pictureDepth_ = 0;
};

// Scans a ROM's bytes in every mode, on this thread (the worker's), with
// progress through Module.onScanProgress; the candidates best first.
val ScanRom(const val& bytes) {
  const std::vector<std::uint8_t> rom = FromPage(bytes);
  ScanOptions options;
  options.top = 0;
  options.threads = 1;
  options.progress = [](double done) { ReportScanProgress(done); };
  const std::vector<ScanCandidate> found =
      Scan(rom.data(), std::clamp<std::int32_t>(static_cast<std::int32_t>(rom.size()), 0, kRomAreaSize), options);
  val list = val::array();
  for (const ScanCandidate& c : found) list.call<void>("push", val(ToPage(c)));
  return list;
}

// Messages the page needs before the core is asked: a file the browser
// cannot read (gone, or a folder), a file that is no picture, the
// questions and the gallery's words.
std::string UnreadableFile(bool gone) { return Message(Status{gone ? Failure::kFileNotFound : Failure::kAccessDenied}); }
std::string NotAPicture() { return Message(ImportFailure(ImportFailure::Kind::kNotAPicture)); }
std::string ScanStopped(ScanStop why) { return ScanStoppedText(why); }
std::string ScanButton(bool scanning) { return ScanButtonText(scanning); }

}  // namespace

EMSCRIPTEN_BINDINGS(unpacking) {
  using namespace emscripten;
  enum_<Step>("Step")
      .value("up1", Step::kUp1)
      .value("down1", Step::kDown1)
      .value("up256", Step::kUp256)
      .value("down256", Step::kDown256);
  enum_<PatchKind>("PatchKind").value("none", PatchKind::kNone).value("bps", PatchKind::kBps).value("ips", PatchKind::kIps);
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
      .function("markTile", &Page::MarkTile)
      .function("draw", &Page::Draw)
      .function("savedBytes", &Page::SavedBytes)
      .function("savedBytesName", &Page::SavedBytesName)
      .function("savedPicture", &Page::SavedPicture)
      .function("checkPicture", &Page::CheckPicture)
      .function("pictureDepth", &Page::PictureDepth)
      .function("guardPicture", &Page::GuardPicture)
      .function("insert", &Page::Insert)
      .function("setCandidates", &Page::SetCandidates)
      .function("hasCandidates", &Page::HasCandidates)
      .function("shown", &Page::Shown)
      .function("goToShown", &Page::GoToShown)
      .function("jump", &Page::Jump)
      .function("thumbnail", &Page::Thumbnail);
  function("scan", &ScanRom);
  function("unreadableFile", &UnreadableFile);
  function("notAPicture", &NotAPicture);
  function("markFirst", &MarkFirst);
  function("openNewRomQuestion", &OpenNewRomQuestion);
  function("scanStopped", &ScanStopped);
  function("scanButton", &ScanButton);
}
