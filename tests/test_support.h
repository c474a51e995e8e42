// Small helpers shared by the tests: temporary folders, files, hex bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace unpacking::testing {

using Bytes = std::vector<std::uint8_t>;

// "10 41 42" -> {0x10, 0x41, 0x42}
Bytes Hex(std::string_view text);

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Clears the locale variables that pick the program's language (LANGUAGE,
// LC_ALL, LC_MESSAGES; LANG becomes C.UTF-8): tests expect the default
// language whatever the machine's, and choose another with --lang.
void UseNeutralLocale();
bool FileExists(const std::string& path);

// While it lives, files can grow to at most `bytes` in this process: a write
// beyond stops part way (EFBIG), as on a disk that fills up mid-write.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t old_;
  void (*oldHandler_)(int);
};

// A program run as a process of its own, with raw argument bytes, standard
// output and error sent to files (or standard output closed), and
// optionally a limit on the size of files it writes.
struct ProcessRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string err;
};
struct ProcessOptions {
  std::string outPath = "/dev/null";  // empty: standard output closed
  std::string errPath = "/dev/null";
  std::uint64_t fileSizeLimit = UINT64_MAX;
  bool brokenPipe = false;  // standard output: a pipe whose reader has gone
};
ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const ProcessOptions& options = {});

// Deterministic pseudo-random bytes.
Bytes RandomBytes(std::size_t count, std::uint32_t seed);

}  // namespace unpacking::testing
