// Reading a ROM into the workspace and writing files safely.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Writes `size` bytes to `path` so that the file is either replaced whole or
// left as it was: the bytes go to an unnamed file in the same folder
// (O_TMPFILE), linked into place only once everything is written and
// synced; where the file system has no unnamed files, to a short temporary
// name (".unpk-" and six letters) that an interrupt or terminate signal
// removes. An existing file the user may not write is Failure::kAccessDenied, even
// though its folder would let it be replaced. A target that exists but is no
// regular file (a device such as /dev/full) is written directly instead,
// since renaming over it would replace it.
Status SaveFileAtomically(const std::string& path, const void* data, std::size_t size);

// Reads a whole file of at most `limit` bytes (pictures and the inputs of the
// compressors). A larger file is Failure::kFileTooLarge with the limit.
Status ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit);

// True when `a` and `b` name the same file: the same path, or a link or
// hard link to it.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace unpacking
