// The translation project file: any text is read or refused with a reason,
// never followed down the stack or into memory it does not hold; what is
// read writes back to a project that reads the same; and a project built on
// a small ROM either gives a ROM of the same size or says which edit failed.
#include <string>
#include <string_view>

#include "core/edits.h"
#include "core/json.h"
#include "core/project.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {

int FuzzProject(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // JSON alone: what is read is written and read again as the same text.
  if (const json::ParseResult parsed = json::Parse(text); parsed.value) {
    const std::string written = json::Write(*parsed.value);
    const json::ParseResult again = json::Parse(written);
    FUZZ_CHECK(again.value.has_value());
    FUZZ_CHECK(json::Write(*again.value) == written);
  }
  const ProjectRead read = ReadProject(text);
  FUZZ_CHECK(read.project.has_value() != !read.error.empty());
  if (!read.project) return 0;
  // Inline edits on a ROM of the stated size, at most 64 KiB: a build ends
  // with a ROM as large as its base, or a failure naming an edit.
  std::vector<Edit> edits;
  for (const ProjectEdit& e : read.project->edits)
    if (e.source == ProjectEdit::Source::kInline && edits.size() < 4) edits.push_back(e.edit);
  const auto romSize = static_cast<std::size_t>(std::min<std::int64_t>(read.project->baseSize, 1 << 16));
  ByteVector base(romSize);
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
  const BuildResult build = BuildEdits(base, edits);
  if (build.ok()) {
    FUZZ_CHECK(build.rom.size() == base.size());
    FUZZ_CHECK(build.results.size() == edits.size());
  } else {
    FUZZ_CHECK(build.failure->edit >= 0 && build.failure->edit < static_cast<int>(edits.size()));
    FUZZ_CHECK(!Message(*build.failure, edits).empty());
  }
  // What the session writes reads back as the same edits and bookmarks.
  const ProjectRead back = ReadProject(WriteProject(base, edits, read.project->bookmarks));
  FUZZ_CHECK(back.project.has_value());
  FUZZ_CHECK(back.project->bookmarks == read.project->bookmarks);
  // A bookmarks file of them reads back too, for its ROM alone.
  const std::string marks = WriteBookmarksFile(read.project->baseSize, read.project->baseCrc, read.project->bookmarks);
  const BookmarksRead marksBack = ReadBookmarksFile(marks, read.project->baseSize, read.project->baseCrc);
  FUZZ_CHECK(marksBack.ok() && marksBack.bookmarks == read.project->bookmarks);
  FUZZ_CHECK(!ReadBookmarksFile(marks, read.project->baseSize, read.project->baseCrc ^ 1).ok());
  FUZZ_CHECK(back.project.has_value());
  FUZZ_CHECK(back.project->edits.size() == edits.size());
  for (std::size_t i = 0; i < edits.size(); ++i) {
    FUZZ_CHECK(back.project->edits[i].edit.tiles == edits[i].tiles);
    FUZZ_CHECK(back.project->edits[i].edit.address == edits[i].address);
  }
  return 0;
}

Seeds ProjectSeeds() {
  return {
      "",
      "{}",
      "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]",
      "{\"base\": {\"size\": 4096, \"crc32\": \"0\"}, \"edits\": []}",
      "{\"base\": {\"size\": 4096, \"crc32\": \"0\"}, \"edits\": [{\"address\": \"h000010\", \"mode\": 3, "
      "\"old_tiles\": 1, \"tiles_base64\": \"AAAAAAAAAAAAAAAAAAAAAA==\"}]}",
      "{\"base\": {\"size\": 4096, \"crc32\": \"0\"}, \"edits\": [{\"address\": 16, \"mode\": 1, \"old_tiles\": 2, "
      "\"room\": 10, \"tiles_base64\": \"AAAAAAAAAAAAAAAAAAAAAA==\"}, {\"address\": \"0x20\", \"mode\": 2, "
      "\"old_tiles\": 1, \"tiles_base64\": \"/////////////////////w==\"}]}",
      "{\"a\": [1e3, -0, 0.5, 1E-2, \"\\u00e9\\ud83d\\ude00\", true, false, null]}",
      "{\"base\": {\"size\": 4096, \"crc32\": \"0\"}, \"edits\": [], \"bookmarks\": [{\"name\": \"a\", "
      "\"address\": \"h000010\", \"mode\": \"raw\", \"tiles\": 4, \"columns\": 2, \"order\": \"sprites8x16\", "
      "\"palette\": \"7FFF,56B5,294A,0000\", \"note\": \"\\u00e9\"}]}",
  };
}

}  // namespace unpacking::fuzz
