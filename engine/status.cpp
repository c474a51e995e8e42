#include "engine/status.h"

#include <sys/stat.h>

#include <cerrno>

namespace unpacking {

Status Status::FromErrno(int err) {
  switch (err) {
    case ENOENT: return {Failure::kFileNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return {Failure::kInvalidFilename};
    case EMFILE:
    case ENFILE: return {Failure::kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return {Failure::kAccessDenied};
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return {Failure::kDiskFull};
    default: return {Failure::kOtherIoError, err};
  }
}

Status Status::FromOpenErrno(int err, const std::string& path) {
  if (err == ENOENT) {
    // POSIX says ENOENT both for a missing file and for a missing folder on
    // the way to it; only the first is "File not found".
    std::string dir = ".";
    if (auto slash = path.find_last_of('/'); slash != std::string::npos)
      dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {Failure::kInvalidFilename};
  }
  return FromErrno(err);
}

}  // namespace unpacking
