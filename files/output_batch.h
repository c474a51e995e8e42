// Writing files so that nothing is lost: a file is replaced whole or left as
// it was, and the files of one command take their places together or not at
// all.
//
// Each file's bytes go first to an unnamed file in the target's folder
// (O_TMPFILE), written and synced out of sight; where the file system has no
// unnamed files, to a short temporary name (".unpk-", the process id and six
// letters) that an interrupt or terminate signal removes. Only once every
// file of the batch is ready do they take their places: a new file is linked
// in, an existing one replaced by a rename, with a link to the old file kept
// until the whole batch stands, so that a failure part way puts back every
// file as it was. A temporary name that a killed process left behind (its
// process gone, the name a minute old) is removed by the next write into
// that folder.
//
// An existing file the user may not write is Failure::kAccessDenied, even
// though its folder would let it be replaced. A target that exists but is no
// regular file (a device such as /dev/full, a pipe as /dev/stdout) is written
// directly instead, last, since renaming over it would replace it; so is the
// file the program's standard output or error goes to (/dev/stdout with the
// output sent to a file), through that descriptor. A symbolic link is
// written through: the file it leads to is replaced, the link stays.
//
// While the files take their places, interrupt, terminate and hang-up
// signals are held back, so that one never leaves some files new and some
// old; a reader of a pipe that has gone makes the write fail and the batch
// is put back. What SIGKILL can still leave is said in README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/status.h"

namespace unpacking {

class OutputBatch {
 public:
  OutputBatch();
  ~OutputBatch();  // what has not taken its place is discarded
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // Makes the folder `path` for files of the batch; it is removed again
  // unless the batch commits. An existing folder is used as it is.
  Status MakeFolder(const std::string& path);
  // Writes `size` bytes meant for `path`, whole and synced, out of sight.
  Status Add(const std::string& path, const void* data, std::size_t size);
  // Puts every file in its place, or none: on a failure those already in
  // place are undone and the failure is returned.
  Status Commit();
  // True when a file of the batch is the program's standard output (asked
  // before Commit).
  bool WritesStandardOutput() const;
  // Called with the count of files in place after each takes its place.
  void SetPlacedHook(std::function<void(std::size_t)> hook) { placedHook_ = std::move(hook); }

 private:
  struct Entry;
  Status NameUnnamed(Entry& entry);
  struct Folder;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Folder>> madeFolders_;
  std::vector<std::string> sweptFolders_;
  std::size_t heldDescriptors_ = 0;  // entries holding an unnamed file open
  std::function<void(std::size_t)> placedHook_;
  bool committed_ = false;
};

// One file, as a batch of one.
Status SaveFileAtomically(const std::string& path, const void* data, std::size_t size);

}  // namespace unpacking
