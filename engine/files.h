// Reading a ROM into the workspace and writing files safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io_status.h"
#include "engine/state.h"

namespace unpacking {

// Reads the whole file at `path` into the ROM area, in one go, opened for
// reading only. A file larger than the ROM area is refused before anything
// changes. On success RomSize is the file's size. On a failed read RomSize
// already holds the new size and the ROM area may hold part of the file.
IoStatus LoadRom(const std::string& path, UnpackState& state);

// Writes `size` bytes to `path` so that the file is either replaced whole or
// left as it was: the bytes go to a temporary file in the same folder, which
// is renamed over the target only once everything is written and synced.
// A target that exists but is no regular file (a device such as /dev/full)
// is written directly instead, since renaming over it would replace it.
IoStatus SaveFileAtomically(const std::string& path, const void* data, std::size_t size);

// Reads a whole file of at most `limit` bytes (pictures and the inputs of the
// compressors). A larger file is kIoFileTooLarge, which the caller words.
IoStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit);

}  // namespace unpacking
