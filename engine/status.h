// What went wrong, as the engine reports it: a kind and the numbers that go
// with it (sizes, limits, an errno). The engine never words a message; the
// window and the command line both word a Status in one place
// (view/messages.h).
#pragma once

#include <cstdint>
#include <string>

namespace unpacking {

enum class Failure : std::uint8_t {
  kNone,
  // Files. The first six are the system's errors as the program has always
  // named them.
  kFileNotFound,
  kInvalidFilename,     // a folder on the path is missing, or the name is too long
  kTooManyOpenFiles,
  kAccessDenied,        // also: a folder where a file is expected
  kReadBeyondEnd,       // the file held fewer bytes than it stated
  kDiskFull,
  kOtherIoError,        // first: the errno
  kRomTooLarge,         // first: the ROM area's size
  kFileTooLarge,        // first: the reader's limit
  kPictureTooLarge,     // first: the limit on picture files
  kNotRegularFile,      // a device, FIFO or socket
  kDanglingLink,        // a symbolic link to nothing where a folder is expected
  // Compressors.
  kNothingToCompress,
  kFlagLZInputTooLong,  // first: the input's size, second: the limit
  kMaskInputNotGroups,  // first: the input's size, second: the limit
  // Insertion.
  kTilesNotWhole,        // first: the tile file's size
  kAddressOutsideRom,    // first: the address, second: the ROM's size
  kMoreTilesThanOld,     // first: the new picture's tiles, second: the old one's
  kOldPictureTooLarge,   // first: the most tiles a pass has
  kStreamDoesNotFit,     // first: the new stream's bytes, second: the old data's
  kDoesNotDecodeBack,
  kMoreTilesThanFound,   // first: the new tiles, second: the tiles the scanner reads
                         // at the address (third), in the mode (fourth)
  kPatchDoesNotApply,    // a patch just made does not give the new ROM back
  kTilesAfterWouldChange,  // first..second: tiles after the old picture that the scanner
                           // reads at the address and the new stream would change; third:
                           // the tiles it reads there
  kStreamOverlapsHeader,   // first..second: the new stream's extent, over the header
  // Patches.
  kPatchNotRecognized,   // neither BPS nor IPS
  kPatchTruncated,
  kPatchCorrupt,         // a CRC or an action that does not hold
  kPatchForAnotherRom,   // first: the source size the patch was made for
  kPatchCannotSay,       // IPS: first: the size or offset it cannot hold
  kPatchedRomTooLarge,   // first: the size of the patched ROM, second: the largest
};

struct Status {
  Failure failure = Failure::kNone;
  std::int64_t first = 0;
  std::int64_t second = 0;
  std::int64_t third = 0;
  std::int64_t fourth = 0;

  bool ok() const { return failure == Failure::kNone; }
  static Status Ok() { return {}; }
};

}  // namespace unpacking
