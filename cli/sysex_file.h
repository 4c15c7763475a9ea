// A SysEx file that nobody vouches for, read into the checker, for the
// commands that check it, send it or take patches out of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bank/sysex_check.h"

namespace orvanel {

// What ReadInto read: the size of what `check` was fed, of which it may have
// read less; and of a Standard MIDI File, its SysEx events.
struct FileRead {
  std::uint64_t size = 0;
  std::optional<std::size_t> midi_file_events;
};

// Reads `path` in pieces into `check`, never past what a valid file can
// hold, keeping the bytes in `kept` when it is given. A Standard MIDI File
// is read whole, and its SysEx is fed and kept in its place, as it would be
// sent; one that breaks its format, or is larger than MaxMidiFileSize, is a
// fault. A file that cannot be read is a usage error: "FILE: cannot read: No
// such file or directory". `check` still wants Finish.
FileRead ReadInto(const std::string& path, SysexCheck& check, std::vector<std::uint8_t>* kept = nullptr);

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
