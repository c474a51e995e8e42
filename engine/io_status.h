// File errors as the user sees them: an operating-system style code and its
// text. The message shown is the text followed by a full stop.
#pragma once

#include <string>

namespace unpacking {

enum IoCode : int {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoInvalidFilename = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,
  kIoReadBeyondEnd = 100,
  kIoDiskFull = 101,
  // Not operating-system codes: a ROM that does not fit the ROM area, a file
  // over the limit its reader gave (the caller words that one), and:
  kIoRomTooLarge = 1000,
  kIoFileTooLarge = 1001,
  // Not a regular file: a device, a FIFO, a socket. Only regular files are
  // read, since the others may block or never end.
  kIoNotRegularFile = 1002,
};

struct IoStatus {
  int code = kIoOk;
  std::string text;

  bool ok() const { return code == kIoOk; }
  // The text of the error box: the error text followed by a full stop.
  std::string Message() const { return text + "."; }

  static IoStatus Ok() { return {}; }
  static IoStatus FromCode(int code);
  // Maps a POSIX errno to the program's codes.
  static IoStatus FromErrno(int err);
  // Like FromErrno, but tells "no such file" from "a folder on the path is
  // missing", which POSIX reports alike.
  static IoStatus FromOpenErrno(int err, const std::string& path);
};

}  // namespace unpacking
