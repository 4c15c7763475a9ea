// What check says of a file the checker read, line by line and without the
// file's name before each line: the command prints them after the name, the
// page shows them as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/sysex_check.h"

namespace orvanel {

// What the file is and what it writes, area by area in the instrument's
// words, then its warnings. `size` is the file's, of which the checker may
// have read less. With `patches`, each patch written is listed under its
// area on a line of its own that starts with a blank, with what it sounds
// like: "  I11  Glass Pad          Kalimba + Syn Saw 2, plucked".
std::vector<std::string> CheckedLines(const SysexCheck& check, std::uint64_t size, bool patches);

// What a musician needs first, in one line: what the file writes and
// whether it may go to the JD-800. "64 patches, I11-I88, for unit 17: ready
// to send", "the temporary patch, for unit 17: ready to send", "2 faults: not
// safe to send".
std::string ReadinessLine(const SysexCheck& check);
// The line of a file with `faults`: "2 faults: not safe to send".
std::string NotSafeLine(std::uint64_t faults);

// Each fault as check names it (message, offset, the fault), the first ones,
// and how many more there are.
std::vector<std::string> FaultLines(const SysexCheck& check);

}  // namespace orvanel
