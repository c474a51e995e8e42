#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace unpacking {
namespace {

// Reads until `size` bytes are in or the file ends; returns the count read,
// or -1 with errno set.
ssize_t ReadFully(int fd, std::uint8_t* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, into + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Writes all of `size` bytes; a write that stops short without an error is
// reported as a full disk.
IoStatus WriteFully(int fd, const std::uint8_t* from, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, from + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoStatus::FromErrno(errno);
    }
    if (n == 0) return IoStatus::FromCode(kIoDiskFull);
    done += static_cast<std::size_t>(n);
  }
  return IoStatus::Ok();
}

IoStatus CloseChecked(int fd) {
  if (close(fd) != 0 && errno != EINTR) return IoStatus::FromErrno(errno);
  return IoStatus::Ok();
}

// Opens `path` for reading and checks that it is no folder.
IoStatus OpenForReading(const std::string& path, int& fd, struct stat& st) {
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoStatus::FromOpenErrno(errno, path);
  if (fstat(fd, &st) != 0) {
    IoStatus status = IoStatus::FromErrno(errno);
    close(fd);
    return status;
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    return IoStatus::FromCode(kIoAccessDenied);
  }
  return IoStatus::Ok();
}

}  // namespace

IoStatus LoadRom(const std::string& path, UnpackState& state) {
  int fd = -1;
  struct stat st {};
  if (IoStatus status = OpenForReading(path, fd, st); !status.ok()) return status;
  if (st.st_size > kRomAreaSize) {
    close(fd);
    return IoStatus::FromCode(kIoRomTooLarge);
  }
  const auto size = static_cast<std::int32_t>(st.st_size);
  state.RomSize = size;
  ssize_t got = ReadFully(fd, state.Workspace.RomArea(), static_cast<std::size_t>(size));
  if (got < 0) {
    IoStatus status = IoStatus::FromErrno(errno);
    close(fd);
    return status;
  }
  if (got < size) {
    close(fd);
    return IoStatus::FromCode(kIoReadBeyondEnd);
  }
  return CloseChecked(fd);
}

IoStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  int fd = -1;
  struct stat st {};
  if (IoStatus status = OpenForReading(path, fd, st); !status.ok()) return status;
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    close(fd);
    return {kIoFileTooLarge, "file over " + std::to_string(limit) + " bytes"};
  }
  bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
  ssize_t got = ReadFully(fd, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  if (got < 0) {
    IoStatus status = IoStatus::FromErrno(errno);
    close(fd);
    return status;
  }
  if (static_cast<std::size_t>(got) < bytes.size()) {
    close(fd);
    return IoStatus::FromCode(kIoReadBeyondEnd);
  }
  return CloseChecked(fd);
}

IoStatus SaveFileAtomically(const std::string& path, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return IoStatus::FromCode(kIoAccessDenied);
    if (!S_ISREG(st.st_mode)) {
      int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return IoStatus::FromOpenErrno(errno, path);
      IoStatus status = WriteFully(fd, bytes, size);
      IoStatus closed = CloseChecked(fd);
      return status.ok() ? closed : status;
    }
  }

  std::string tmp = path + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return IoStatus::FromOpenErrno(errno, path);
  // mkstemp makes the file private; give it the usual permissions, or keep
  // those of the file it replaces.
  mode_t mode = 0666;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  fchmod(fd, mode);

  IoStatus status = WriteFully(fd, bytes, size);
  if (status.ok() && fsync(fd) != 0) status = IoStatus::FromErrno(errno);
  IoStatus closed = CloseChecked(fd);
  if (status.ok()) status = closed;
  if (status.ok() && rename(name.data(), path.c_str()) != 0) status = IoStatus::FromErrno(errno);
  if (!status.ok()) unlink(name.data());
  return status;
}

}  // namespace unpacking
