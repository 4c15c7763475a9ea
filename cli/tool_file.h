// How orvanel-bank writes the files it makes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/command_error.h"
#include "runtime/in_out_error.h"

namespace orvanel {

// A file error while writing `path`, as a fault in the window's words, or,
// for a file that is there already, the advice to add --force.
CommandError WriteError(const std::string& path, const EInOutError& error);

// Writes `bytes` to `path` in one call: a new file only, unless `force`.
void WriteToolFile(const std::string& path, std::span<const std::uint8_t> bytes, bool force);

}  // namespace orvanel
