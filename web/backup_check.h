// What the page holds a backup to before it keeps it and before it sends it
// back: a valid JD-800 file of one unit, that writes only what a backup
// holds. The check is the command line's SysexCheck; the words say what is
// wrong, for the page to put before "nothing sent".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "bank/addresses.h"

namespace orvanel {

// Why the instrument's answer, `bytes`, cannot be kept as the backup of
// `wanted` from unit `device`: "it writes 04 00 00 - 04 0A 7F, which was not
// asked"; nothing when it holds all of `wanted`, from that unit, and no more.
std::optional<std::string> AnswerProblem(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                         std::uint8_t device);

// Why `bytes`, a backup kept in the browser, cannot go back: "1 fault:
// message 1, offset 0: ..."; nothing when it is a valid file of one unit
// that writes only internal patches and the internal special setup.
std::optional<std::string> BackupProblem(std::span<const std::uint8_t> bytes);

}  // namespace orvanel
