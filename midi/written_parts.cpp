/*
 * Turns what a SysexCheck found written into parts named for a person and sorted by address. It
 * also answers address questions about those parts: which joined address ranges they span, and
 * which part holds a given address. RangesOf and PartAt take the parts as PartsWritten leaves
 * them.
 */
#include "midi/written_parts.h"

#include <algorithm>

#include "bank/memory_areas.h"

namespace orvanel {

std::vector<WrittenPart> PartsWritten(const SysexCheck& check) {
  std::vector<WrittenPart> parts;
  // The special setup is a part only when every byte of it is written; its last field marks it as
  // internal memory.
  if (check.Memory().AllWritten(InternalSpecialSetupArea.first, SpecialSetupSize)) {
    parts.push_back(
        {std::string(InternalSpecialSetupArea.name), "", InternalSpecialSetupArea.first, SpecialSetupSize, true});
  }
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    parts.push_back({patch.place.Text(), patch.name, patch.address, PatchSize, !patch.place.IsTemporary()});
  }
  std::sort(parts.begin(), parts.end(),
            [](const WrittenPart& a, const WrittenPart& b) { return a.address < b.address; });
  return parts;
}

std::vector<AddressRange> RangesOf(std::span<const WrittenPart> parts) {
  std::vector<AddressRange> ranges;
  for (const WrittenPart& part : parts) {
    // A part that starts right after the previous range extends it, so patches at A and A +
    // PatchSize give one range {A, A + 2 × PatchSize − 1}. The merge needs `parts` sorted by
    // address.
    if (!ranges.empty() && ranges.back().last + 1 == part.address) {
      ranges.back().last = part.address + part.size - 1;
    } else {
      ranges.push_back({part.address, part.address + part.size - 1});
    }
  }
  return ranges;
}

const WrittenPart* PartAt(std::span<const WrittenPart> parts, std::uint32_t address) {
  const auto found = std::find_if(parts.begin(), parts.end(), [&](const WrittenPart& part) {
    // The part's span is half-open: its last byte is address + size − 1. The first part that
    // matches is returned.
    return address >= part.address && address < part.address + part.size;
  });
  return found == parts.end() ? nullptr : &*found;
}

}  // namespace orvanel
