#include "files/output_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "files/fd.h"
#include "files/files.h"
#include "files/pending_names.h"

namespace unpacking {
namespace {

// --- Temporary names -----------------------------------------------------

constexpr char kTemporaryPrefix[] = ".unpk-";
constexpr int kTemporaryLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// A temporary name is left behind only when its process was killed outright;
// one whose process is gone and that is this old is such a leftover. The
// age guards a process of another PID namespace that shares the folder.
constexpr std::time_t kStaleAfterSeconds = 60;
constexpr int kNameAttempts = 100;

// A short name in `folder` that is free now: ".unpk-", this process's id and
// six random letters, so it stays within the file system's name limit
// whatever the target's name is, and tells whose it is.
std::string TemporaryName(const std::string& folder) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = folder + "/" + kTemporaryPrefix + std::to_string(getpid()) + "-";
  for (int i = 0; i < kTemporaryLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// The process id in a temporary name of ours, or -1.
pid_t TemporaryOwner(const char* name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return -1;
  const char* p = name + prefix;
  long pid = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
  if (digits == 0 || *p != '-') return -1;
  ++p;
  for (int i = 0; i < kTemporaryLetters; ++i, ++p)
    if (!*p || !std::strchr(kLetters, *p)) return -1;
  return *p == '\0' ? static_cast<pid_t>(pid) : -1;
}

// Removes the temporary files that killed processes left in `folder`.
void SweepLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to ask
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < kStaleAfterSeconds) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

mode_t NewFileMode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Unnamed files need O_TMPFILE and /proc to link them by.
bool UnnamedFilesWork() {
#ifdef O_TMPFILE
  static const bool works = access("/proc/self/fd", X_OK) == 0;
  return works;
#else
  return false;
#endif
}

std::string SelfLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Unnamed files held open at once by one batch; past this many, each is
// given a temporary name and its descriptor closed, so that a batch of
// thousands of files stays far below the process's descriptor limit (1,024
// by default; the window and Qt hold some too).
constexpr std::size_t kHeldDescriptors = 32;
// Symbolic links followed to the file they lead to, as the system does.
constexpr int kLinksFollowed = 40;

// The file a write to `path` is for: `path`, or the file its symbolic links
// lead to, which may not exist yet. The link stays a link.
Status FollowLinks(const std::string& path, std::string& target) {
  std::string at = path;
  for (int i = 0; i <= kLinksFollowed; ++i) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return Status::Ok();
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return StatusFromErrno(errno);
    link.resize(static_cast<std::size_t>(n));
    at = !link.empty() && link[0] == '/' ? link : FolderOf(at) + "/" + link;
  }
  return StatusFromErrno(ELOOP);
}

// The standard output or error when `st` is the file it writes to, else -1.
int StandardDescriptorOf(const struct stat& st) {
  for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own {};
    if (fstat(fd, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) return fd;
  }
  return -1;
}

}  // namespace

// --- The batch -------------------------------------------------------------

struct OutputBatch::Entry {
  std::string path;
  // Where the bytes wait: an unnamed file, a temporary name, or (for a
  // target that is no regular file, or standard output) here, to be
  // written at the end, to `descriptor` when it is >= 0.
  Fd unnamed;
  std::string named;
  std::unique_ptr<PendingName> namedPending;
  bool direct = false;
  int descriptor = -1;
  std::vector<std::uint8_t> bytes;
  // While committing: in place, and the old file's other name, if any.
  bool placed = false;
  std::string backup;
};

struct OutputBatch::Folder {
  std::string path;
  PendingName pending;  // an interrupt removes it while it is empty
  explicit Folder(const std::string& p) : path(p), pending(p, true) {}
};

OutputBatch::OutputBatch() = default;

OutputBatch::~OutputBatch() {
  if (committed_) return;
  for (auto& entry : entries_) {
    if (!entry->named.empty()) unlink(entry->named.c_str());
    entry->unnamed.reset();
  }
  entries_.clear();
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) rmdir((*it)->path.c_str());
}

