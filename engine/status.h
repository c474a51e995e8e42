// What went wrong, as the engine and the file edge report it: a kind, and
// for the kinds that have any, the numbers that go with it, each by name.
// The engine never words a message; core/messages.h words every Status in
// one place for the window, the command line and the page. Failures that
// only the core's flows raise are the core's (core/insert_flow.h).
#pragma once

#include <cstdint>
#include <variant>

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
  kOtherIoError,
  kRomTooLarge,
  kFileTooLarge,
  kPictureTooLarge,
  kNotRegularFile,      // a device, FIFO or socket
  kDanglingLink,        // a symbolic link to nothing where a folder is expected
  // Compressors.
  kNothingToCompress,
  kFlagLZInputTooLong,
  kMaskInputNotGroups,
  // Insertion.
  kTilesNotWhole,
  kAddressOutsideRom,
  kMoreTilesThanOld,
  kOldPictureTooLarge,
  kStreamDoesNotFit,
  kRoomNotPadding,      // the room asked for after the old data is no padding
  kDoesNotDecodeBack,
  // Patches.
  kPatchNotRecognized,  // neither BPS nor IPS
  kPatchTruncated,
  kPatchCorrupt,        // a CRC or an action that does not hold
  kPatchForAnotherRom,
  kPatchCannotSay,
  kPatchedRomTooLarge,
};

// The numbers of each kind that has any.
namespace failed {
struct OtherIoError {
  static constexpr Failure kKind = Failure::kOtherIoError;
  int error;  // the errno
};
struct RomTooLarge {
  static constexpr Failure kKind = Failure::kRomTooLarge;
  std::int64_t limit;  // the ROM area's size
};
struct FileTooLarge {
  static constexpr Failure kKind = Failure::kFileTooLarge;
  std::int64_t limit;  // the reader's
  std::int64_t size;   // the file's (the limit + 1 for a file that states none)
};
struct PictureTooLarge {
  static constexpr Failure kKind = Failure::kPictureTooLarge;
  std::int64_t limit;  // on picture files
};
struct FlagLZInputTooLong {
  static constexpr Failure kKind = Failure::kFlagLZInputTooLong;
  std::int64_t size, limit;
};
struct MaskInputNotGroups {
  static constexpr Failure kKind = Failure::kMaskInputNotGroups;
  std::int64_t size, limit;
};
struct TilesNotWhole {
  static constexpr Failure kKind = Failure::kTilesNotWhole;
  std::int64_t size;  // of the tile file
};
struct AddressOutsideRom {
  static constexpr Failure kKind = Failure::kAddressOutsideRom;
  std::int64_t address, romSize;
};
struct MoreTilesThanOld {
  static constexpr Failure kKind = Failure::kMoreTilesThanOld;
  std::int64_t newTiles, oldTiles;
};
struct OldPictureTooLarge {
  static constexpr Failure kKind = Failure::kOldPictureTooLarge;
  std::int64_t mostTiles;  // of one pass
};
struct StreamDoesNotFit {
  static constexpr Failure kKind = Failure::kStreamDoesNotFit;
  std::int64_t newSize, oldSize;  // the new stream's bytes, the old data's
};
struct RoomNotPadding {
  static constexpr Failure kKind = Failure::kRoomNotPadding;
  std::int64_t room;  // the bytes asked for
};
struct PatchForAnotherRom {
  static constexpr Failure kKind = Failure::kPatchForAnotherRom;
  std::uint64_t sourceSize;  // the size the patch was made for, as it states it
};
struct PatchCannotSay {
  static constexpr Failure kKind = Failure::kPatchCannotSay;
  std::int64_t value;  // the size or offset IPS cannot hold
};
struct PatchedRomTooLarge {
  static constexpr Failure kKind = Failure::kPatchedRomTooLarge;
  std::int64_t size, largest;
};
}  // namespace failed

class Status {
 public:
  Status() = default;
  // A kind that carries no numbers.
  Status(Failure kind) : failure(kind) {}  // NOLINT: a kind is a Status
  // A kind with its numbers.
  template <class Detail, Failure = Detail::kKind>
  Status(const Detail& detail) : failure(Detail::kKind), detail_(detail) {}  // NOLINT

  Failure failure = Failure::kNone;
  bool ok() const { return failure == Failure::kNone; }
  static Status Ok() { return {}; }
  // The numbers of a kind that has them (failure == Detail::kKind).
  // A kind given without them reads as zeros.
  template <class Detail>
  Detail detail() const {
    const Detail* given = std::get_if<Detail>(&detail_);
    return given ? *given : Detail{};
  }

 private:
  std::variant<std::monostate, failed::OtherIoError, failed::RomTooLarge, failed::FileTooLarge,
               failed::PictureTooLarge, failed::FlagLZInputTooLong, failed::MaskInputNotGroups,
               failed::TilesNotWhole, failed::AddressOutsideRom, failed::MoreTilesThanOld,
               failed::OldPictureTooLarge, failed::StreamDoesNotFit, failed::RoomNotPadding, failed::PatchForAnotherRom,
               failed::PatchCannotSay, failed::PatchedRomTooLarge>
      detail_;
};

}  // namespace unpacking
