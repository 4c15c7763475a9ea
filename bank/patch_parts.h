// The parts of a patch that a climb takes from one pick into another, or
// draws anew: each group of the parameter table in each tone ("TVF B"), and
// the common groups, the effects one effect at a time with what chains them
// apart. Every part holds at least one byte that the rules draw.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "bank/patch_locks.h"

namespace orvanel {

struct PatchPart {
  std::string_view group;  // the parameter table's group, or the effect's lock: "tvf", "reverb"
  std::string words;       // as a musician says it: "TVF B", "reverb"
  PatchLocks bytes;        // its bytes, fixed ones included
};

// The common parts first, then tone A's groups in the table's order, then
// tone B's, C's and D's.
std::span<const PatchPart> PatchParts();

}  // namespace orvanel
