/*
 * Wraps POSIX descriptor calls so that short transfers and interrupted calls are retried, and
 * errors come back as a Status or, for reads, as -1 with errno set.
 */
#include "engine/fd.h"

#include <fcntl.h>
#include <unistd.h>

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
      if (errno == EINTR) continue;
      // Bytes already read are not reported; a count below size means the file ended.
      return -1;
    }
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
      return Status::FromErrno(errno);
    }
    if (n == 0) return Status{Failure::kDiskFull};
    done += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status CloseChecked(int fd) {
  // On Linux the descriptor is already released after EINTR, so a retry could close a number
  // another thread has just reopened.
  if (close(fd) != 0 && errno != EINTR) return Status::FromErrno(errno);
  return Status::Ok();
}

// Keeps files opened later from landing on 0 to 2, where stray standard output would write into
// them.
void TakeClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one.
    const int taken = open("/dev/null", O_RDONLY | O_NOCTTY);
    if (taken >= 0 && taken != fd) close(taken);
  }
}

}  // namespace unpacking
