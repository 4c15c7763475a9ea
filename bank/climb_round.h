// A round of a climb: 16 candidates made from the 1 to 3 patches a musician
// picked in the round before, best first, and the first pick of the round
// before that, where there is one. Children are made in the instrument's
// terms: whole tones and whole parts taken from another pick, values on a
// scale blended between two picks or moved further from one, variations as
// `generate --from` makes them, and parts drawn anew. The README lays out
// the make-up of a round slot by slot.
//
// A round is its inputs' alone: the same picks, pick before, seed, amount,
// locks and values held give the same 16 patches with every compiler and on
// every platform, the browser included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bank/patch_image.h"
#include "bank/patch_locks.h"
#include "bank/patch_settings.h"

namespace orvanel {

inline constexpr std::size_t RoundSize = 16;
inline constexpr std::size_t MaxPicks = 3;
// The amount of a climb where none is given, as the page's field has it.
inline constexpr unsigned DefaultClimbAmount = 10;

// What holds for a whole climb.
struct ClimbOptions {
  unsigned amount = DefaultClimbAmount;  // 0..100, as generate --from takes it
  PatchLocks locks;                      // bytes every candidate takes from pick 1
  PatchSettings held;                    // values every candidate holds
};

// What a round is made from.
struct RoundInputs {
  std::vector<PatchImage> picks;     // 1 to MaxPicks, best first
  std::optional<PatchImage> before;  // the first pick of the round before
  std::uint64_t seed = 0;
};

struct ClimbCandidate {
  PatchImage image;
  // Where it came from, in the picks' ranks: "1 as it was", "tones of 1
  // with tone B of 2", "between 1 and 2", "1, more than before".
  std::string origin;
};

using ClimbRound = std::array<ClimbCandidate, RoundSize>;

// A climb asked for what it cannot do, in the user's words.
class ClimbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The round; candidate k goes to slot k (I11 to I18, then I21 to I28). A
// ClimbError for no pick or more than 3, or an amount above 100; a
// SettingError where a value held cannot hold in a candidate, naming its
// slot.
ClimbRound MakeRound(const RoundInputs& inputs, const ClimbOptions& options);

}  // namespace orvanel
