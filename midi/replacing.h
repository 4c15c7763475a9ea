// What a file sent to the JD-800 replaces: each internal patch, and the
// internal special setup, that it writes; and, once the instrument has been
// asked, the names its patches have there now.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/sysex_check.h"
#include "midi/received_dump.h"
#include "midi/written_parts.h"

namespace orvanel {

// The internal parts that `check`'s file writes: what a send overwrites, and
// what it backs up first.
std::vector<WrittenPart> Overwritten(const SysexCheck& check);

// "64 internal patches, I11 - I88 and the internal special setup"
std::string OverwrittenText(std::span<const WrittenPart> parts);

struct Replaced {
  std::string where;    // "I23", "the internal special setup"
  bool patch;           // a patch, with names; or the special setup
  std::string held;     // the patch's name on the instrument now
  std::string becomes;  // the name the file gives it
  std::uint32_t address = 0;
};

// Each of `parts`, with the name it has in `held`, the instrument's answer;
// with none, each with the name it is given alone.
std::vector<Replaced> Replacing(std::span<const WrittenPart> parts, const ReceivedDump* held);

// `replaced`, each run of neighbouring patches that have one name on the
// instrument and one in the file as one, "I11 - I88": a bank of one name over
// a bank of one name is one line, not 64.
std::vector<Replaced> InRuns(std::span<const Replaced> replaced);

}  // namespace orvanel
