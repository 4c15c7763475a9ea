// A backup before a send: the instrument's answer for all that the send will
// replace. It is kept only when it is sound: valid as check finds a file, for
// the unit asked, with all that was asked for and nothing else; and a kept
// one goes back only when it is still so. It is a backup only once the send
// may have changed something: a send that sent nothing, or that read back
// what the instrument held before, leaves the latest backup the latest. The
// command line and the page hold their backups to these same checks.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/address_space.h"
#include "bank/addresses.h"
#include "midi/send_job.h"

namespace orvanel {

// What keeps `bytes` from being a backup of `wanted` for the unit `device`,
// one line each: the faults check finds ("message 4, offset 1062: checksum
// ..."), messages for another unit, what it writes besides `wanted`, what of
// `wanted` it does not hold. None: it is one.
std::vector<std::string> BackupFaults(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                      std::uint8_t device);

// What keeps `bytes`, a backup that was kept, from going back: BackupFaults
// of the internal patches and the internal special setup it writes whole,
// for the first unit it names.
std::vector<std::string> KeptBackupFaults(std::span<const std::uint8_t> bytes);

// The first of `faults`, and how many more: "holds messages for unit 18
// (and 2 more)"; "" for none.
std::string FaultsInBrief(std::span<const std::string> faults);

// Why the instrument's answer, `bytes`, cannot be kept as the backup of
// `wanted` from unit `device`: "the JD-800's answer is no sound backup:
// holds nothing for 05 06 00 - 05 08 7F"; none where it can.
std::optional<std::string> AnswerProblem(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                         std::uint8_t device);

// Whether `job` may have changed what the instrument held, `before`, in the
// internal parts it writes: it handed something over, and did not read each
// of them back as it was before.
bool MayHaveChanged(const SendJob& job, const AddressSpace& before);

// What a backup, `bytes`, puts back, by the names of its patches, first and
// last: "64 patches, I11 Tinie Piano to I88 Soft Pad 2, and the internal
// special setup", "1 patch, I23 Brass Stab"; "nothing" where it writes no
// internal part whole.
std::string HoldsText(std::span<const std::uint8_t> bytes);

// "2026-12-13_10-15-42": when a backup was taken, in the local time people
// read, as the command line names its backups and the page the memory it
// saves.
std::string BackupStamp(const std::tm& local);

}  // namespace orvanel
