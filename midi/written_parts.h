// The parts of the instrument's memory that a file writes whole and that a
// read-back judges one by one: each patch, and the internal special setup.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/addresses.h"
#include "bank/sysex_check.h"

namespace orvanel {

struct WrittenPart {
  std::string where;  // "I23", "temporary", "the internal special setup"
  std::string name;   // a patch's
  std::uint32_t address;
  std::uint32_t size;
  bool internal;  // kept through power-off, and taken only with memory protect off

  bool IsPatch() const { return size == PatchSize; }
};

// Each whole patch that `check`'s file writes, and the internal special setup
// when it writes it whole, by address.
std::vector<WrittenPart> PartsWritten(const SysexCheck& check);

// One request a run of neighbouring parts: a whole bank is asked for at once.
std::vector<AddressRange> RangesOf(std::span<const WrittenPart> parts);

// The part that holds `address`, if any.
const WrittenPart* PartAt(std::span<const WrittenPart> parts, std::uint32_t address);

}  // namespace orvanel
