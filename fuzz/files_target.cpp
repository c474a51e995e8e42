// Reading and writing files on any contents and limits: what is read is the
// file's bytes, whole, or a refusal; what is saved reads back the same.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/files.h"
#include "files/output_batch.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {
namespace {

// A folder of the target's own for the lifetime of the process.
const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/unpacking-fuzz-files-XXXXXX";
    if (!mkdtemp(name)) Fail("mkdtemp", __FILE__, __LINE__);
    return std::string(name);
  }();
  return folder;
}

}  // namespace

// [limit: 2][contents...]: the limit is that of ReadWholeFile.
int FuzzFiles(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t limit = data[0] | (data[1] << 8);
  const std::string contents(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string path = Folder() + "/file";
  const Status saved = SaveFileAtomically(path, contents.data(), contents.size());
  FUZZ_CHECK(saved.ok());

  std::string read;
  const Status status = ReadWholeFile(path, read, limit);
  if (contents.size() > limit) {
    FUZZ_CHECK(status.failure == Failure::kFileTooLarge);
  } else {
    FUZZ_CHECK(status.ok() && read == contents);
  }
  static auto* rom = new Rom;
  FUZZ_CHECK(LoadRom(path, *rom).ok());
  FUZZ_CHECK(rom->size == static_cast<std::int32_t>(contents.size()));
  FUZZ_CHECK(std::memcmp(rom->bytes(), contents.data(), contents.size()) == 0);
  // A write of nothing over it leaves an empty file and nothing else.
  FUZZ_CHECK(SaveFileAtomically(path, "", 0).ok());
  struct stat st {};
  FUZZ_CHECK(stat(path.c_str(), &st) == 0 && st.st_size == 0);
  return 0;
}

Seeds FilesSeeds() {
  return {std::string("\x10\x00", 2) + "sixteen bytes..!", std::string("\x04\x00", 2) + "too long",
          std::string("\xFF\xFF", 2) + std::string(3000, '\x7F'), std::string("\x00\x00", 2)};
}

}  // namespace unpacking::fuzz
