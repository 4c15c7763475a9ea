// How orvanel-bank writes the files it makes: whole or not at all, never
// into something that is no file, and a failure in the system's own words.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/command_error.h"
#include "runtime/in_out_error.h"

namespace orvanel {

// A file error while writing `path`, as a fault in the system's words:
// "out.syx: No space left on device"; for a file that is there already, the
// advice to add --force.
CommandError WriteError(const std::string& path, const EInOutError& error);
// "out.syx: exists; add --force to replace it"
CommandError ExistsError(const std::string& path);

// The file that writing `path` replaces: a symbolic link is followed, so that
// the link stays and the file it names is replaced. Anything under the name
// but a regular file (a folder, a FIFO, a device) is a usage error.
std::string WriteTarget(const std::string& path);

// Something stands under `path` (a link is followed).
bool Exists(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it into place: a new file only, unless `force`, and then in one
// step. On any failure whatever stood under the name is as it was.
void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force);

}  // namespace orvanel
