// What --set holds in every patch of a bank: a parameter at a value, both as
// the instrument's panel shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/bank.h"

namespace orvanel {

struct PatchSetting {
  std::size_t offset;  // in the patch
  std::uint8_t value;
};

// Reads each "NAME=VALUE": NAME a parameter of the table in any case, its
// blanks, hyphens and underscores aside ("A:NAME" for one tone, a tone
// parameter alone for all four), VALUE as the panel shows it ("OFF", "12",
// "CRY DRIVE", "6.0 Hz" or "6.0"). Only a byte that the rules draw, and only
// a value within its range: anything else is a usage error that says why.
std::vector<PatchSetting> ReadSettings(std::span<const std::string> texts);

// Every patch of `bank` with the settings.
void ApplySettings(std::span<const PatchSetting> settings, Bank& bank);

}  // namespace orvanel
