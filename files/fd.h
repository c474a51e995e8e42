// A file descriptor that closes itself, and the loops that read and write
// all of a buffer through one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/status.h"

namespace unpacking {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1);

 private:
  int fd_;
};

// A POSIX errno as the failure the user is told of.
Status StatusFromErrno(int err);
// Like StatusFromErrno, but tells "no such file" from "a folder on the path
// is missing", which POSIX reports alike.
Status StatusFromOpenErrno(int err, const std::string& path);

// Reads until `size` bytes are in or the file ends; returns the count read,
// or -1 with errno set.
ssize_t ReadFully(int fd, std::uint8_t* into, std::size_t size);

// Writes all of `size` bytes; a write that stops short without an error is
// reported as a full disk.
Status WriteFully(int fd, const std::uint8_t* from, std::size_t size);

// Closes `fd`, reporting a failed close (an NFS write that fails late).
Status CloseChecked(int fd);

// Gives each of descriptors 0, 1 and 2 that is closed at start /dev/null,
// opened for reading only: no file the program opens later can take its
// number and receive what was meant for standard output, and a write to a
// closed standard output still fails, as it should.
void TakeClosedStandardDescriptors();

}  // namespace unpacking
