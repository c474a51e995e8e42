#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/fd.h"

namespace unpacking {
namespace {

// Opens `path` for reading and checks that it is a regular file. The open
// does not block, so a FIFO is refused instead of waiting for a writer.
Status OpenForReading(const std::string& path, Fd& fd, struct stat& st) {
  const int raw = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) {
    const int err = errno;
    // A socket (and some devices) cannot be opened at all: what it is says
    // more than the system's error.
    struct stat what {};
    if (stat(path.c_str(), &what) == 0 && !S_ISREG(what.st_mode) && !S_ISDIR(what.st_mode))
      return Status{Failure::kNotRegularFile};
    return StatusFromOpenErrno(err, path);
  }
  Fd opened(raw);
  if (fstat(raw, &st) != 0) return StatusFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return Status{Failure::kAccessDenied};
  if (!S_ISREG(st.st_mode)) return Status{Failure::kNotRegularFile};
  fd = std::move(opened);
  return Status::Ok();
}

// Reads the `size` bytes a regular file states it holds into `into`, in one
// pass; fewer is kReadBeyondEnd.
Status ReadStated(int fd, std::uint8_t* into, std::size_t size) {
  const ssize_t n = ReadFully(fd, into, size);
  if (n < 0) return StatusFromErrno(errno);
  if (static_cast<std::size_t>(n) < size) return Status{Failure::kReadBeyondEnd};
  return Status::Ok();
}

// Reads a file that states no size (those under /proc) until it ends, in one
// pass; more than `limit` bytes is kFileTooLarge.
Status ReadUnstated(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kFirstStep = 1 << 16;
  std::size_t got = 0;
  bytes.clear();
  for (;;) {
    bytes.resize(std::min(limit + 1, std::max(kFirstStep, bytes.size() * 2)));
    const ssize_t n = ReadFully(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) return StatusFromErrno(errno);
    got += static_cast<std::size_t>(n);
    if (got > limit) return Status{Failure::kFileTooLarge};
    if (got < bytes.size()) break;
  }
  bytes.resize(got);
  return Status::Ok();
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Status LoadRom(const std::string& path, Rom& rom) {
  Fd fd;
  struct stat st {};
  if (Status status = OpenForReading(path, fd, st); !status.ok()) return status;
  if (st.st_size > kRomAreaSize) return failed::RomTooLarge{kRomAreaSize};
  if (st.st_size > 0) {
    // The size is taken before the read; a failed read leaves part of the
    // file, and zeros past the size.
    const auto size = static_cast<std::int32_t>(st.st_size);
    rom.Reserve(size);
    const Status status = ReadStated(fd.get(), rom.workspace.RomArea(), static_cast<std::size_t>(size));
    rom.Settle(size);
    if (!status.ok()) return status;
  } else {
    // Read aside first, so that a file too large for the ROM area changes
    // nothing.
    std::vector<std::uint8_t> bytes;
    Status status = ReadUnstated(fd.get(), kRomAreaSize, bytes);
    if (status.failure == Failure::kFileTooLarge) return failed::RomTooLarge{kRomAreaSize};
    if (!status.ok()) return status;
    rom.Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  return CloseChecked(fd.release());
}

std::function<Status(Rom&)> RomFileReader(const std::string& path) {
  return [path](Rom& rom) { return LoadRom(path, rom); };
}

Status ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  Fd fd;
  struct stat st {};
  if (Status status = OpenForReading(path, fd, st); !status.ok()) return status;
  const auto tooLarge = [limit](std::uint64_t size) {
    return Status(failed::FileTooLarge{static_cast<std::int64_t>(limit), static_cast<std::int64_t>(size)});
  };
  if (static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge(static_cast<std::uint64_t>(st.st_size));
  if (st.st_size > 0) {
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    if (Status status = ReadStated(fd.get(), reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        !status.ok())
      return status;
  } else {
    std::vector<std::uint8_t> read;
    Status status = ReadUnstated(fd.get(), limit, read);
    if (status.failure == Failure::kFileTooLarge) return tooLarge(std::uint64_t{limit} + 1);
    if (!status.ok()) return status;
    bytes.assign(read.begin(), read.end());
  }
  return CloseChecked(fd.release());
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  const bool hasA = stat(a.c_str(), &sa) == 0, hasB = stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  // Neither exists yet: the same name in the same folder.
  if (BaseName(a) != BaseName(b) || BaseName(a).empty()) return false;
  if (stat(FolderOf(a).c_str(), &sa) != 0 || stat(FolderOf(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status InspectFolder(const std::string& path, FolderState& state) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    const int err = errno;
    struct stat link {};
    if (err == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return Status{Failure::kDanglingLink};
    if (err == ENOENT) {
      state = FolderState::kMissing;
      return Status::Ok();
    }
    return StatusFromErrno(err);
  }
  if (!S_ISDIR(st.st_mode)) return Status{Failure::kAccessDenied};
  DIR* dir = opendir(path.c_str());
  if (!dir) return StatusFromErrno(errno);
  state = FolderState::kEmpty;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      state = FolderState::kNotEmpty;
      break;
    }
  }
  closedir(dir);
  return Status::Ok();
}

}  // namespace unpacking
