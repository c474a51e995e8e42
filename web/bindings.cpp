// The core for the page, through WebAssembly: plain C functions over one
// session (the page has one window), so that the glue needs no generated
// JavaScript (the page's Content-Security-Policy allows no eval). Texts and
// byte blocks are handed over as pointers into the module's memory, valid
// until the next call that makes another of the same kind; web/core.js
// wraps all of it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/candidates.h"
#include "core/file_names.h"
#include "core/png_check.h"
#include "core/insert_flow.h"
#include "core/label.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/text.h"
#include "core/tile_import.h"
#include "core/tile_pixels.h"
#include "engine/address.h"
#include "engine/decode.h"
#include "engine/scan.h"

using namespace unpacking;

namespace {

Session& TheSession() {
  static Session* session = new Session;
  return *session;
}

// Opened ROMs counted, so that the thumbnails' workspace knows when to take
// the ROM again.
int gGeneration = 0;

// What the last call left for the page to read.
std::string gText;                 // a message, a label, a report
std::vector<std::uint8_t> gBytes;  // a download
std::vector<std::uint8_t> gPixels; // a picture, as RGBA bytes
int gWidth = 0, gHeight = 0;
InsertOutcome gInsert;
std::vector<ScanCandidate> gCandidates;  // of the last scan, best first
std::vector<ScanCandidate> gShown;       // of those, the ones the gallery shows

// The tile palettes as canvas pixels: bytes R, G, B, A, one little-endian
// word each.
constexpr TileColours CanvasColours() {
  TileColours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | TilePalettes[i];
  return colours;
}
constexpr TileColours kCanvasColours = CanvasColours();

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

const char* Said(std::string text) {
  gText = std::move(text);
  return gText.c_str();
}

// A status for the page: 0, or the failure's kind with its message in gText.
int Outcome(const Status& status) {
  if (status.ok()) return 0;
  Said(Message(status));
  return static_cast<int>(status.failure);
}

// Draws `grid` of the output area into gPixels (1 pixel a tile pixel).
void DrawGrid(const std::uint8_t* area, const TileGrid& grid) {
  gWidth = grid.cols * 8;
  gHeight = grid.rows * 8;
  gPixels.assign(static_cast<std::size_t>(gWidth) * static_cast<std::size_t>(gHeight) * 4, 0);
  DrawTilePixels(area, kOutAreaSize, grid, kCanvasColours, reinterpret_cast<std::uint32_t*>(gPixels.data()), gWidth);
}

// Candidate `i` of the last scan (or of those shown), field by field: 0
// mode, 1 start, 2 tiles, 3 end, 4 confidence, 5 evidence.
double Field(const std::vector<ScanCandidate>& list, int i, int field) {
  if (i < 0 || i >= static_cast<int>(list.size())) return 0;
  const ScanCandidate& c = list[static_cast<std::size_t>(i)];
  switch (field) {
    case 0: return ModeNumber(c.mode);
    case 1: return c.start;
    case 2: return c.tiles;
    case 3: return c.end;
    case 4: return c.confidence;
    case 5: return c.evidence;
    default: return 0;
  }
}
}  // namespace

// The scanner's progress reaches the worker's script here.
EM_JS(void, web_report_progress, (double done), {
  if (Module.onScanProgress) Module.onScanProgress(done);
});

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* web_alloc(int size) { return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(std::max(size, 1)))); }
EMSCRIPTEN_KEEPALIVE void web_free(std::uint8_t* p) { std::free(p); }

