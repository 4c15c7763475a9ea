// What `--keep` holds still in a variation: the groups of the parameter table
// (in every tone block, for a tone parameter), each effect of the effects
// group, the waveforms of the WG group, and whole tone blocks A to D.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.h"

namespace orvanel {

// One bit a patch byte: set for a byte that keeps the source's value.
using PatchLocks = std::bitset<PatchSize>;

// The names a lock goes by: the groups in the table's order, each effect after
// "effects" and "waveform" after "wg", then A, B, C, D.
std::vector<std::string_view> LockNames();

// A lock, or a group of the parameter table, by the name of its section on
// the panel, as the page shows it: "midi-tx" is "MIDI Tx", "pitch-env"
// "Pitch Env", "wg" "WG"; a tone's letter as it is. A name that is no lock
// stays as it is.
std::string_view SectionName(std::string_view lock);

// The bytes the lock `name`, in any case, holds; nothing for a name that is
// no lock.
std::optional<PatchLocks> LockedBytes(std::string_view name);

}  // namespace orvanel
