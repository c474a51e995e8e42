/*
 * Turns error codes and errno values into an IoStatus with a text for the user. FromOpenErrno
 * first settles what a missing path means, then hands over to FromErrno, which groups errno values
 * under the program's codes and takes their texts from FromCode.
 */
#include "engine/io_status.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace unpacking {

// kIoFileTooLarge has no case here, because its text depends on a limit that the reader's caller
// knows.
IoStatus IoStatus::FromCode(int code) {
  switch (code) {
    case kIoOk: return {};
    case kIoFileNotFound: return {code, "File not found"};
    case kIoInvalidFilename: return {code, "Invalid filename"};
    case kIoTooManyOpenFiles: return {code, "Too many open files"};
    case kIoAccessDenied: return {code, "File access denied"};
    case kIoReadBeyondEnd: return {code, "Read beyond end of file"};
    case kIoDiskFull: return {code, "Disk full"};
    case kIoRomTooLarge:
      return {code, "Файл больше 4 МиБ (4194304 байт) и не помещается в область рома"};
    case kIoNotRegularFile:
      return {code, "Это не обычный файл (устройство, канал или сокет), а читаются только обычные"};
    default: return {code, "I/O error " + std::to_string(code)};
  }
}

IoStatus IoStatus::FromErrno(int err) {
  switch (err) {
    case ENOENT: return FromCode(kIoFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FromCode(kIoInvalidFilename);
    case EMFILE:
    case ENFILE: return FromCode(kIoTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return FromCode(kIoAccessDenied);
    // A used-up quota and a file over the size limit are reported as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FromCode(kIoDiskFull);
    default: return {err, "I/O error " + std::to_string(err)};
  }
}

IoStatus IoStatus::FromOpenErrno(int err, const std::string& path) {
  if (err == ENOENT) {
    // POSIX says ENOENT both for a missing file and for a missing folder on
    // the way to it; only the first is "File not found".
    std::string dir = ".";
    // "roms/a.gb" tests "roms", and a bare "a.gb" tests the current folder. "/a.gb" needs its own
    // case, as the part before its slash is empty.
    if (auto slash = path.find_last_of('/'); slash != std::string::npos)
      dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    // This stat may change errno, which does no harm since the original value is held in `err`.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return FromCode(kIoInvalidFilename);
  }
  return FromErrno(err);
}

}  // namespace unpacking
