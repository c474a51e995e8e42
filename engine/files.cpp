#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <algorithm>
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
Status WriteFully(int fd, const std::uint8_t* from, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, from + done, size - done);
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
  if (close(fd) != 0 && errno != EINTR) return Status::FromErrno(errno);
  return Status::Ok();
}

// An open descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens `path` for reading and checks that it is a regular file. The open
// does not block, so a FIFO is refused instead of waiting for a writer.
Status OpenForReading(const std::string& path, Fd& fd, struct stat& st) {
  const int raw = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) return Status::FromOpenErrno(errno, path);
  Fd opened(raw);
  if (fstat(raw, &st) != 0) return Status::FromErrno(errno);
  if (S_ISDIR(st.st_mode)) return Status{Failure::kAccessDenied};
  if (!S_ISREG(st.st_mode)) return Status{Failure::kNotRegularFile};
  fd.reset(opened.release());
  return Status::Ok();
}

// Reads the `size` bytes a regular file states it holds into `into`, in one
// pass; fewer is kReadBeyondEnd.
Status ReadStated(int fd, std::uint8_t* into, std::size_t size) {
  const ssize_t n = ReadFully(fd, into, size);
  if (n < 0) return Status::FromErrno(errno);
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
    if (n < 0) return Status::FromErrno(errno);
    got += static_cast<std::size_t>(n);
    if (got > limit) return Status{Failure::kFileTooLarge};
    if (got < bytes.size()) break;
  }
  bytes.resize(got);
  return Status::Ok();
}

// The named temporary file of a write under way, for the signal handler to
// remove. Only one write at a time names a file (the handler can only see
// one); the name is short, so it fits the buffer.
char gPendingName[4096];
std::atomic<bool> gPendingSet{false};
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[std::size(kCleanedSignals)];

extern "C" void RemovePendingAndReraise(int sig) {
  if (gPendingSet.load()) unlink(gPendingName);
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
    if (kCleanedSignals[i] == sig) sigaction(sig, &gPreviousActions[i], nullptr);
  raise(sig);
}

// While it lives, an interrupt or terminate signal removes `name` before the
// program ends as it would have.
class PendingName {
 public:
  explicit PendingName(const std::string& name) {
    if (name.size() >= sizeof gPendingName || gPendingSet.exchange(true)) return;
    std::memcpy(gPendingName, name.c_str(), name.size() + 1);
    owner_ = true;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndReraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
      struct sigaction previous {};
      sigaction(kCleanedSignals[i], nullptr, &previous);
      // A signal the program ignores stays ignored.
      if (previous.sa_handler == SIG_IGN) continue;
      gPreviousActions[i] = previous;
      sigaction(kCleanedSignals[i], &action, nullptr);
      installed_[i] = true;
    }
  }
  ~PendingName() {
    if (!owner_) return;
    for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
      if (installed_[i]) sigaction(kCleanedSignals[i], &gPreviousActions[i], nullptr);
    gPendingSet.store(false);
  }
  PendingName(const PendingName&) = delete;
  PendingName& operator=(const PendingName&) = delete;

 private:
  bool owner_ = false;
  bool installed_[std::size(kCleanedSignals)] = {};
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A short name in `folder` that is free now: ".unpk-" and six random
// letters, so it stays within the file system's name limit whatever the
// target's name is.
std::string ShortTemporaryName(const std::string& folder) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = folder + "/.unpk-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

mode_t NewFileMode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes and syncs the whole of `bytes` to `fd`, then closes it.
Status FillAndClose(Fd& fd, const std::uint8_t* bytes, std::size_t size) {
  Status status = WriteFully(fd.get(), bytes, size);
  if (status.ok() && fsync(fd.get()) != 0) status = Status::FromErrno(errno);
  Status closed = CloseChecked(fd.release());
  return status.ok() ? closed : status;
}

// Moves the named temporary `tmp` over `path`; on failure removes it.
Status RenameInto(const std::string& tmp, const std::string& path) {
  if (rename(tmp.c_str(), path.c_str()) == 0) return Status::Ok();
  Status status = Status::FromErrno(errno);
  unlink(tmp.c_str());
  return status;
}

