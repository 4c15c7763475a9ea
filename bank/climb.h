// A climb as a musician goes through it: a round from the patches they
// start from, then each round from their picks among the candidates of the
// one before, and back the way they came, round by round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bank/climb_round.h"

namespace orvanel {

class Climb {
 public:
  // The first round, from 1 to 3 patches, best first; any climb before is
  // forgotten. On an error (MakeRound's) the climb is as it was.
  void Start(std::vector<PatchImage> picks, const ClimbOptions& options, std::uint64_t seed);
  // The next round, from 1 to 3 candidates of this one (0 to 15), best
  // first, and the first pick this round was made from. A ClimbError for
  // no round yet, a candidate that is not one, or no pick or more than 3; on
  // any error the climb is as it was.
  void Next(std::span<const std::size_t> picked, std::uint64_t seed);
  // Another round from the picks this one was made from.
  void Again(std::uint64_t seed);
  // Back to the round heard before this one, byte for byte; false at the
  // first round, which stays.
  bool Back();

  bool Started() const { return !rounds_.empty(); }
  // 1 for the first round; every Next and Again adds one, Back takes one.
  std::size_t Number() const { return rounds_.size(); }
  // Of the round now; only once started.
  const RoundInputs& Inputs() const { return rounds_.back().inputs; }
  const ClimbRound& Candidates() const { return rounds_.back().candidates; }

 private:
  struct Round {
    RoundInputs inputs;
    ClimbRound candidates;
  };
  void Add(RoundInputs inputs);

  ClimbOptions options_;
  std::vector<Round> rounds_;  // every round heard, the first first
};

}  // namespace orvanel
