// The fuzz targets: each takes any bytes, runs one input path of the program
// on them and aborts when a property that must hold for every input fails.
// The same functions run under libFuzzer (one executable per target) and in
// the ordinary test suite over their seeds and past findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unpacking::fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);
using Seeds = std::vector<std::string>;

// The decode pass. Layout: [flags][address: 4][MarkTile: 4][ROM bytes...].
int FuzzDecode(const std::uint8_t* data, std::size_t size);
// The compressors. Layout: [mode][input...].
int FuzzCompress(const std::uint8_t* data, std::size_t size);
// import. Layout: [scale | 0x80][PNG file bytes...], or [scale][a picture
// to build: format, size, pixels...] (import_target.cpp).
int FuzzImport(const std::uint8_t* data, std::size_t size);
// The address parser. Layout: the text as typed.
int FuzzAddress(const std::uint8_t* data, std::size_t size);
// The scanner. Layout: [modes: bits 0-2, two threads: bit 7][ROM bytes...].
int FuzzScan(const std::uint8_t* data, std::size_t size);
// Insertion. Layout: see insert_target.cpp.
int FuzzInsert(const std::uint8_t* data, std::size_t size);
// Reading and saving files. Layout: [limit: 2][contents...].
int FuzzFiles(const std::uint8_t* data, std::size_t size);
// Patches. Layout: [source size: 2][source...][patch...].
int FuzzPatch(const std::uint8_t* data, std::size_t size);
// The translation project file. Layout: the file's text.
int FuzzProject(const std::uint8_t* data, std::size_t size);

Seeds DecodeSeeds();
Seeds CompressSeeds();
Seeds ImportSeeds();
Seeds AddressSeeds();
Seeds ScanSeeds();
Seeds InsertSeeds();
Seeds FilesSeeds();
Seeds PatchSeeds();
Seeds ProjectSeeds();

struct TargetInfo {
  const char* name;  // also the folder of its corpus and of its findings
  Target run;
  Seeds (*seeds)();
  std::size_t maxLen;  // the longest input worth trying
};

inline const TargetInfo kTargets[] = {
    {"decode", FuzzDecode, DecodeSeeds, 9 + (1 << 22)},  // header and a whole ROM
    {"compress", FuzzCompress, CompressSeeds, 20000},
    {"import", FuzzImport, ImportSeeds, 1 << 16},
    {"address", FuzzAddress, AddressSeeds, 64},
    {"scan", FuzzScan, ScanSeeds, 1 << 16},
    {"insert", FuzzInsert, InsertSeeds, 1 << 16},
    {"files", FuzzFiles, FilesSeeds, 1 << 16},
    {"patch", FuzzPatch, PatchSeeds, 1 << 16},
    {"project", FuzzProject, ProjectSeeds, 1 << 16},
};

}  // namespace unpacking::fuzz

// Aborts with the failed condition; libFuzzer reports it as a crash.
#define FUZZ_CHECK(cond)                                                                   \
  do {                                                                                     \
    if (!(cond)) unpacking::fuzz::Fail(#cond, __FILE__, __LINE__);                         \
  } while (0)

namespace unpacking::fuzz {
[[noreturn]] void Fail(const char* what, const char* file, int line);
}