// The last text, byte block and picture.
EMSCRIPTEN_KEEPALIVE const char* web_text() { return gText.c_str(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_bytes() { return gBytes.data(); }
EMSCRIPTEN_KEEPALIVE int web_bytes_size() { return static_cast<int>(gBytes.size()); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_pixels() { return gPixels.data(); }
EMSCRIPTEN_KEEPALIVE int web_pixels_width() { return gWidth; }
EMSCRIPTEN_KEEPALIVE int web_pixels_height() { return gHeight; }

// --- The session -----------------------------------------------------------

// Opens the ROM of `size` bytes at `bytes` under `name` and runs a pass at
// the session's address and mode. 0, or a failure (gText) with nothing
// changed.
// Whether a file of `size` bytes can be a ROM, told before it is read: 0,
// or the failure (gText).
EMSCRIPTEN_KEEPALIVE int web_check_rom_size(double size) {
  return size > kRomAreaSize ? Outcome({Failure::kRomTooLarge, kRomAreaSize}) : 0;
}

EMSCRIPTEN_KEEPALIVE int web_open(const char* name, const std::uint8_t* bytes, int size) {
  if (size < 0 || size > kRomAreaSize) return Outcome({Failure::kRomTooLarge, kRomAreaSize});
  Session& s = TheSession();
  if (Status status = s.OpenBytes(name, std::vector<std::uint8_t>(bytes, bytes + size)); !status.ok())
    return Outcome(status);
  ++gGeneration;
  return Outcome(s.Pass());
}
EMSCRIPTEN_KEEPALIVE int web_rom_open() { return TheSession().RomOpen(); }
EMSCRIPTEN_KEEPALIVE int web_rom_size() { return TheSession().RomSize(); }
EMSCRIPTEN_KEEPALIVE int web_pass() { return Outcome(TheSession().Pass()); }
EMSCRIPTEN_KEEPALIVE const char* web_label() { return Said(TheSession().Label()); }
EMSCRIPTEN_KEEPALIVE const char* web_address_text() { return Said(AddressText(TheSession().address())); }

EMSCRIPTEN_KEEPALIVE int web_mode() { return ModeNumber(TheSession().mode()); }
EMSCRIPTEN_KEEPALIVE void web_next_mode() { TheSession().NextMode(); }
EMSCRIPTEN_KEEPALIVE int web_address() { return TheSession().address(); }

// The step buttons: 1 "+", 2 "-", 3 "++", 4 "--".
EMSCRIPTEN_KEEPALIVE void web_step(int which) {
  Session& s = TheSession();
  switch (which) {
    case 1: s.StepUp1(); break;
    case 2: s.StepDown1(); break;
    case 3: s.StepUp256(); break;
    case 4: s.StepDown256(); break;
    default: break;
  }
}

// An address as typed (the command line's forms), `length` bytes of UTF-8
// taken whole, as the command line takes its argument. 0, or -1 with the
// reason in gText, worded as the command line words it.
EMSCRIPTEN_KEEPALIVE int web_set_address(const char* bytes, int length) {
  Session& s = TheSession();
  const std::string text(bytes, static_cast<std::size_t>(std::max(length, 0)));
  const std::optional<std::int32_t> address = ParseAddress(text);
  if (!address) return Said(AddressNotUnderstood(text)), -1;
  if (!s.SetAddress(*address)) return Said(AddressOutsideRom(*address, std::max(s.RomSize() - 1, 0)) + "."), -1;
  return 0;
}

EMSCRIPTEN_KEEPALIVE void web_drag_by(int distance) { TheSession().DragBy(distance); }
EMSCRIPTEN_KEEPALIVE void web_wheel_notch(int direction) { TheSession().WheelNotch(direction); }
EMSCRIPTEN_KEEPALIVE void web_wheel_rested() { TheSession().WheelRested(); }

EMSCRIPTEN_KEEPALIVE void web_mark_to(int tile) { TheSession().MarkTo(tile); }
EMSCRIPTEN_KEEPALIVE void web_clear_mark() { TheSession().ClearMark(); }
EMSCRIPTEN_KEEPALIVE int web_mark_tile() { return TheSession().MarkTile(); }

// The view: `cols` x `rows` tiles from tile `firstTile`, the marked ones in
// their palettes, into the picture (gPixels).
EMSCRIPTEN_KEEPALIVE void web_draw(int cols, int rows, int firstTile) {
  const Session& s = TheSession();
  TileGrid grid{std::max(cols, 0), std::max(rows, 0), std::max(firstTile, 0) * kTileBytes, s.MarkTile()};
  if (!GridFitsArea(grid, kOutAreaSize))
    grid.tileCount = std::max(0, (kOutAreaSize - grid.scrollOffset) / kTileBytes);
  if (grid.scrollOffset > kOutAreaSize) grid.scrollOffset = kOutAreaSize, grid.tileCount = 0;
  DrawGrid(s.Output(), grid);
}

// The names of downloads (gText).
EMSCRIPTEN_KEEPALIVE const char* web_tile_bytes_name() {
  const Session& s = TheSession();
  return Said(TileBytesFileName(s.RomName(), s.address(), s.mode(), s.MarkTile() >= 0));
}
EMSCRIPTEN_KEEPALIVE const char* web_picture_name(int tiles) {
  const Session& s = TheSession();
  return Said(PictureFileName(s.address(), s.mode(), tiles));
}
EMSCRIPTEN_KEEPALIVE const char* web_new_rom_name() { return Said(NewRomFileName(TheSession().RomName())); }
EMSCRIPTEN_KEEPALIVE const char* web_patch_name(int patch) {
  return Said(PatchFileName(TheSession().RomName(), patch == 2 ? PatchFormat::kIps : PatchFormat::kBps));
}

// "Сохранить в файл": the marked tiles' bytes (gBytes); the whole pass
// without a mark.
EMSCRIPTEN_KEEPALIVE int web_tile_bytes() {
  gBytes = TheSession().SavedBytes();
  return static_cast<int>(gBytes.size());
}

// "Сохранить картинку…": the marked tiles (or the pass) at one pixel a tile
// pixel, 16 a row, in the normal palette (gPixels); the tiles it holds.
EMSCRIPTEN_KEEPALIVE int web_picture() {
  const Session& s = TheSession();
  DrawGrid(s.Output(), s.PictureGrid());
  return s.PictureTileCount();
}

// --- Pictures back in ------------------------------------------------------

// What a PNG file says of itself, checked before the browser decodes it:
// 0, or the failure (gText) for a picture too large, animated in a way
// decoders read differently, or no PNG. Its bit depth stays for
// web_picture_depth.
PngFacts gPicture;
EMSCRIPTEN_KEEPALIVE int web_check_picture(const std::uint8_t* bytes, int size) {
  const PngCheck check = CheckPng(bytes, static_cast<std::size_t>(std::max(size, 0)));
  gPicture = check.facts;
  if (check.ok()) return 0;
  Said(Message(check.failure));
  return static_cast<int>(check.failure.kind);
}
EMSCRIPTEN_KEEPALIVE int web_picture_depth() { return gPicture.bitDepth; }

// The bytes the browser is to decode (gBytes): for a palette picture whose
// palette lacks indices, a copy where they have the colour returned (see
// core/png_check.h); else -1 and the bytes as they are.
EMSCRIPTEN_KEEPALIVE double web_guard_picture(const std::uint8_t* bytes, int size) {
  const std::size_t n = static_cast<std::size_t>(std::max(size, 0));
  if (std::optional<GuardedPng> guarded = GuardPalette(bytes, n)) {
    gBytes = std::move(guarded->bytes);
    return guarded->marker;
  }
  gBytes.assign(bytes, bytes + n);
  return -1;
}

// The tiles of a picture given as RGBA bytes (`width` x `height`, one pixel
// a tile pixel) put in place of the marked tiles' data; `patch` 0 none, 1
// BPS, 2 IPS; `marker` the colour of indices past the palette, or -1. 0
// with the new ROM (web_insert_rom), the patch (web_insert_patch) and the
// sizes (gText); else a failure (gText).
EMSCRIPTEN_KEEPALIVE int web_insert(const std::uint8_t* rgba, int width, int height, int patch, double marker) {
  Session& s = TheSession();
  gInsert = {};
  if (s.MarkTile() < 0) return Said(MarkFirst()), -1;
  // No picture import takes is larger; the page checked the file's header.
  if (width <= 0 || height <= 0 || width > kLargestPictureSide || height > kLargestPictureSide ||
      std::int64_t{width} * height > kLargestPicturePixels) {
    ImportFailure tooLarge(ImportFailure::Kind::kTooLarge);
    tooLarge.width = width, tooLarge.height = height;
    return Said(Message(tooLarge)), -1;
  }
  PixelPicture picture{width, height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t i = 0; i < std::int64_t{width} * height; ++i, rgba += 4)
    picture.pixels.push_back(Pixel64FromRgba8(rgba[0], rgba[1], rgba[2], rgba[3]));
  if (marker >= 0)
    if (ImportFailure past = FindPastPalette(picture, static_cast<std::uint32_t>(marker)); past.kind != ImportFailure::Kind::kNone)
      return Said(Message(past)), -1;
  const ImportResult imported = ImportTiles(picture, 1);
  if (!imported.ok()) return Said(Message(imported.failure)), -1;
  std::optional<PatchFormat> format;
  if (patch == 1) format = PatchFormat::kBps;
  if (patch == 2) format = PatchFormat::kIps;
  gInsert = s.InsertOverMark(imported.bytes, format);
  if (!gInsert.ok()) return Outcome(gInsert.status);
  Said(s.InsertSummary(gInsert));
  return 0;
}
EMSCRIPTEN_KEEPALIVE int web_insert_rom() {
  gBytes = gInsert.plan.rom;
  return static_cast<int>(gBytes.size());
}
EMSCRIPTEN_KEEPALIVE int web_insert_patch() {
  gBytes = gInsert.patch;
  return static_cast<int>(gBytes.size());
}
EMSCRIPTEN_KEEPALIVE int web_insert_checksummed() { return gInsert.header == HeaderEffect::kChecksumFixed; }

// --- The scan (in the worker) and the gallery ---------------------------------

// Scans `size` bytes at `rom` in every mode, on this thread; the candidates
// stay for web_candidate.
EMSCRIPTEN_KEEPALIVE int web_scan(const std::uint8_t* rom, int size) {
  ScanOptions options;
  options.top = 0;
  options.threads = 1;
  options.progress = [](double done) { web_report_progress(done); };
  gCandidates = Scan(rom, std::clamp(size, 0, kRomAreaSize), options);
  return static_cast<int>(gCandidates.size());
}

EMSCRIPTEN_KEEPALIVE double web_candidate(int i, int field) { return Field(gCandidates, i, field); }

// The page's module takes the worker's candidates one by one, in the scan's
// order.
EMSCRIPTEN_KEEPALIVE void web_candidates_clear() {
  gCandidates.clear();
  gShown.clear();
}
EMSCRIPTEN_KEEPALIVE void web_candidate_add(int mode, int start, int tiles, int end, double confidence,
                                            double evidence) {
  ScanCandidate c;
  c.mode = ModeFromNumber(mode).value_or(Mode::kShortLZ);
  c.start = start;
  c.tiles = tiles;
  c.end = end;
  c.confidence = confidence;
  c.evidence = evidence;
  gCandidates.push_back(c);
}

// The candidates the gallery shows: of `mode` (0 all), also those the
// scanner does not stand by when `all`, by address when `byAddress`.
EMSCRIPTEN_KEEPALIVE int web_shown(int mode, int all, int byAddress) {
  gShown = ShownCandidates(gCandidates, {mode, all != 0, byAddress ? CandidateOrder::kByAddress : CandidateOrder::kBestFirst});
  return static_cast<int>(gShown.size());
}
EMSCRIPTEN_KEEPALIVE double web_shown_field(int i, int field) { return Field(gShown, i, field); }
EMSCRIPTEN_KEEPALIVE const char* web_shown_caption(int i) {
  if (i < 0 || i >= static_cast<int>(gShown.size())) return Said("");
  return Said(CandidateCaption(gShown[static_cast<std::size_t>(i)]));
}
EMSCRIPTEN_KEEPALIVE const char* web_shown_file(int i) {
  if (i < 0 || i >= static_cast<int>(gShown.size())) return Said("");
  return Said(CandidateFileName(gShown[static_cast<std::size_t>(i)]));
}

// F3 and Shift+F3: the address goes to the nearest candidate of the mode
// that the scanner stands by, after it or before it; 1 when it moved.
EMSCRIPTEN_KEEPALIVE int web_jump(int forward) {
  Session& s = TheSession();
  const std::optional<std::int32_t> target = s.NearestConfident(gCandidates, forward != 0);
  return target && s.SetAddress(*target) ? 1 : 0;
}

// Goes to a shown candidate as the gallery does: its mode, address and the
// mark on its last tile (the page runs the pass).
EMSCRIPTEN_KEEPALIVE void web_go_to_shown(int i) {
  if (i >= 0 && i < static_cast<int>(gShown.size())) TheSession().GoTo(gShown[static_cast<std::size_t>(i)]);
}

// A shown candidate's thumbnail, decoded on a workspace of its own from the
// open ROM (gPixels).
EMSCRIPTEN_KEEPALIVE void web_thumbnail_shown(int i) {
  static Rom* thumbnails = new Rom;
  static int copied = -1;
  if (i < 0 || i >= static_cast<int>(gShown.size())) return;
  if (copied != gGeneration) {
    const Rom& rom = TheSession().rom();
    thumbnails->Assign(rom.bytes(), rom.size);
    copied = gGeneration;
  }
  const TileGrid grid = DecodeThumbnail(*thumbnails, gShown[static_cast<std::size_t>(i)]);
  DrawGrid(thumbnails->workspace.OutArea(), grid);
}

// The message of a failure the page meets before the core does: a file
// the browser cannot read (gone, or unreadable as a folder is), a file that
// is no picture.
EMSCRIPTEN_KEEPALIVE const char* web_unreadable_file(int gone) {
  return Said(Message(Status{gone ? Failure::kFileNotFound : Failure::kAccessDenied}));
}
// Why a scan stopped: 0 by the user, 1 out of memory, 2 failed.
EMSCRIPTEN_KEEPALIVE const char* web_scan_stopped(int why) {
  const ScanStop stops[] = {ScanStop::kByUser, ScanStop::kOutOfMemory, ScanStop::kFailed};
  return Said(ScanStoppedText(stops[std::clamp(why, 0, 2)]));
}
EMSCRIPTEN_KEEPALIVE const char* web_not_a_picture() {
  return Said(Message(ImportFailure(ImportFailure::Kind::kNotAPicture)));
}

}  // extern "C"
