// Loading ROMs, the error codes and texts, and safe writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/decode.h"
#include "files/fd.h"
#include "files/files.h"
#include "files/output_batch.h"
#include "core/messages.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::Bytes;
using testing::RandomBytes;
using testing::TempDir;
using testing::WriteFile;

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<Rom> owned = std::make_unique<Rom>();
  Rom& s = *owned;
};

// Past a shorter ROM the area reads zeros, never the bytes of the ROM
// loaded before it.
TEST_F(FilesTest, LoadsTheWholeFileAndZerosPastIt) {
  const Bytes big = RandomBytes(0x100000, 1);
  Bytes small = RandomBytes(0x80000, 2);
  small.back() = 0x00;  // a flag byte of eight literals
  WriteFile(dir.File("big.gbc"), big);
  WriteFile(dir.File("small.gbc"), small);
  ASSERT_TRUE(LoadRom(dir.File("big.gbc"), s).ok());
  EXPECT_EQ(s.size, 0x100000);
  ASSERT_TRUE(LoadRom(dir.File("small.gbc"), s).ok());
  EXPECT_EQ(s.size, 0x80000);
  const std::uint8_t* rom = s.workspace.RomArea();
  EXPECT_TRUE(std::equal(small.begin(), small.end(), rom));
  EXPECT_TRUE(std::all_of(rom + 0x80000, rom + kRomAreaSize, [](std::uint8_t b) { return b == 0; }));

  // A decode near the end of the small ROM reads zeros past it.
  Decode(s.workspace, Mode::kShortLZ, 0x80000 - 1);
  EXPECT_TRUE(std::all_of(s.workspace.OutArea(), s.workspace.OutArea() + 8, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(FilesTest, ReadOnlyRomIsReadable) {
  WriteFile(dir.File("ro.gbc"), RandomBytes(64, 3));
  chmod(dir.File("ro.gbc").c_str(), 0444);
  EXPECT_TRUE(LoadRom(dir.File("ro.gbc"), s).ok());
  EXPECT_EQ(s.size, 64);
}

TEST_F(FilesTest, EmptyRom) {
  WriteFile(dir.File("old.gbc"), RandomBytes(100, 4));
  ASSERT_TRUE(LoadRom(dir.File("old.gbc"), s).ok());
  WriteFile(dir.File("empty.gbc"), Bytes{});
  ASSERT_TRUE(LoadRom(dir.File("empty.gbc"), s).ok());
  EXPECT_EQ(s.size, 0);
  EXPECT_EQ(s.workspace.RomArea()[0], 0);  // nothing of the earlier ROM
}

TEST_F(FilesTest, TooLargeRomIsRefusedAndChangesNothing) {
  WriteFile(dir.File("ok.gbc"), RandomBytes(32, 5));
  ASSERT_TRUE(LoadRom(dir.File("ok.gbc"), s).ok());
  const std::string path = dir.File("huge.gbc");
  WriteFile(path, Bytes{1});
  ASSERT_EQ(truncate(path.c_str(), kRomAreaSize + 1), 0);
  const Status status = LoadRom(path, s);
  EXPECT_EQ(status.failure, Failure::kRomTooLarge);
  EXPECT_NE(Message(status).find("4 МиБ"), std::string::npos);
  EXPECT_EQ(Message(status).back(), '.');
  EXPECT_EQ(s.size, 32);
  EXPECT_EQ(s.workspace.RomArea()[0], RandomBytes(32, 5)[0]);

  // Exactly 4 MiB fits.
  ASSERT_EQ(truncate(path.c_str(), kRomAreaSize), 0);
  EXPECT_TRUE(LoadRom(path, s).ok());
  EXPECT_EQ(s.size, kRomAreaSize);
}

TEST_F(FilesTest, OpenErrors) {
  mkdir(dir.File("folder").c_str(), 0755);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.File("missing.gbc"), "File not found."},
      {dir.File("no-such-folder/rom.gbc"), "Invalid filename."},
      {dir.File("folder"), "File access denied."},
      {"", "File not found."},
  };
  for (const auto& c : cases) {
    s.size = 7;
    const Status status = LoadRom(c.path, s);
    EXPECT_EQ(Message(status), c.message) << c.path;
    EXPECT_EQ(s.size, 7) << "an open failure changes nothing";
  }
}

TEST_F(FilesTest, TooManyOpenFiles) {
  WriteFile(dir.File("rom.gbc"), RandomBytes(16, 6));
  // Everything the call needs is reached before the limit falls: with no
  // descriptors left, the sanitizers cannot check a member access.
  Rom& state = s;
  const std::string path = dir.File("rom.gbc");
  rlimit old{};
  getrlimit(RLIMIT_NOFILE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const Status status = LoadRom(path, state);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(Message(status), "Too many open files.");
}

TEST_F(FilesTest, ShortReadIsReadBeyondEndOfFile) {
  // Files under /sys report a size of a page but hold fewer bytes.
  const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st {};
  if (stat(path, &st) != 0 || st.st_size == 0) GTEST_SKIP() << "no sysfs file with a size here";
  const Status status = LoadRom(path, s);
  EXPECT_EQ(Message(status), "Read beyond end of file.");
  EXPECT_EQ(s.size, st.st_size) << "the size is taken before the read";
}

// Only regular files are read; the others may block for ever (a FIFO with
// no writer) or never end (/dev/zero). Each is refused at once.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string pipePath = "/proc/self/fd/" + std::to_string(pipeEnds[0]);
  // A socket cannot even be opened: it is named for what it is all the same.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.File("socket.gbc");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  WriteFile(dir.File("rom.gbc"), RandomBytes(64, 10));
  ASSERT_TRUE(LoadRom(dir.File("rom.gbc"), s).ok());
  for (const std::string& path :
       {dir.File("fifo"), std::string("/dev/zero"), std::string("/dev/urandom"), pipePath, socketPath}) {
    EXPECT_EQ(LoadRom(path, s).failure, Failure::kNotRegularFile) << path;
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes, 1 << 20).failure, Failure::kNotRegularFile) << path;
  }
  EXPECT_EQ(s.size, 64) << "a refused file changes nothing";
  EXPECT_EQ(Message(Status{Failure::kNotRegularFile}).rfind("Это не обычный файл", 0), 0u);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  close(sock);
}

