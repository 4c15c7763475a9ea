#include "bank/patch_variation.h"

#include <algorithm>

#include "bank/parameter_table.h"
#include "runtime/random.h"

namespace orvanel {

PatchVariation::PatchVariation(unsigned amount, const PatchLocks& locks) {
  constexpr std::uint16_t None = 0xFFFF;
  // The windows of each maximum, apart for the bytes on a scale and those
  // that choose a kind.
  std::array<std::array<std::uint16_t, 128>, 2> windows_of_max;
  for (auto& of_max : windows_of_max) of_max.fill(None);
  for (std::size_t i = 0; i < PatchSize; ++i) {
    const auto [kind, max] = PatchByteRules[i];
    if (kind != RuleKind::Drawn || locks.test(i)) continue;
    const bool chooses = PatchByteVaries[i] == Varies::Kind;
    std::uint16_t& first = windows_of_max[chooses ? 1 : 0][max];
    if (first == None) {
      first = static_cast<std::uint16_t>(windows_.size());
      // A kind may become any other, far less often at a low amount.
      const unsigned chance = chooses ? amount * amount : amount * (Chances / MaxAmount);
      const int radius = chooses ? max : static_cast<int>((max * amount + MaxAmount - 1) / MaxAmount);
      for (int old = 0; old <= max; ++old) {
        const int low = std::max(old - radius, 0);
        const auto others = static_cast<unsigned>(std::min<int>(max, old + radius) - low);
        const bool whole = chance * (others + 1) >= Chances * others;
        windows_.push_back({static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(whole),
                            static_cast<std::uint16_t>(chance), whole ? others + 1 : Chances * others});
      }
      // Above the maximum: every value of the window is another, and s stays
      // unless the byte moves.
      for (int old = max + 1; old < 128; ++old) {
        const int low = std::max(max - radius, 0);
        windows_.push_back({static_cast<std::uint8_t>(low), 0, static_cast<std::uint16_t>(chance),
                            Chances * static_cast<unsigned>(max - low + 1)});
      }
    }
    steps_[step_count_++] = {static_cast<std::uint16_t>(i), first};
  }
}

void PatchVariation::Vary(const PatchImage& parent, Patch child) const {
  WithDraws([&](auto random) {
    PatchImage patch = parent;
    for (std::size_t i = 0; i < step_count_; ++i) {
      const Step step = steps_[i];
      const unsigned old = patch[step.offset];
      const Window window = windows_[step.windows + old];
      const std::uint32_t x = random(window.count);
      if (window.whole != 0) {
        patch[step.offset] = static_cast<std::uint8_t>(window.low + x);
        continue;
      }
      // One draw makes two: the value to move to, and whether to move at
      // all; chosen without a branch, which at middle amounts would go
      // either way at random.
      const unsigned value = window.low + x / Chances;
      const unsigned moved = value + (value >= old ? 1 : 0);
      const unsigned keep = 0U - static_cast<unsigned>(x % Chances >= window.chance);
      patch[step.offset] = static_cast<std::uint8_t>((old & keep) | (moved & ~keep));
    }
    std::copy(patch.begin(), patch.end(), child.begin());
    return random;
  });
}

void PatchVariation::FromPatch(std::span<const std::uint8_t, PatchSize> parent, Bank& bank) const {
  PatchImage image;
  std::copy(parent.begin(), parent.end(), image.begin());
  FromPatches({&image, 1}, bank);
}

void PatchVariation::FromPatches(std::span<const PatchImage> parents, Bank& bank) const {
  const std::size_t count = std::min(parents.size(), PatchCount);
  for (std::size_t k = 1; k <= count; ++k)
    std::copy(parents[k - 1].begin(), parents[k - 1].end(), PatchOf(bank, k).begin());
  for (std::size_t k = count + 1; k <= PatchCount; ++k) Vary(parents[(k - count - 1) % count], PatchOf(bank, k));
}

void PatchVariation::FromBank(const Bank& source, Bank& bank) const {
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    PatchImage image;
    std::copy_n(source.begin() + static_cast<std::ptrdiff_t>((k - 1) * PatchSize), PatchSize, image.begin());
    Vary(image, PatchOf(bank, k));
  }
}

}  // namespace orvanel
