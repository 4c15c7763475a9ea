/*
 * Keeps every round of a climb in order. Start, Next and Again each build a round's inputs, Add
 * makes its candidates and appends it, and Back drops the newest.
 */
#include "bank/climb.h"

#include <utility>

namespace orvanel {

void Climb::Add(RoundInputs inputs) {
  // Candidates are made before the push, so a throw leaves rounds_ as it was.
  ClimbRound candidates = MakeRound(inputs, options_);
  rounds_.push_back({std::move(inputs), std::move(candidates)});
}

void Climb::Start(std::vector<PatchImage> picks, const ClimbOptions& options, std::uint64_t seed) {
  // The new climb is built apart and moved in, so a failing MakeRound keeps the old climb.
  Climb started;
  started.options_ = options;
  started.Add({std::move(picks), std::nullopt, seed});
  *this = std::move(started);
}

void Climb::Next(std::span<const std::size_t> picked, std::uint64_t seed) {
  if (!Started()) throw ClimbError("A climb starts from the patches picked first.");
  if (picked.empty() || picked.size() > MaxPicks) throw ClimbError("A climb goes on from 1 to 3 picks.");
  // The current round's first pick becomes the new round's pick before.
  RoundInputs inputs{{}, Inputs().picks.front(), seed};
  for (const std::size_t k : picked) {
    if (k >= RoundSize) throw ClimbError("A round has 16 candidates, I11 to I18 and I21 to I28.");
    inputs.picks.push_back(Candidates()[k].image);
  }
  Add(std::move(inputs));
}

void Climb::Again(std::uint64_t seed) {
  if (!Started()) throw ClimbError("A climb starts from the patches picked first.");
  RoundInputs inputs = Inputs();
  inputs.seed = seed;
  Add(std::move(inputs));
}

bool Climb::Back() {
  if (rounds_.size() <= 1) return false;
  rounds_.pop_back();
  return true;
}

}  // namespace orvanel