// Files under /proc state a size of 0 and hold bytes all the same.
TEST_F(FilesTest, FilesThatStateNoSizeAreReadToTheirEnd) {
  const std::string expected = testing::ReadFile("/proc/version");  // read by the standard library
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(LoadRom("/proc/version", s).ok());
  EXPECT_EQ(s.size, static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.workspace.RomArea()), expected.size()), expected);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile("/proc/version", bytes, 1 << 20).ok());
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ReadWholeFile("/proc/version", bytes, 10).failure, Failure::kFileTooLarge);
}

TEST(StatusTest, ErrnoMapping) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "File not found"},   {ENOTDIR, "Invalid filename"},  {EMFILE, "Too many open files"},
      {EACCES, "File access denied"}, {EROFS, "File access denied"}, {EISDIR, "File access denied"},
      {ENOSPC, "Disk full"},         {EBUSY, "I/O error 16"},        {EIO, "I/O error 5"},
  };
  for (auto [err, text] : cases) EXPECT_EQ(Message(StatusFromErrno(err)), std::string(text) + ".") << err;
  EXPECT_EQ(Message(Status{Failure::kReadBeyondEnd}), "Read beyond end of file.");
}

class SafeWriteTest : public FilesTest {};

TEST_F(SafeWriteTest, ReplacesWholeAndLeavesNoTemporaryFile) {
  const std::string path = dir.File("tiles.gbc");
  WriteFile(path, std::string("old contents"));
  const Bytes fresh = RandomBytes(1000, 7);
  ASSERT_TRUE(SaveFileAtomically(path, fresh.data(), fresh.size()).ok());
  EXPECT_EQ(testing::ReadFile(path), std::string(fresh.begin(), fresh.end()));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.gbc"});
}

TEST_F(SafeWriteTest, FailuresLeaveTheEarlierFileAndNoPartialOne) {
  mkdir(dir.File("folder").c_str(), 0755);
  const Bytes data = RandomBytes(100, 8);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.File("no-such-folder/out.gbc"), "Invalid filename."},
      {dir.File("folder"), "File access denied."},
      {"/dev/full", "Disk full."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Message(SaveFileAtomically(c.path, data.data(), data.size())), c.message) << c.path;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder"});
}

TEST_F(SafeWriteTest, FullDiskMidWriteKeepsTheEarlierFile) {
  const std::string path = dir.File("tiles.gbc");
  WriteFile(path, std::string("earlier"));
  const Bytes data = RandomBytes(100, 9);
  Status status;
  {
    const testing::FileSizeLimit limit(10);
    status = SaveFileAtomically(path, data.data(), data.size());
  }
  EXPECT_EQ(Message(status), "Disk full.");
  EXPECT_EQ(testing::ReadFile(path), "earlier");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.gbc"});
}

