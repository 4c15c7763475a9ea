// The files the page makes, byte for byte those of the command line: a random
// bank, a bank of variations, and patches in consecutive slots.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bank/bank.h"
#include "bank/patch_locks.h"
#include "bank/patch_settings.h"

namespace orvanel {

// `orvanel-bank generate --seed N --set ...`: the values `held`, each byte
// in place of what was drawn for it.
std::vector<std::uint8_t> RandomBankFile(std::uint64_t seed, const PatchSettings& held);

// `orvanel-bank generate --from FILE:PATCH --amount A --keep LOCKS --seed N --set ...`.
// A SettingError where the patch's own bytes would show a held value otherwise.
std::vector<std::uint8_t> VariationsFile(std::span<const std::uint8_t, PatchSize> patch, unsigned amount,
                                         const PatchLocks& locks, std::uint64_t seed, const PatchSettings& held);

// Whole patches, 384 bytes each, to I11, I12, ... in order, or from the slot
// `first` on, as `orvanel-bank merge --at` writes them.
std::vector<std::uint8_t> SlotsFile(std::span<const std::uint8_t> patches, std::size_t first = 0);

}  // namespace orvanel
