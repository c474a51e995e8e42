// Loading ROMs, the error codes and texts, and safe writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>

#include "engine/decode.h"
#include "engine/files.h"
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
  std::unique_ptr<UnpackState> owned = std::make_unique<UnpackState>();
  UnpackState& s = *owned;
};

TEST_F(FilesTest, LoadsTheWholeFileAndKeepsTheStaleTail) {
  const Bytes big = RandomBytes(0x100000, 1);
  Bytes small = RandomBytes(0x80000, 2);
  small.back() = 0x00;  // a flag byte of eight literals
  WriteFile(dir.File("big.gbc"), big);
  WriteFile(dir.File("small.gbc"), small);
  ASSERT_TRUE(LoadRom(dir.File("big.gbc"), s).ok());
  EXPECT_EQ(s.RomSize, 0x100000);
  ASSERT_TRUE(LoadRom(dir.File("small.gbc"), s).ok());
  EXPECT_EQ(s.RomSize, 0x80000);
  const std::uint8_t* rom = s.Workspace.RomArea();
  EXPECT_TRUE(std::equal(small.begin(), small.end(), rom));
  EXPECT_TRUE(std::equal(big.begin() + 0x80000, big.end(), rom + 0x80000));
  EXPECT_EQ(rom[0x100000], 0);

  // A decode near the end of the small ROM reads on into the big one's tail.
  s.CurrentAddress = 0x80000 - 1;
  DecodeOnly(s, 1);
  EXPECT_TRUE(std::equal(big.begin() + 0x80000, big.begin() + 0x80008, s.Workspace.OutArea()));
}

TEST_F(FilesTest, ReadOnlyRomIsReadable) {
  WriteFile(dir.File("ro.gbc"), RandomBytes(64, 3));
  chmod(dir.File("ro.gbc").c_str(), 0444);
  EXPECT_TRUE(LoadRom(dir.File("ro.gbc"), s).ok());
  EXPECT_EQ(s.RomSize, 64);
}

TEST_F(FilesTest, EmptyRom) {
  WriteFile(dir.File("old.gbc"), RandomBytes(100, 4));
  ASSERT_TRUE(LoadRom(dir.File("old.gbc"), s).ok());
  WriteFile(dir.File("empty.gbc"), Bytes{});
  ASSERT_TRUE(LoadRom(dir.File("empty.gbc"), s).ok());
  EXPECT_EQ(s.RomSize, 0);
  EXPECT_NE(s.Workspace.RomArea()[0], 0);  // the earlier ROM's bytes stay
}

TEST_F(FilesTest, TooLargeRomIsRefusedAndChangesNothing) {
  WriteFile(dir.File("ok.gbc"), RandomBytes(32, 5));
  ASSERT_TRUE(LoadRom(dir.File("ok.gbc"), s).ok());
  const std::string path = dir.File("huge.gbc");
  WriteFile(path, Bytes{1});
  ASSERT_EQ(truncate(path.c_str(), kRomAreaSize + 1), 0);
  const IoStatus status = LoadRom(path, s);
  EXPECT_EQ(status.code, kIoRomTooLarge);
  EXPECT_NE(status.Message().find("4 МиБ"), std::string::npos);
  EXPECT_EQ(status.Message().back(), '.');
  EXPECT_EQ(s.RomSize, 32);
  EXPECT_EQ(s.Workspace.RomArea()[0], RandomBytes(32, 5)[0]);

  // Exactly 4 MiB fits.
  ASSERT_EQ(truncate(path.c_str(), kRomAreaSize), 0);
  EXPECT_TRUE(LoadRom(path, s).ok());
  EXPECT_EQ(s.RomSize, kRomAreaSize);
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
    s.RomSize = 7;
    const IoStatus status = LoadRom(c.path, s);
    EXPECT_EQ(status.Message(), c.message) << c.path;
    EXPECT_EQ(s.RomSize, 7) << "an open failure changes nothing";
  }
}

TEST_F(FilesTest, TooManyOpenFiles) {
  WriteFile(dir.File("rom.gbc"), RandomBytes(16, 6));
  // Everything the call needs is reached before the limit falls: with no
  // descriptors left, the sanitizers cannot check a member access.
  UnpackState& state = s;
  const std::string path = dir.File("rom.gbc");
  rlimit old{};
  getrlimit(RLIMIT_NOFILE, &old);
  rlimit none = old;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const IoStatus status = LoadRom(path, state);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(status.Message(), "Too many open files.");
}

TEST_F(FilesTest, ShortReadIsReadBeyondEndOfFile) {
  // Files under /sys report a size of a page but hold fewer bytes.
  const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st {};
  if (stat(path, &st) != 0 || st.st_size == 0) GTEST_SKIP() << "no sysfs file with a size here";
  const IoStatus status = LoadRom(path, s);
  EXPECT_EQ(status.Message(), "Read beyond end of file.");
  EXPECT_EQ(s.RomSize, st.st_size) << "the size is taken before the read";
}

TEST(IoStatusTest, ErrnoMapping) {
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "File not found"},   {ENOTDIR, "Invalid filename"},  {EMFILE, "Too many open files"},
      {EACCES, "File access denied"}, {EROFS, "File access denied"}, {EISDIR, "File access denied"},
      {ENOSPC, "Disk full"},         {EBUSY, "I/O error 16"},        {EIO, "I/O error 5"},
  };
  for (auto [err, text] : cases) EXPECT_EQ(IoStatus::FromErrno(err).text, text) << err;
  EXPECT_EQ(IoStatus::FromCode(kIoReadBeyondEnd).text, "Read beyond end of file");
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
    EXPECT_EQ(SaveFileAtomically(c.path, data.data(), data.size()).Message(), c.message) << c.path;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder"});
}

TEST_F(SafeWriteTest, FullDiskMidWriteKeepsTheEarlierFile) {
  const std::string path = dir.File("tiles.gbc");
  WriteFile(path, std::string("earlier"));
  const Bytes data = RandomBytes(100, 9);
  IoStatus status;
  {
    const testing::FileSizeLimit limit(10);
    status = SaveFileAtomically(path, data.data(), data.size());
  }
  EXPECT_EQ(status.Message(), "Disk full.");
  EXPECT_EQ(testing::ReadFile(path), "earlier");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tiles.gbc"});
}

}  // namespace
}  // namespace unpacking
