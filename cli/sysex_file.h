// A SysEx file that nobody vouches for, read into the checker, for the
// commands that check it, send it or take patches out of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/sysex_check.h"

namespace orvanel {

// Reads `path` in pieces into `check`, never past what a valid file can
// hold, keeping the bytes in `kept` when it is given; returns the file's
// size. A file that cannot be read is a usage error: "FILE: cannot read: No
// such file or directory". `check` still wants Finish.
std::uint64_t ReadInto(const std::string& path, SysexCheck& check, std::vector<std::uint8_t>* kept = nullptr);

// What the checker warns of, on standard error beside a command's output:
// "FILE: warning: writes 00 00 10 more than once: the later value wins".
void NoteWarnings(const std::string& path, const SysexCheck& check);

// A file read whole and checked.
struct CheckedFile {
  explicit CheckedFile(bool check_rules) : check(check_rules) {}
  std::vector<std::uint8_t> bytes;
  SysexCheck check;
};

// A file that is to go to the instrument: one with any fault is refused with
// the checker's words, and nothing goes out; its warnings are noted.
CheckedFile ReadValidFile(const std::string& path);

}  // namespace orvanel
