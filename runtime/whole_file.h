// A file that appears whole or not at all: written into a temporary file
// beside it, flushed to the disk, then put in place in one step. Nobody ever
// finds a partial file under its name, even when the program is killed
// meanwhile, and the temporary file goes with the program.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "runtime/in_out_error.h"
#include "runtime/output_file.h"

namespace orvanel {

// The temporary file could not be made in a folder that is there and takes
// files: a file system without room for one more, every name taken, a folder
// such as /proc that takes none. The target itself is not at fault.
class TemporaryFileError : public EInOutError {
 public:
  TemporaryFileError(const EInOutError& cause, std::string folder) : EInOutError(cause), folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// The folder takes no new file from this program: it may not write there, or
// the folder's file system is read-only. The target itself is not at fault,
// and may well be writable.
class FolderRefusedError : public EInOutError {
 public:
  FolderRefusedError(const EInOutError& cause, std::string folder) : EInOutError(cause), folder_(std::move(folder)) {}
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

class WholeFile {
 public:
  // Makes ready to write `path`, a file's own name (no link), before its
  // bytes are known, so that writing them cannot fail for a reason that
  // could be known now: the folder is there and this program may make files
  // in it, the name fits its file system, and the temporary file is made.
  // Raises EInOutError, FolderRefusedError or TemporaryFileError; nothing is
  // left behind.
  WholeFile(const std::string& path, CreateMode mode);
  // Removes the temporary file unless Write put it in place.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Writes `bytes`, flushes them to the disk and puts the file in place:
  // CreateMode::New keeps a file that is at `path` by now and raises
  // FileExistsCode; Replace puts it there in one step, with the mode (and,
  // where the program may, the owner) of the file it replaces. Once; raises
  // EInOutError, and then `path` is as it was and the temporary file gone.
  void Write(std::span<const std::uint8_t> bytes);

  struct Native;

 private:
  std::unique_ptr<Native> native_;
};

inline void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, CreateMode mode) {
  WholeFile(path, mode).Write(bytes);
}

}  // namespace orvanel