// Names up to the file system's limit of 255 bytes are written, new and over
// an earlier file: the temporary name does not grow with the target's.
TEST_F(SafeWriteTest, LongestNamesAreWritten) {
  const std::string path = dir.File(std::string(255, 'n'));
  const Bytes data = RandomBytes(100, 11);
  ASSERT_TRUE(SaveFileAtomically(path, data.data(), data.size()).ok());
  ASSERT_TRUE(SaveFileAtomically(path, data.data(), 50).ok());
  EXPECT_EQ(testing::ReadFile(path), std::string(data.begin(), data.begin() + 50));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{std::string(255, 'n')});
}

// Runs `body` in a child process as the unprivileged user "nobody" when the
// tests run as root (as they do in CI), so that file permissions hold.
// Returns the child's exit status.
template <class Body>
int AsUnprivilegedUser(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A file its owner made read-only is not replaced, though its folder would
// allow it: the save is refused and the file stays.
TEST_F(SafeWriteTest, ReadOnlyTargetIsRefused) {
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.File("ro.gbc");
  WriteFile(path, std::string("kept"));
  chmod(path.c_str(), 0444);
  const int status = AsUnprivilegedUser([&] {
    if (geteuid() == 0) return 98;  // root may write anything: nothing to check
    const Bytes data = RandomBytes(10, 12);
    return Message(SaveFileAtomically(path, data.data(), data.size())) == "File access denied." ? 0 : 1;
  });
  if (status == 98) GTEST_SKIP() << "no unprivileged user to test with";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testing::ReadFile(path), "kept");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ro.gbc"});
}

// A save killed part way, by SIGKILL or SIGTERM, leaves the earlier file or
// the whole new one, and nothing else: the new bytes have no name until
// they are complete.
TEST_F(SafeWriteTest, KilledWriteLeavesNoTemporaryFile) {
  const std::string path = dir.File("big.gbc");
  const Bytes data = RandomBytes(64 << 20, 13);
  for (int sig : {SIGKILL, SIGTERM}) {
    WriteFile(path, std::string("earlier"));
    const pid_t pid = fork();
    if (pid == 0) _exit(SaveFileAtomically(path, data.data(), data.size()).ok() ? 0 : 1);
    usleep(20000);
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"big.gbc"}) << sig;
    const std::string now = testing::ReadFile(path);
    EXPECT_TRUE(now == "earlier" || now.size() == data.size()) << sig;
  }
}

// The files of one command take their places together or not at all: a
// failure while writing one, or while putting one in place, leaves every
// target as it was, and a folder the batch made goes again.
TEST_F(SafeWriteTest, BatchTakesItsPlacesTogetherOrNotAtAll) {
  const std::string a = dir.File("a.bin"), b = dir.File("b.bin");
  WriteFile(a, std::string("old a"));
  const Bytes data = RandomBytes(100, 14);
  {  // The second file cannot be written: nothing changes.
    OutputBatch batch;
    ASSERT_TRUE(batch.Add(a, data.data(), data.size()).ok());
    EXPECT_EQ(Message(batch.Add(dir.File("missing/b.bin"), data.data(), data.size())), "Invalid filename.");
  }
  EXPECT_EQ(testing::ReadFile(a), "old a");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
  {  // The second cannot take its place (a folder took its name meanwhile):
     // the first, already replaced, comes back.
    OutputBatch batch;
    ASSERT_TRUE(batch.Add(a, data.data(), data.size()).ok());
    ASSERT_TRUE(batch.Add(b, data.data(), data.size()).ok());
    mkdir(b.c_str(), 0755);
    EXPECT_FALSE(batch.Commit().ok());
  }
  EXPECT_EQ(testing::ReadFile(a), "old a");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "b.bin"}));
  rmdir(b.c_str());
  {  // A new folder with files in it, not committed: all gone.
    OutputBatch batch;
    ASSERT_TRUE(batch.MakeFolder(dir.File("new")).ok());
    ASSERT_TRUE(batch.Add(dir.File("new/x.png"), data.data(), data.size()).ok());
    EXPECT_TRUE(testing::FileExists(dir.File("new")));
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
  {  // Under a limit on file sizes the third file fails: nothing stays.
    OutputBatch batch;
    ASSERT_TRUE(batch.MakeFolder(dir.File("new")).ok());
    ASSERT_TRUE(batch.Add(dir.File("new/1"), data.data(), 10).ok());
    ASSERT_TRUE(batch.Add(a, data.data(), 10).ok());
    const testing::FileSizeLimit limit(50);
    EXPECT_EQ(Message(batch.Add(dir.File("new/3"), data.data(), data.size())), "Disk full.");
  }
  EXPECT_EQ(testing::ReadFile(a), "old a");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
  {  // And all of them, when nothing fails.
    OutputBatch batch;
    ASSERT_TRUE(batch.MakeFolder(dir.File("new")).ok());
    ASSERT_TRUE(batch.Add(dir.File("new/x.png"), data.data(), data.size()).ok());
    ASSERT_TRUE(batch.Add(a, data.data(), 5).ok());
    ASSERT_TRUE(batch.Commit().ok());
  }
  EXPECT_EQ(testing::ReadFile(a), std::string(data.begin(), data.begin() + 5));
  EXPECT_EQ(testing::ReadFile(dir.File("new/x.png")).size(), data.size());
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "new"}));
}

