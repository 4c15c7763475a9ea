// The files the page makes, byte for byte those of the command line: a random
// bank, a bank of variations, and patches in consecutive slots.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "bank/bank.h"
#include "bank/patch_locks.h"

namespace orvanel {

// `orvanel-bank generate --seed N`.
std::vector<std::uint8_t> RandomBankFile(std::uint64_t seed);

// `orvanel-bank generate --from FILE:PATCH --amount A --keep LOCKS --seed N`.
std::vector<std::uint8_t> VariationsFile(std::span<const std::uint8_t, PatchSize> patch, unsigned amount,
                                         const PatchLocks& locks, std::uint64_t seed);

// Whole patches, 384 bytes each, to I11, I12, ... in order, as
// `orvanel-bank merge` writes them.
std::vector<std::uint8_t> SlotsFile(std::span<const std::uint8_t> patches);

}  // namespace orvanel
