/*
 * Tests Climb, which keeps numbered rounds of candidate patch images. Start makes round one from
 * the start images with no image before. Next makes a round from the picked candidates' images,
 * with the previous round's first input image as the one before. Again redraws the current inputs
 * under a new seed as a further round, and Back steps down to the round below.
 */
#include "bank/climb.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank/patch_randomizer.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

// Reseeds the runtime generator before drawing, so each call starts from the state its seed sets,
// whatever was drawn before.
PatchImage RandomImage(std::uint64_t seed) {
  PatchImage patch{};
  RandSeed(seed);
  RandomPatch(patch);
  return patch;
}

std::vector<PatchImage> ImagesOf(const ClimbRound& round) {
  std::vector<PatchImage> images;
  for (const ClimbCandidate& candidate : round) images.push_back(candidate.image);
  return images;
}

ClimbOptions Options() {
  ClimbOptions options;
  options.amount = 20;
  options.locks = *LockedBytes("eq");
  return options;
}

// Three rounds and Again, then Back all the way: each round is its inputs'
// as MakeRound makes them, and Back gives each again byte for byte.
TEST(Climb, GoesOnFromPicksAndBackToTheFirstRound) {
  Climb climb;
  EXPECT_FALSE(climb.Started());
  const std::vector<PatchImage> start = {RandomImage(1), RandomImage(2)};
  climb.Start(start, Options(), 100);
  ASSERT_EQ(climb.Number(), 1U);
  const ClimbRound first = climb.Candidates();
  // Round one's inputs are the start images with no image before; only the images are compared.
  EXPECT_EQ(ImagesOf(first), ImagesOf(MakeRound({start, std::nullopt, 100}, Options())));

  const std::size_t second_picks[] = {4, 0, 9};
  climb.Next(second_picks, 200);
  ASSERT_EQ(climb.Number(), 2U);
  // Picks keep the order given (4, then 0, then 9), and the image before is start[0], round one's
  // first input.
  const RoundInputs second_inputs{{first[4].image, first[0].image, first[9].image}, start[0], 200};
  EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(MakeRound(second_inputs, Options())));
  const ClimbRound second = climb.Candidates();

  const std::size_t third_picks[] = {15};
  climb.Next(third_picks, 300);
  // The image before is now first[4], the first pick made for round two.
  const RoundInputs third_inputs{{second[15].image}, first[4].image, 300};
  EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(MakeRound(third_inputs, Options())));
  EXPECT_EQ(climb.Inputs().before, first[4].image);
  const ClimbRound third = climb.Candidates();

  // Again uses the same inputs as round three under seed 301: the number still rises to 4, but the
  // candidates differ.
  climb.Again(301);
  ASSERT_EQ(climb.Number(), 4U);
  EXPECT_EQ(climb.Inputs().picks, third_inputs.picks);
  EXPECT_EQ(climb.Inputs().before, third_inputs.before);
  EXPECT_NE(ImagesOf(climb.Candidates()), ImagesOf(third));

  // Back from round 4 gives round three, then two, then one, byte for byte.
  for (const ClimbRound* back : {&third, &second, &first}) {
    ASSERT_TRUE(climb.Back());
    EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(*back));
  }
  EXPECT_EQ(climb.Number(), 1U);
  EXPECT_FALSE(climb.Back());
  EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(first));

  // From the first round again, with other picks: the round before is the
  // first one's first pick.
  const std::size_t other_picks[] = {2};
  // The picks now index round one, so the new inputs come from it and not from the rounds visited
  // before going back.
  climb.Next(other_picks, 200);
  EXPECT_EQ(climb.Inputs().before, start[0]);
  EXPECT_EQ(climb.Inputs().picks.front(), first[2].image);
}

TEST(Climb, WhatItRefusesLeavesItAsItWas) {
  Climb climb;
  const std::size_t one[] = {0};
  // Before Start there is no round: Next and Again throw, and Back only returns false.
  EXPECT_THROW(climb.Next(one, 1), ClimbError);
  EXPECT_THROW(climb.Again(1), ClimbError);
  EXPECT_FALSE(climb.Back());

  climb.Start({RandomImage(3)}, Options(), 7);
  const ClimbRound first = climb.Candidates();
  const std::size_t none[] = {0};
  const std::size_t four[] = {0, 1, 2, 3};
  const std::size_t beyond[] = {3, 16};
  // No picks, four picks, or pick 16 outside the round: each throws ClimbError and keeps round
  // one.
  for (const std::span<const std::size_t> picked :
       {std::span<const std::size_t>(none, 0), std::span<const std::size_t>(four),
        std::span<const std::size_t>(beyond)}) {
    EXPECT_THROW(climb.Next(picked, 8), ClimbError);
    EXPECT_EQ(climb.Number(), 1U);
    EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(first));
  }

  // A value held that cannot hold: the climb before stays.
  PatchImage card = RandomImage(4);
  card[CommonBlockSize + 14] = 1;  // tone A's WG Wave Source: CARD
  ClimbOptions held = Options();
  const std::string kalimba[] = {"A:WG Waveform=46 Kalimba"};
  held.held = ReadSettings(kalimba);
  // A failed Start throws SettingError, not ClimbError, and the round one set up above survives
  // it.
  EXPECT_THROW(climb.Start({card}, held, 9), SettingError);
  EXPECT_EQ(ImagesOf(climb.Candidates()), ImagesOf(first));
  EXPECT_EQ(climb.Number(), 1U);
}

}  // namespace
}  // namespace orvanel