// What a write does to each kind of output: a new file, a file replaced, a
// symbolic link written through (the link stays, its file gets the bytes),
// a link to a file not there yet, a chain of links, a device written as it
// is, a folder refused.
TEST_F(SafeWriteTest, EveryKindOfOutputIsWrittenWhereItLeads) {
  const std::string bytes = "new bytes";
  struct Case {
    const char* what;
    std::function<std::string()> make;  // makes the output, returns its name
    const char* expected;               // error message, or "" for success
    std::string written;                // the file that gets the bytes
  };
  std::filesystem::create_directory(dir.File("sub"));
  const std::vector<Case> cases = {
      {"new file", [&] { return dir.File("new.bin"); }, "", dir.File("new.bin")},
      {"existing file", [&] { WriteFile(dir.File("old.bin"), std::string("old")); return dir.File("old.bin"); }, "",
       dir.File("old.bin")},
      {"link to a file",
       [&] {
         WriteFile(dir.File("sub/target.bin"), std::string("old"));
         symlink("sub/target.bin", dir.File("link").c_str());
         return dir.File("link");
       },
       "", dir.File("sub/target.bin")},
      {"link to nothing yet",
       [&] {
         symlink(dir.File("sub/later.bin").c_str(), dir.File("dangling").c_str());
         return dir.File("dangling");
       },
       "", dir.File("sub/later.bin")},
      {"chain of links",
       [&] {
         WriteFile(dir.File("sub/end.bin"), std::string("old"));
         symlink("end.bin", dir.File("sub/middle").c_str());
         symlink("sub/middle", dir.File("first").c_str());
         return dir.File("first");
       },
       "", dir.File("sub/end.bin")},
      {"device", [] { return std::string("/dev/null"); }, "", ""},
      {"folder", [&] { return dir.File("sub"); }, "File access denied.", ""},
      {"link in a loop",
       [&] {
         symlink("loop-b", dir.File("loop-a").c_str());
         symlink("loop-a", dir.File("loop-b").c_str());
         return dir.File("loop-a");
       },
       "Invalid filename.", ""},
  };
  for (const Case& c : cases) {
    const std::string path = c.make();
    struct stat before {};
    const bool wasLink = lstat(path.c_str(), &before) == 0 && S_ISLNK(before.st_mode);
    const Status status = SaveFileAtomically(path, bytes.data(), bytes.size());
    EXPECT_EQ(status.ok() ? std::string() : Message(status), c.expected) << c.what;
    if (!c.written.empty()) {
      EXPECT_EQ(testing::ReadFile(c.written), bytes) << c.what;
    }
    struct stat after {};
    if (wasLink) {
      EXPECT_TRUE(lstat(path.c_str(), &after) == 0 && S_ISLNK(after.st_mode)) << c.what << ": still a link";
    }
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind(".unpk-", 0), std::string::npos) << entry.path();
}

// Standard output, named as /dev/stdout or as the file it was sent to, is
// written through the descriptor: the file the shell opened gets the bytes
// and stays the same file.
TEST_F(SafeWriteTest, StandardOutputIsWrittenThroughItsDescriptor) {
  const std::string out = dir.File("out.bin");
  for (const std::string& name : {std::string("/dev/stdout"), out}) {
    WriteFile(out, std::string());
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
      dup2(fd, STDOUT_FILENO);
      OutputBatch batch;
      if (!batch.Add(name, "bytes", 5).ok() || !batch.WritesStandardOutput() || !batch.Commit().ok()) _exit(1);
      _exit(0);
    }
    struct stat before {};
    stat(out.c_str(), &before);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    struct stat after {};
    stat(out.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << name << ": the same file, not a new one";
    EXPECT_EQ(testing::ReadFile(out), "bytes") << name;
    struct stat link {};
    EXPECT_TRUE(lstat("/dev/stdout", &link) == 0 && S_ISLNK(link.st_mode));
  }
}

