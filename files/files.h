// Reading files (a ROM into the workspace, any file whole), telling whether
// two names are one file, and what a folder named for output holds. Writing
// is engine/output_batch.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/rom.h"
#include "engine/status.h"

namespace unpacking {

// Only regular files are read: the open does not block, and a device, FIFO
// or socket is Failure::kNotRegularFile. A file is read in one pass; one that states
// no size (as those under /proc) is read until it ends.
//
// Reads the whole file at `path` into the ROM area, in one go, opened for
// reading only. A file larger than the ROM area is refused before anything
// changes. On success rom.size is the file's size. On a failed read it
// already holds the new size and the ROM area may hold part of the file.
Status LoadRom(const std::string& path, Rom& rom);
// What reads the ROM at `path` again before every pass of a session.
std::function<Status(Rom&)> RomFileReader(const std::string& path);

// Reads a whole file of at most `limit` bytes (pictures and the inputs of the
// compressors). A larger file is Failure::kFileTooLarge with the limit first
// and the file's size second (the limit + 1 when the file states no size).
Status ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit);

// True when `a` and `b` name the same file: the same path, a link or hard
// link to it, or, for names of files that do not exist yet, the same name in
// the same folder however that folder is named.
bool SameFile(const std::string& a, const std::string& b);

// What the folder at `path` holds, for a command that writes into it. A
// name that is no folder is Failure::kAccessDenied; a symbolic link to
// nothing is Failure::kDanglingLink.
enum class FolderState { kMissing, kEmpty, kNotEmpty };
Status InspectFolder(const std::string& path, FolderState& state);

// The folder part of a path: "." for a bare name, "/" at the root.
std::string FolderOf(const std::string& path);

}  // namespace unpacking
