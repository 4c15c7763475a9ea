/*
 * Builds the page's files as DT1 message bytes: a bank drawn from a seed or varied from one patch,
 * with held settings written over it, or raw patches addressed from a slot on.
 */
#include "web/made_banks.h"

#include "bank/dt1_message.h"
#include "bank/patch_randomizer.h"
#include "bank/patch_variation.h"
#include "bank/sysex_format.h"
#include "runtime/random.h"

namespace orvanel {

std::vector<std::uint8_t> RandomBankFile(std::uint64_t seed, const PatchSettings& held) {
  Bank bank{};
  // Seeding comes before any drawing, so the draws start from `seed`.
  RandSeed(seed);
  GenerateBank(bank);
  // Held values go in after the draw so they replace what was drawn.
  ApplySettings(held, bank);
  return Dt1Messages(BankBaseAddress, bank);
}

std::vector<std::uint8_t> VariationsFile(std::span<const std::uint8_t, PatchSize> patch, unsigned amount,
                                         const PatchLocks& locks, std::uint64_t seed, const PatchSettings& held) {
  Bank bank{};
  RandSeed(seed);
  PatchVariation(amount, locks).FromPatch(patch, bank);
  ApplySettings(held, bank);
  return Dt1Messages(BankBaseAddress, bank);
}

std::vector<std::uint8_t> SlotsFile(std::span<const std::uint8_t> patches, std::size_t first) {
  return Dt1Messages(SlotAddress(first), patches);
}

}  // namespace orvanel