// A terminate or interrupt signal that comes while the files of a batch
// take their places ends the program only once all of them stand: never
// some new beside some old, never a backup name left behind.
TEST_F(SafeWriteTest, ASignalAtTheCommitWaitsUntilEveryFileStands) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    std::filesystem::remove_all(dir.File("out"));
    std::filesystem::create_directory(dir.File("out"));
    for (int i = 0; i < 5; ++i) WriteFile(dir.File("out/" + std::to_string(i)), std::string("old"));
    const pid_t pid = fork();
    if (pid == 0) {
      OutputBatch batch;
      for (int i = 0; i < 5; ++i) batch.Add(dir.File("out/" + std::to_string(i)), "new", 3);
      batch.SetPlacedHook([sig](std::size_t placed) {
        if (placed == 3) raise(sig);
      });
      batch.Commit();
      _exit(7);  // not reached: the signal ends the program once the batch stands
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("out")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4"})) << sig;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(testing::ReadFile(dir.File("out/" + std::to_string(i))), "new") << sig;
  }
}

// A batch of thousands of files holds few descriptors open at once: under a
// limit of 64 it is written whole.
TEST_F(SafeWriteTest, ThousandsOfFilesUnderALowDescriptorLimit) {
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit low{64, 64};
    setrlimit(RLIMIT_NOFILE, &low);
    OutputBatch batch;
    for (int i = 0; i < 2000; ++i)
      if (!batch.Add(dir.File(std::to_string(i) + ".png"), "x", 1).ok()) _exit(1);
    _exit(batch.Commit().ok() ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Entries().size(), 2000u);
}

// A process killed between naming its new file and renaming it over the
// old one leaves the temporary name; the next write into the folder removes
// it once its process is gone and it is a minute old, and no other file.
TEST_F(SafeWriteTest, LeftoversOfKilledWritesAreSwept) {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);  // a process id that is gone
  const std::string dead = ".unpk-" + std::to_string(pid) + "-abc123";
  const std::string fresh = ".unpk-" + std::to_string(pid) + "-xyz789";
  const std::string alive = ".unpk-" + std::to_string(getppid()) + "-abc123";
  for (const std::string& name : {dead, fresh, alive, std::string(".unpk-notapid")}) WriteFile(dir.File(name), name);
  const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
  for (const std::string& name : {dead, alive, std::string(".unpk-notapid")})
    utimensat(AT_FDCWD, dir.File(name).c_str(), old, 0);
  ASSERT_TRUE(SaveFileAtomically(dir.File("out.bin"), "x", 1).ok());
  std::vector<std::string> kept{alive, ".unpk-notapid", fresh, "out.bin"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(dir.Entries(), kept);
}

// Names of outputs that do not exist yet are the same file when they name
// the same place, however it is spelled.
TEST_F(FilesTest, SameFileForNamesNotYetWritten) {
  mkdir(dir.File("sub").c_str(), 0755);
  EXPECT_TRUE(SameFile(dir.File("x"), dir.path() + "/./x"));
  EXPECT_TRUE(SameFile(dir.File("x"), dir.File("sub/../x")));
  EXPECT_FALSE(SameFile(dir.File("x"), dir.File("sub/x")));
  EXPECT_FALSE(SameFile(dir.File("x"), dir.File("y")));
  EXPECT_FALSE(SameFile(dir.File("missing/x"), dir.File("missing/../x")));
}

// A folder for output, by whatever bytes it is named.
TEST_F(FilesTest, InspectFolder) {
  const std::string raw = dir.File("graphics\xff\xfe");
  mkdir(raw.c_str(), 0755);
  symlink(dir.File("nowhere").c_str(), dir.File("dangling").c_str());
  WriteFile(dir.File("file"), std::string("x"));
  FolderState state{};
  ASSERT_TRUE(InspectFolder(raw, state).ok());
  EXPECT_EQ(state, FolderState::kEmpty);
  WriteFile(raw + "/.hidden", std::string("x"));
  ASSERT_TRUE(InspectFolder(raw, state).ok());
  EXPECT_EQ(state, FolderState::kNotEmpty);
  ASSERT_TRUE(InspectFolder(dir.File("new"), state).ok());
  EXPECT_EQ(state, FolderState::kMissing);
  EXPECT_EQ(InspectFolder(dir.File("dangling"), state).failure, Failure::kDanglingLink);
  EXPECT_EQ(InspectFolder(dir.File("file"), state).failure, Failure::kAccessDenied);
}

}  // namespace
}  // namespace unpacking