Status OutputBatch::MakeFolder(const std::string& path) {
  FolderState state{};
  if (Status status = InspectFolder(path, state); !status.ok()) return status;
  if (state != FolderState::kMissing) return Status::Ok();
  if (mkdir(path.c_str(), 0777) != 0) return StatusFromOpenErrno(errno, path);
  madeFolders_.push_back(std::make_unique<Folder>(path));
  return Status::Ok();
}

Status OutputBatch::Add(const std::string& given, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  auto entry = std::make_unique<Entry>();
  struct stat st {};
  if (stat(given.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status{Failure::kAccessDenied};
    // Replacing a file goes through its folder, which would let a file
    // that its owner made read-only be replaced all the same.
    if (faccessat(AT_FDCWD, given.c_str(), W_OK, AT_EACCESS) != 0) return StatusFromErrno(errno);
    // Standard output (/dev/stdout, or the file it was sent to) is written
    // through the descriptor the program was given, as a redirection means.
    entry->descriptor = StandardDescriptorOf(st);
    if (entry->descriptor >= 0 || !S_ISREG(st.st_mode)) {
      entry->path = given;
      entry->direct = true;
      entry->bytes.assign(bytes, bytes + size);
      entries_.push_back(std::move(entry));
      return Status::Ok();
    }
  }
  // A symbolic link is written through: the file it leads to is replaced.
  std::string path;
  if (Status status = FollowLinks(given, path); !status.ok()) return status;
  entry->path = path;
  const std::string folder = FolderOf(path);
  if (std::find(sweptFolders_.begin(), sweptFolders_.end(), folder) == sweptFolders_.end()) {
    SweepLeftovers(folder);
    sweptFolders_.push_back(folder);
  }
  const mode_t mode = NewFileMode(path);
#ifdef O_TMPFILE
  if (UnnamedFilesWork()) {
    const int raw = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (raw >= 0) {
      Fd fd(raw);
      fchmod(raw, mode);
      Status status = WriteFully(raw, bytes, size);
      if (status.ok() && fsync(raw) != 0) status = StatusFromErrno(errno);
      if (!status.ok()) return status;  // the unnamed file goes with its descriptor
      entry->unnamed = std::move(fd);
      if (++heldDescriptors_ > kHeldDescriptors) {
        if (Status named = NameUnnamed(*entry); !named.ok()) return named;
        --heldDescriptors_;
      }
      entries_.push_back(std::move(entry));
      return Status::Ok();
    }
    // No unnamed files here, or no descriptors left to hold them open:
    // a temporary name does.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EMFILE && errno != ENFILE)
      return StatusFromOpenErrno(errno, path);
  }
#endif
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string tmp = TemporaryName(folder);
    auto pending = std::make_unique<PendingName>(tmp, false);
    const int raw = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw < 0) {
      if (errno == EEXIST) continue;
      return StatusFromOpenErrno(errno, path);
    }
    Fd fd(raw);
    fchmod(raw, mode);
    Status status = WriteFully(raw, bytes, size);
    if (status.ok() && fsync(raw) != 0) status = StatusFromErrno(errno);
    const Status closed = CloseChecked(fd.release());
    if (status.ok()) status = closed;
    if (!status.ok()) {
      unlink(tmp.c_str());
      return status;
    }
    entry->named = tmp;
    entry->namedPending = std::move(pending);
    entries_.push_back(std::move(entry));
    return Status::Ok();
  }
  return Status{Failure::kAccessDenied};
}

// Gives an unnamed file a temporary name in its folder and closes its
// descriptor.
Status OutputBatch::NameUnnamed(Entry& entry) {
  const std::string self = SelfLink(entry.unnamed.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string tmp = TemporaryName(FolderOf(entry.path));
    auto pending = std::make_unique<PendingName>(tmp, false);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return StatusFromErrno(errno);
    }
    if (Status closed = CloseChecked(entry.unnamed.release()); !closed.ok()) {
      unlink(tmp.c_str());
      return closed;
    }
    entry.named = tmp;
    entry.namedPending = std::move(pending);
    return Status::Ok();
  }
  return Status{Failure::kAccessDenied};
}

