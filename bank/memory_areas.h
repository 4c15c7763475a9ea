// Where the JD-800 keeps what a SysEx file can write: its memory areas by
// address, in the instrument's words. A DT1 message anywhere else writes
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bank/bank.h"
#include "bank/sysex_format.h"

namespace orvanel {

// The special setup: its EQ and common settings, then 61 keys of a name,
// five key settings and a tone each.
inline constexpr std::uint32_t SpecialSetupSize = 7 + 3 + 61 * (10 + 6 + ToneBlockSize);
static_assert(SpecialSetupSize == 5378);

struct MemoryArea {
  std::uint32_t first;     // its first address
  std::uint32_t size;      // in bytes
  std::string_view name;   // "the temporary patch"
  // Kept through power-off and written only with memory protect off; a file
  // must write an internal patch or the internal special setup whole, or it
  // would leave it half old and half new.
  bool internal;

  constexpr std::uint32_t End() const { return first + size; }  // one past
  constexpr bool Holds(std::uint32_t address) const { return address >= first && address < End(); }
};

inline constexpr std::uint32_t InternalSpecialSetupAddress = 4 * 16384;

// In address order. The system and part areas' extent is left open: every
// address of their block is taken as theirs.
inline constexpr std::array<MemoryArea, 6> MemoryAreas = {{
    {TemporaryPatchAddress, PatchSize, "the temporary patch", false},
    {1 * 16384, SpecialSetupSize, "the temporary special setup", false},
    {2 * 16384, 16384, "the system area", false},
    {3 * 16384, 16384, "the part area", false},
    {InternalSpecialSetupAddress, SpecialSetupSize, "the internal special setup", true},
    {BankBaseAddress, BankSize, "the internal patches", true},
}};

inline constexpr const MemoryArea& TemporaryPatchArea = MemoryAreas[0];
inline constexpr const MemoryArea& InternalSpecialSetupArea = MemoryAreas[4];
inline constexpr const MemoryArea& InternalPatchesArea = MemoryAreas[5];

// The area that holds `address`, or nullptr where the JD-800 has no memory.
constexpr const MemoryArea* AreaAt(std::uint32_t address) {
  for (const MemoryArea& area : MemoryAreas) {
    if (area.Holds(address)) return &area;
  }
  return nullptr;
}

}  // namespace orvanel