// The file is written unnamed (O_TMPFILE) and only linked into the folder
// once it is whole; nothing is left behind if the program dies before.
// Returns false with `status` untouched when the file system cannot do it.
bool SaveUnnamed(const std::string& path, const std::string& folder, mode_t mode, const std::uint8_t* bytes,
                 std::size_t size, Status& status) {
#ifdef O_TMPFILE
  const int raw = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (raw < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT) return false;
    status = Status::FromOpenErrno(errno, path);
    return true;
  }
  Fd fd(raw);
  fchmod(raw, mode);
  status = WriteFully(raw, bytes, size);
  if (status.ok() && fsync(raw) != 0) status = Status::FromErrno(errno);
  if (!status.ok()) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(raw);
  // A target that does not exist yet is linked in directly.
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    status = CloseChecked(fd.release());
    return true;
  }
  if (errno != EEXIST) {
    if (errno == ENOENT) return false;  // no /proc: name it the old way
    status = Status::FromErrno(errno);
    return true;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp = ShortTemporaryName(folder);
    const PendingName pending(tmp);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      status = Status::FromErrno(errno);
      return true;
    }
    status = CloseChecked(fd.release());
    if (!status.ok()) {
      unlink(tmp.c_str());
      return true;
    }
    status = RenameInto(tmp, path);
    return true;
  }
  status = Status{Failure::kAccessDenied};
  return true;
#else
  (void)path, (void)folder, (void)mode, (void)bytes, (void)size, (void)status;
  return false;
#endif
}

Status SaveNamed(const std::string& path, const std::string& folder, mode_t mode, const std::uint8_t* bytes,
                   std::size_t size) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp = ShortTemporaryName(folder);
    const PendingName pending(tmp);
    const int raw = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw < 0) {
      if (errno == EEXIST) continue;
      return Status::FromOpenErrno(errno, path);
    }
    Fd fd(raw);
    fchmod(raw, mode);
    Status status = FillAndClose(fd, bytes, size);
    if (!status.ok()) {
      unlink(tmp.c_str());
      return status;
    }
    return RenameInto(tmp, path);
  }
  return Status{Failure::kAccessDenied};
}

}  // namespace

Status LoadRom(const std::string& path, Rom& rom) {
  Fd fd;
  struct stat st {};
  if (Status status = OpenForReading(path, fd, st); !status.ok()) return status;
  if (st.st_size > kRomAreaSize) return Status{Failure::kRomTooLarge, kRomAreaSize};
  if (st.st_size > 0) {
    // The size is taken before the read; the old bytes past it stay.
    rom.size = static_cast<std::int32_t>(st.st_size);
    if (Status status = ReadStated(fd.get(), rom.workspace.RomArea(), static_cast<std::size_t>(st.st_size));
        !status.ok())
      return status;
  } else {
    // Read aside first, so that a file too large for the ROM area changes
    // nothing.
    std::vector<std::uint8_t> bytes;
    Status status = ReadUnstated(fd.get(), kRomAreaSize, bytes);
    if (status.failure == Failure::kFileTooLarge) return Status{Failure::kRomTooLarge, kRomAreaSize};
    if (!status.ok()) return status;
    std::copy(bytes.begin(), bytes.end(), rom.workspace.RomArea());
    rom.size = static_cast<std::int32_t>(bytes.size());
  }
  return CloseChecked(fd.release());
}

Status ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  Fd fd;
  struct stat st {};
  if (Status status = OpenForReading(path, fd, st); !status.ok()) return status;
  const Status tooLarge{Failure::kFileTooLarge, static_cast<std::int64_t>(limit)};
  if (static_cast<std::uint64_t>(st.st_size) > limit) return tooLarge;
  if (st.st_size > 0) {
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    if (Status status = ReadStated(fd.get(), reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        !status.ok())
      return status;
  } else {
    std::vector<std::uint8_t> read;
    Status status = ReadUnstated(fd.get(), limit, read);
    if (status.failure == Failure::kFileTooLarge) return tooLarge;
    if (!status.ok()) return status;
    bytes.assign(read.begin(), read.end());
  }
  return CloseChecked(fd.release());
}

Status SaveFileAtomically(const std::string& path, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status{Failure::kAccessDenied};
    // Replacing a file goes through its folder, which would let a file
    // that its owner made read-only be replaced all the same.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Status::FromErrno(errno);
    if (!S_ISREG(st.st_mode)) {
      const int raw = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (raw < 0) return Status::FromOpenErrno(errno, path);
      Fd fd(raw);
      Status status = WriteFully(raw, bytes, size);
      Status closed = CloseChecked(fd.release());
      return status.ok() ? closed : status;
    }
  }
  const std::string folder = FolderOf(path);
  const mode_t mode = NewFileMode(path);
  Status status;
  if (SaveUnnamed(path, folder, mode, bytes, size, status)) return status;
  return SaveNamed(path, folder, mode, bytes, size);
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace unpacking
