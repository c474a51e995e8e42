// Every message the program shows for a failure, in one place, for the
// window's error box, the command line and the page alike, in the user's
// language (core/text.h). A message ends in a full stop. The system's file
// errors keep the wording the program has always shown ("File not found.")
// in every language.
#pragma once

#include <cstdint>
#include <string>

#include "core/insert_flow.h"
#include "core/tile_import.h"
#include "engine/insert.h"
#include "engine/patch.h"
#include "engine/status.h"

namespace unpacking {

std::string Message(const Status& status);
// Why an insert did not go through: a step that failed, or the flow's refusal.
std::string Message(const InsertOutcome& outcome);
std::string Message(const ImportFailure& failure);

// "1152 байта", "3 тайла": a count with its word in the right form.
std::string ByteCount(std::int64_t bytes);
std::string TileCount(std::int64_t tiles);

// An address typed that is none of the forms, or that lies outside the ROM
// (`last`: its last address); no full stop.
std::string AddressNotUnderstood(const std::string& text);
std::string AddressOutsideRom(std::int32_t address, std::int32_t last);
// Putting a picture back needs the old one's tiles marked.
std::string MarkFirst();
// After the new ROM was written as `shownName`: whether to open it.
std::string OpenNewRomQuestion(const std::string& shownName);
// The new ROM would be written over the ROM, shown as `romName`.
std::string NewRomMustBeAnotherFile(const std::string& romName);

// What insert reports, without a full stop: "старые данные 1152 байт
// (h000000-h00047F), новый поток 1152 байт, свободно 0 байт", whether the
// header's global checksum was recomputed, "патч BPS: 23 байт".
std::string InsertSizes(std::int32_t address, const InsertPlan& plan);
std::string ChecksumReport(HeaderEffect header);
// Tiles after the picture that an insert changes (with leave): the warning,
// without a full stop; empty when none change.
std::string ChangedTilesWarning(const TileRange& changed);
std::string PatchReport(PatchFormat format, std::size_t bytes);

// The editor's words: its title for the picture at hand; the question when
// the picture is shorter than what the scanner reads at its address (Yes
// edits all `found` tiles); the question before an edited picture that was
// not put back is dropped; what a put back did.
std::string EditorTitle(std::int32_t address, Mode mode, std::int32_t tiles);
std::string ShorterPictureQuestion(std::int32_t tiles, std::int32_t found);
std::string DropEditedPictureQuestion();
std::string PutBackDone(std::int32_t address, std::int32_t editCount);

}  // namespace unpacking
