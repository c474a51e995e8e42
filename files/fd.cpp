/*
 * Wraps POSIX descriptors and turns their errors into Status values. The read and write loops
 * carry on after short transfers and signals, so callers see either the full count, the end of the
 * file or a failure. Errno is handed to the mapping functions straight after the failing call,
 * before another call can change it.
 */
#include "files/fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>

namespace unpacking {

void Fd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

ssize_t ReadFully(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, into + done, size - done);
    if (n < 0) {
      // A signal came before any byte moved, so the same range is tried again.
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file is no error here; the caller compares the count with what it asked for.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

Status WriteFully(int fd, const std::uint8_t* from, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, from + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno);
    }
    // Without this, a write that keeps returning 0 would loop forever.
    if (n == 0) return Status{Failure::kDiskFull};
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status CloseChecked(int fd) {
  // EINTR counts as closed: on Linux the number is already free, and a second close could hit
  // another file.
  if (close(fd) != 0 && errno != EINTR) return StatusFromErrno(errno);
  return Status::Ok();
}

void TakeClosedStandardDescriptors() {
  // Going upwards matters: with the lower numbers taken, the lowest free one is fd itself.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one.
    const int taken = open("/dev/null", O_RDONLY | O_NOCTTY);
    if (taken >= 0 && taken != fd) close(taken);
  }
}

Status StatusFromErrno(int err) {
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
    default: return failed::OtherIoError{err};
  }
}

Status StatusFromOpenErrno(int err, const std::string& path) {
  if (err == ENOENT) {
    // POSIX says ENOENT both for a missing file and for a missing folder on
    // the way to it; only the first is "File not found".
    std::string dir = ".";
    // "a/b" checks "a", "/b" checks "/", and a bare name checks the current folder.
    if (auto slash = path.find_last_of('/'); slash != std::string::npos)
      dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {Failure::kInvalidFilename};
  }
  return StatusFromErrno(err);
}

}  // namespace unpacking
