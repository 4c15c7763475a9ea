// How orvanel-bank writes the files it makes: whole or not at all, never
// into something that is no file, and a failure in the system's own words,
// said of what failed: the target, its folder or the temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "cli/command_error.h"
#include "runtime/in_out_error.h"

namespace orvanel {

class FileLock;
class WholeFile;

// A file error while writing `path`, as a fault in the system's words:
// "out.syx: No space left on device"; for a file that is there already, the
// advice to add --force.
CommandError WriteError(const std::string& path, const EInOutError& error);
// "out.syx: exists; add --force to replace it"
CommandError ExistsError(const std::string& path);

// The file that writing `path` writes: a symbolic link is followed, whether
// the file it names is there or not, so that the link stays and the file it
// names is written. Anything under the name but a regular file (a folder, a
// FIFO, a device) is a usage error, and so is an empty name.
std::string WriteTarget(const std::string& path);

// The lock of `path`, a file's own name (runtime/file_lock.h), as a command
// takes it: a lock left behind, or any failure, is a fault in the tool's
// words.
std::unique_ptr<FileLock> LockToolFile(const std::string& path);

// Something stands under `path` (a link is followed).
bool Exists(const std::string& path);

// A file of the tool's, made ready before what goes into it is known, as
// receive does before it listens: all that can be checked is checked, and the
// temporary file is made, so that a dump is never received to be thrown away.
// It holds the file's lock from then on: a command that reads the file to
// write it anew (name, merge --append) makes its ToolFile first, so that no
// other orvanel-bank writes the file between its reading and its writing.
class ToolFile {
 public:
  // A new file only, unless `force`. Throws CommandError, and nothing is
  // left behind; a lock that another holds is waited for a while.
  ToolFile(const std::string& path, bool force);
  // Removes the temporary file unless Write put it in place.
  ~ToolFile();
  ToolFile(const ToolFile&) = delete;
  ToolFile& operator=(const ToolFile&) = delete;

  // Writes `bytes` to the temporary file, flushes it to the disk and puts it
  // in place: a new file only, unless `force`, and then in one step, with the
  // mode of the file it replaces. On any failure whatever stood under the
  // name is as it was. Once.
  void Write(std::span<const std::uint8_t> bytes);

 private:
  std::string path_;
  std::unique_ptr<FileLock> lock_;  // goes last
  std::unique_ptr<WholeFile> file_;
};

// A ToolFile written at once.
void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force);

}  // namespace orvanel