namespace {

// Renames the temporary `tmp` over `path`, keeping the file it replaces
// under another temporary name in `backup` so that it can be put back.
Status RenameKeepingOld(const std::string& tmp, const std::string& path, std::string& backup) {
  const std::string folder = FolderOf(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(folder);
    if (link(path.c_str(), name.c_str()) == 0) {
      backup = name;
      break;
    }
    // No old file, or one that cannot have a second name (a file system
    // without hard links): replaced without a way back.
    if (errno != EEXIST) break;
  }
  if (rename(tmp.c_str(), path.c_str()) == 0) return Status::Ok();
  const Status status = StatusFromErrno(errno);
  unlink(tmp.c_str());
  if (!backup.empty()) unlink(backup.c_str());
  backup.clear();
  return status;
}

// Writes a target that is no regular file, as it is; standard output or
// error through its descriptor.
Status WriteDirectly(const std::string& path, int descriptor, const std::vector<std::uint8_t>& bytes) {
  if (descriptor >= 0) return WriteFully(descriptor, bytes.data(), bytes.size());
  // Opened without blocking (a FIFO with no reader fails at once), then
  // written blocking, so that a slow reader gets every byte.
  const int raw = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) return StatusFromOpenErrno(errno, path);
  Fd fd(raw);
  const int flags = fcntl(raw, F_GETFL);
  if (flags < 0 || fcntl(raw, F_SETFL, flags & ~O_NONBLOCK) != 0) return StatusFromErrno(errno);
  const Status status = WriteFully(raw, bytes.data(), bytes.size());
  const Status closed = CloseChecked(fd.release());
  return status.ok() ? closed : status;
}

}  // namespace

bool OutputBatch::WritesStandardOutput() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const auto& entry) { return entry->descriptor == STDOUT_FILENO; });
}

Status OutputBatch::Commit() {
  // No signal cuts the files' taking their places in two: one that comes
  // meanwhile ends the program once they all stand, or all are put back.
  const SignalsHeld held;
  // Regular files first; a device or pipe cannot be undone, so it comes last.
  std::vector<Entry*> order;
  for (auto& entry : entries_)
    if (!entry->direct) order.push_back(entry.get());
  for (auto& entry : entries_)
    if (entry->direct) order.push_back(entry.get());

  Status failed;
  std::size_t placedCount = 0;
  for (Entry* entry : order) {
    if (entry->direct) {
      failed = WriteDirectly(entry->path, entry->descriptor, entry->bytes);
    } else if (entry->unnamed.valid()) {
      const std::string self = SelfLink(entry->unnamed.get());
      // A new file is linked in directly; an existing one is replaced
      // through a temporary name.
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, entry->path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        failed = CloseChecked(entry->unnamed.release());
      } else if (errno != EEXIST) {
        failed = StatusFromErrno(errno);
      } else {
        failed = Status{Failure::kAccessDenied};
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
          const std::string tmp = TemporaryName(FolderOf(entry->path));
          const PendingName pending(tmp, false);
          if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            failed = StatusFromErrno(errno);
            break;
          }
          failed = CloseChecked(entry->unnamed.release());
          if (!failed.ok()) {
            unlink(tmp.c_str());
            break;
          }
          failed = RenameKeepingOld(tmp, entry->path, entry->backup);
          break;
        }
      }
    } else {
      failed = RenameKeepingOld(entry->named, entry->path, entry->backup);
      if (failed.ok()) entry->named.clear();
    }
    if (!failed.ok()) break;
    entry->placed = true;
    if (placedHook_) placedHook_(++placedCount);
  }

  if (!failed.ok()) {
    // Undone in reverse: an old file comes back, a new one goes.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      Entry& entry = **it;
      if (!entry.placed || entry.direct) continue;
      if (!entry.backup.empty())
        rename(entry.backup.c_str(), entry.path.c_str());
      else
        unlink(entry.path.c_str());
      entry.placed = false;
    }
    return failed;
  }
  for (auto& entry : entries_)
    if (!entry->backup.empty()) unlink(entry->backup.c_str());
  committed_ = true;
  entries_.clear();
  return Status::Ok();
}

Status SaveFileAtomically(const std::string& path, const void* data, std::size_t size) {
  OutputBatch batch;
  if (Status status = batch.Add(path, data, size); !status.ok()) return status;
  return batch.Commit();
}

}  // namespace unpacking
