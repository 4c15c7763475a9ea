// What a variation's amount does, measured: how many of a patch's values, as
// the panel shows them, a variation at that amount changes. The page says it
// beside Amount, for 0 to 100 alike.
#pragma once

#include <array>
#include <cstdint>

#include "bank/patch_variation.h"

namespace orvanel {

// The values of a patch as `show` lists them: the common ones, and each tone
// parameter in each of the four tones.
inline constexpr unsigned PatchValueCount = 362;

// Of a sample of variations, the values each changes: most (the middle 80 %)
// change `fewest` to `most`, and half of them `typical` or fewer.
struct AmountEffect {
  std::uint16_t fewest;
  std::uint16_t typical;
  std::uint16_t most;
  friend bool operator==(const AmountEffect&, const AmountEffect&) = default;
};

// Measured anew at `amount` (0..100): the 63 variations of each of the
// first 16 patches of the bank of seed 1, each made with its slot's number as
// the seed, as Variations makes them. It reseeds the process generator.
AmountEffect MeasureAmountEffect(unsigned amount);

// As MeasureAmountEffect gives it, for 0 to 100: measured once, kept here.
const std::array<AmountEffect, MaxAmount + 1>& AmountEffects();

}  // namespace orvanel
