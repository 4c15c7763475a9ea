/*
 * Checks MakeRound, which turns one to three picked patches, an optional patch from the round
 * before and a seed into a round of candidates, each an image with a text origin. A fixed Stride
 * of seeded random images, built so each pick changes known parts against the before image, feeds
 * every input shape listed in MakeUpCases. The tests match each slot's origin against that table's
 * patterns and rebuild the expected bytes with With. Further tests cover locks and held values,
 * the byte rules, repeatability from the seed, and the errors MakeRound throws.
 */
#include "bank/climb_round.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/patch_parts.h"
#include "bank/patch_randomizer.h"
#include "bank/patch_rules.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

// Seeds the shared generator right before RandomPatch, so each call starts from its own seed
// whatever was drawn before it.
PatchImage RandomImage(std::uint64_t seed) {
  PatchImage patch{};
  RandSeed(seed);
  RandomPatch(patch);
  return patch;
}

// On a name no part has, records a non-fatal failure and hands back the first part, so the test
// goes on and can report further mismatches.
const PatchPart& PartCalled(std::string_view words) {
  for (const PatchPart& part : PatchParts()) {
    if (part.words == words) return part;
  }
  ADD_FAILURE() << "no part is called " << words;
  return PatchParts().front();
}

// patch is taken by value and returned changed, so calls nest: With(With(b, x, p), y, q) takes p's
// bytes from x, then q's from y, and where p and q share a byte y's value stands.
PatchImage With(PatchImage patch, const PatchImage& from, const PatchLocks& bytes) {
  for (std::size_t i = 0; i < PatchSize; ++i) {
    if (bytes.test(i)) patch[i] = from[i];
  }
  return patch;
}

bool Drawn(std::size_t i) { return PatchByteRules[i].kind == RuleKind::Drawn; }
// A byte counts as on a scale only if it is also drawn; only such bytes are expected to move in
// the between and further slots.
bool OnAScale(std::size_t i) { return Drawn(i) && PatchByteVaries[i] == Varies::Scale; }

// A climb in its stride: pick 1 changed the TVF B of the pick before, pick
// 2 its reverb and its TVF B another way, pick 3 its LFO A and its EQ.
struct Stride {
  // Fields initialize in declaration order, so before exists when the three picks are built from
  // it.
  PatchImage before = RandomImage(40);
  PatchImage first = With(before, RandomImage(41), PartCalled("TVF B").bytes);
  // TVF B is laid over the reverb change, so wherever the two parts share a byte, seed 45's value
  // stands.
  PatchImage second =
      With(With(before, RandomImage(42), PartCalled("reverb").bytes), RandomImage(45), PartCalled("TVF B").bytes);
  PatchImage third =
      With(With(before, RandomImage(43), PartCalled("LFO A").bytes), RandomImage(44), PartCalled("EQ").bytes);
};

// The README's table of a round's make-up, slot by slot.
struct MakeUpCase {
  std::size_t picks;
  // Whether the inputs carry a patch from the round before.
  bool before;
  std::vector<std::string> origins;  // a pattern for each slot, I11 first
};

std::vector<std::string> Repeated(const std::string& pattern, std::size_t count) {
  return std::vector<std::string>(count, pattern);
}
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// regex_match must cover the whole origin, so this accepts only "1 with a new " followed by a part
// name of letters and spaces.
const std::string New = "1 with a new [a-zA-Z ]+[A-D]?";
const std::string Varied4 = "1 varied at 10%|1 varied at 20%|1 varied at 30%|1 varied at 40%";

std::vector<MakeUpCase> MakeUpCases() {
  std::vector<std::string> varied;
  // Cycles 10, 20, 30, 40%: k = 5 gives 5 % 4 + 1 = 2, so "1 varied at 20%"; fifteen entries fill
  // the one-pick round without a before.
  for (int k = 0; k < 15; ++k) varied.push_back("1 varied at " + std::to_string(10 * (k % 4 + 1)) + "%");
  // Each case lists one pattern per slot, 16 in all (9 + 7, 8 + 8, 7 + 9, 1 + 12 + 3, 1 + 15),
  // which the make-up test asserts equals RoundSize.
  return {
      {3, true,
       Then({"1 as it was", "1 with the reverb of 2", "1 with the EQ and the LFO A of 3",
             "1 with the reverb of 2 and the EQ and the LFO A of 3", "tones of 1 with tone [A-D] of 2",
             "tones of 1 with tone [A-D] of 3", "between 1 and 2", "1, a little more than before", "1 varied at 10%"},
            Repeated(New, 7))},
      {3, false,
       Then({"1 as it was", "tones of 1 with tone [A-D] of 2", "tones of 1 with tone [A-D] of 3", "1 with the .+ of 2",
             "1 with the .+ of 3", "between 1 and 2", "between 1 and 3", "1, a little more than 2", "1 varied at 10%"},
            Repeated(New, 7))},
      {2, true,
       Then({"1 as it was", "1 with the reverb of 2", "tones of 1 with tone [A-D] of 2", "1 with the .+ of 2",
             "between 1 and 2", "1, a little more than before", "1, a little more than 2", "1 varied at 10%"},
            Repeated(New, 8))},
      {2, false,
       Then({"1 as it was", "tones of 1 with tone [A-D] of 2", "1 with the .+ of 2", "1 with the .+ of 2",
             "between 1 and 2", "1, a little more than 2", "1 varied at 10%"},
            Repeated(New, 9))},
      {1, true,
       Then(Then({"1 as it was"}, std::vector<std::string>(varied.begin(), varied.begin() + 12)),
            {"1, a little more than before", "1, more than before", "1, far more than before"})},
      {1, false, Then({"1 as it was"}, varied)},
  };
}

RoundInputs InputsOf(const Stride& stride, std::size_t picks, bool before, std::uint64_t seed) {
  RoundInputs inputs;
  const PatchImage all[] = {stride.first, stride.second, stride.third};
  // picks of 1, 2 or 3 selects the first, first two or all three stride images.
  inputs.picks.assign(all, all + picks);
  // Without before, inputs.before is left unset, as for a first round.
  if (before) inputs.before = stride.before;
  inputs.seed = seed;
  return inputs;
}

TEST(ClimbRound, HoldsItsMakeUpForOneTwoAndThreePicks) {
  const Stride stride;
  for (const MakeUpCase& c : MakeUpCases()) {
    SCOPED_TRACE(std::to_string(c.picks) + (c.before ? " picks after one" : " picks"));
    ASSERT_EQ(c.origins.size(), RoundSize);
    // The patterns must hold whatever the seed, so each case runs with three seeds.
    for (const std::uint64_t seed : {1U, 2U, 3U}) {
      const ClimbRound round = MakeRound(InputsOf(stride, c.picks, c.before, seed), {});
      std::vector<std::string> news;
      for (std::size_t k = 0; k < RoundSize; ++k) {
        // The whole origin must match, so "1 with the reverb of 2" does not pass for slot 3's
        // longer text.
        EXPECT_TRUE(std::regex_match(round[k].origin, std::regex(c.origins[k])))
            << "slot " << k << ": " << round[k].origin << " is not " << c.origins[k];
        if (round[k].origin.starts_with("1 with a new ")) news.push_back(round[k].origin);
      }
      // Each part drawn anew in a round is another.
      std::sort(news.begin(), news.end());
      // After sorting, equal origins sit side by side, so adjacent_find reaches end() only when no
      // part was drawn anew twice.
      EXPECT_EQ(std::adjacent_find(news.begin(), news.end()), news.end());
    }
  }
}

// "tones of 1 with tone B of 2": B
std::string Captured(const std::string& text, const std::string& pattern) {
  std::smatch match;
  // On a mismatch it records a failure and returns an empty string, which the caller then passes
  // on; otherwise it returns the first group.
  if (!std::regex_match(text, match, std::regex(pattern))) {
    ADD_FAILURE() << text << " is not " << pattern;
    return {};
  }
  return match[1];
}

TEST(ClimbRound, EachChildTakesItsBytesFromWhereItSays) {
  const Stride stride;
  const PatchImage& one = stride.first;
  const PatchLocks reverb = PartCalled("reverb").bytes;
  const PatchLocks lfo_a_eq = PartCalled("LFO A").bytes | PartCalled("EQ").bytes;
  for (const std::uint64_t seed : {5U, 6U, 7U, 8U}) {
    SCOPED_TRACE(seed);
    const ClimbRound round = MakeRound(InputsOf(stride, 3, true, seed), {});
    // Slot 0 is the first pick unchanged.
    EXPECT_EQ(round[0].image, one);
    // What 2 and 3 changed since the round before, on top of what 1 did;
    // where 1 changed a part too, 1's.
    EXPECT_EQ(round[1].image, With(one, stride.second, reverb));
    EXPECT_EQ(round[2].image, With(one, stride.third, lfo_a_eq));
    EXPECT_EQ(round[3].image, With(With(one, stride.second, reverb), stride.third, lfo_a_eq));
    // Slots 4 and 5 name the tone they took; the test reads it back from the origin, rebuilds the
    // image from that tone's bytes, and requires it to differ from 1.
    for (const std::size_t slot : {4U, 5U}) {
      const PatchImage& from = slot == 4 ? stride.second : stride.third;
      const std::string tone = Captured(round[slot].origin, "tones of 1 with tone ([A-D]) of [23]");
      EXPECT_EQ(round[slot].image, With(one, from, *LockedBytes(tone))) << round[slot].origin;
      EXPECT_NE(round[slot].image, one);
    }
    for (std::size_t i = 0; i < PatchSize; ++i) {
      // Integer division truncates toward zero, so v = 10 with 2's 15 gives 12, and v = 15 with
      // 2's 10 gives 13, both nearer 1.
      const int v = one[i];
      const int between = v + (stride.second[i] - v) / 2;  // toward 1 where it falls between two values
      // Further goes half again past 1, away from before, clamped to 0 and the rule value: before
      // 20 and v 30 give 35, cut down if the rule value is lower.
      const int further = std::clamp(v + (v - stride.before[i]) / 2, 0, int{PatchByteRules[i].value});
      EXPECT_EQ(round[6].image[i], OnAScale(i) ? between : v) << "between, byte " << i;
      EXPECT_EQ(round[7].image[i], OnAScale(i) ? further : v) << "further, byte " << i;
    }
    // A variation moves drawn bytes alone, within their rules; a part drawn
    // anew, the drawn bytes of that part alone.
    std::size_t moved = 0;
    for (std::size_t slot = 8; slot < RoundSize; ++slot) {
      // Slot 8, the variation, may move any drawn byte; every later slot may move only the drawn
      // bytes of the part its origin names.
      const PatchLocks moves =
          slot == 8 ? PatchLocks().set() : PartCalled(Captured(round[slot].origin, "1 with a new (.+)")).bytes;
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (!moves.test(i) || !Drawn(i)) {
          ASSERT_EQ(round[slot].image[i], one[i]) << round[slot].origin << ", byte " << i;
        } else {
          ASSERT_LE(round[slot].image[i], PatchByteRules[i].value) << round[slot].origin << ", byte " << i;
          moved += round[slot].image[i] != one[i] ? 1 : 0;
        }
      }
    }
    // Summed over all those slots, at least one byte must actually change, so they are not all
    // copies of 1.
    EXPECT_GT(moved, 0U);
  }

  // Without a round before: one part of another pick, and further from it.
  const ClimbRound first = MakeRound(InputsOf(stride, 3, false, 9), {});
  for (const std::size_t slot : {3U, 4U}) {
    const PatchImage& from = slot == 3 ? stride.second : stride.third;
    const std::string part = Captured(first[slot].origin, "1 with the (.+) of [23]");
    EXPECT_EQ(first[slot].image, With(one, from, PartCalled(part).bytes)) << first[slot].origin;
  }
  for (std::size_t i = 0; i < PatchSize; ++i) {
    const int v = one[i];
    const int further = std::clamp(v + (v - stride.second[i]) / 2, 0, int{PatchByteRules[i].value});
    EXPECT_EQ(first[7].image[i], OnAScale(i) ? further : v) << "byte " << i;
  }

  // One pick: further from the one before by half the way, the whole way and
  // twice it.
  const ClimbRound alone = MakeRound(InputsOf(stride, 1, true, 10), {});
  for (std::size_t i = 0; i < PatchSize; ++i) {
    const int v = one[i];
    const int step = v - stride.before[i];
    // Slots 13, 14 and 15 add half, all and twice the step since before: v 30 and before 20 give
    // 35, 40 and 50, each clamped to the rule value.
    for (const auto& [slot, moved] : {std::pair{13, v + step / 2}, {14, v + step}, {15, v + 2 * step}}) {
      EXPECT_EQ(alone[slot].image[i], OnAScale(i) ? std::clamp(moved, 0, int{PatchByteRules[i].value}) : v)
          << alone[slot].origin << ", byte " << i;
    }
  }
}

// Where a child has nothing to take, a part is drawn anew in its place.
TEST(ClimbRound, AChildWithNothingToTakeDrawsAPartAnew) {
  const PatchImage one = RandomImage(50);
  // Picks, before and seed 3: every patch is the same image, so no pick changed anything to take.
  RoundInputs inputs{{one, one, one}, one, 3};
  const ClimbRound round = MakeRound(inputs, {});
  EXPECT_EQ(round[0].origin, "1 as it was");
  for (std::size_t k = 1; k < RoundSize; ++k) {
    // Slot 8, the variation, stays; every other slot but 0 falls back to a new part.
    if (k == 8) {
      EXPECT_EQ(round[k].origin, "1 varied at 10%");
    } else {
      EXPECT_TRUE(round[k].origin.starts_with("1 with a new ")) << k << ": " << round[k].origin;
    }
  }
}

TEST(ClimbRound, LocksAndValuesHeldHoldInEveryCandidate) {
  const Stride stride;
  ClimbOptions options;
  options.amount = 40;
  // Locks named by part, by tone letter and by effect are joined into one byte set.
  options.locks = *LockedBytes("tvf") | *LockedBytes("A") | *LockedBytes("reverb");
  const std::string held[] = {"Solo Switch=OFF", "Chorus Rate=6.0 Hz", "Patch Name=Climbing"};
  options.held = ReadSettings(held);
  for (const MakeUpCase& c : MakeUpCases()) {
    SCOPED_TRACE(std::to_string(c.picks) + (c.before ? " picks after one" : " picks"));
    const ClimbRound round = MakeRound(InputsOf(stride, c.picks, c.before, 11), options);
    for (const ClimbCandidate& candidate : round) {
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (options.locks.test(i)) {
          // Locked bytes keep the first pick's values in every candidate, including those built
          // from other picks.
          ASSERT_EQ(candidate.image[i], stride.first[i]) << candidate.origin << ", byte " << i;
        }
      }
      EXPECT_EQ(candidate.image[28], 0) << candidate.origin;   // Solo Switch
      EXPECT_EQ(candidate.image[84], 59) << candidate.origin;  // Chorus Rate
      // The held name fills the first 16 bytes, padded with spaces.
      EXPECT_EQ(std::string(candidate.image.begin(), candidate.image.begin() + 16), "Climbing        ");
    }
    // The locks leave no part of theirs to draw anew.
    for (const ClimbCandidate& candidate : round) {
      // A new part made wholly of locked bytes could change nothing, so no TVF part, the reverb,
      // or a part ending in A may appear as drawn anew.
      EXPECT_FALSE(std::regex_match(candidate.origin, std::regex("1 with a new (TVF .|reverb|.* A)")))
          << candidate.origin;
    }
  }
}

TEST(ClimbRound, EveryCandidateOfPatchesByTheRulesFollowsThem) {
  for (const MakeUpCase& c : MakeUpCases()) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      RoundInputs inputs;
      // Pick k of seed s comes from seed 100 s + k and the before from 100 s + 50; the amount runs
      // from 0 to 95 in steps of five.
      for (std::size_t k = 0; k < c.picks; ++k) inputs.picks.push_back(RandomImage(100 * seed + k));
      if (c.before) inputs.before = RandomImage(100 * seed + 50);
      inputs.seed = seed;
      ClimbOptions options;
      options.amount = static_cast<unsigned>(seed * 5);
      for (const ClimbCandidate& candidate : MakeRound(inputs, options)) {
        for (std::size_t i = 0; i < PatchSize; ++i) {
          const PatchByteRule rule = PatchByteRules[i];
          // Drawn bytes may take any value up to the rule's; every other byte must equal its
          // rule's value exactly.
          if (rule.kind == RuleKind::Drawn) {
            ASSERT_LE(candidate.image[i], rule.value) << candidate.origin << ", byte " << i;
          } else {
            ASSERT_EQ(candidate.image[i], rule.value) << candidate.origin << ", byte " << i;
          }
        }
      }
    }
  }
}

TEST(ClimbRound, TheSameInputsGiveTheSameRoundAndAnotherSeedAnother) {
  const Stride stride;
  for (const MakeUpCase& c : MakeUpCases()) {
    SCOPED_TRACE(std::to_string(c.picks) + (c.before ? " picks after one" : " picks"));
    const ClimbRound round = MakeRound(InputsOf(stride, c.picks, c.before, 12), {});
    RandSeed(999);  // whatever the generator held before
    // Equal output after reseeding the shared generator shows the round depends on inputs.seed
    // rather than on the generator's state.
    const ClimbRound again = MakeRound(InputsOf(stride, c.picks, c.before, 12), {});
    const ClimbRound other = MakeRound(InputsOf(stride, c.picks, c.before, 13), {});
    std::size_t differ = 0;
    for (std::size_t k = 0; k < RoundSize; ++k) {
      EXPECT_EQ(again[k].image, round[k].image) << k;
      EXPECT_EQ(again[k].origin, round[k].origin) << k;
      differ += other[k].image != round[k].image ? 1 : 0;
    }
    // Seed 13 must change the image in at least half the slots, while slot 0, the first pick as it
    // was, cannot differ.
    EXPECT_GE(differ, RoundSize / 2);
  }
}

TEST(ClimbRound, RefusesWhatItCannotDo) {
  const PatchImage one = RandomImage(60);
  // Returns the message of a runtime_error, or "made" when MakeRound returns, so each expectation
  // compares plain strings.
  const auto refused = [](const RoundInputs& inputs, const ClimbOptions& options) {
    try {
      MakeRound(inputs, options);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("made");
  };
  // Zero picks and four picks are refused with the same message.
  EXPECT_EQ(refused({{}, std::nullopt, 1}, {}), "A climb goes on from 1 to 3 picks.");
  EXPECT_EQ(refused({{one, one, one, one}, std::nullopt, 1}, {}), "A climb goes on from 1 to 3 picks.");
  ClimbOptions too_far;
  too_far.amount = 101;
  EXPECT_EQ(refused({{one}, std::nullopt, 1}, too_far), "The amount is a whole number from 0 to 100.");

  // A value held that a candidate shows otherwise, named by its slot.
  PatchImage card = one;
  card[CommonBlockSize + 14] = 1;  // tone A's WG Wave Source: CARD
  ClimbOptions held;
  const std::string kalimba[] = {"A:WG Waveform=46 Kalimba"};
  held.held = ReadSettings(kalimba);
  // A held waveform that the card wave source contradicts is reported with the setting, the slot
  // I11 and the tone.
  EXPECT_TRUE(
      refused({{card}, std::nullopt, 1}, held).starts_with("A:WG Waveform=46 Kalimba does not hold in I11 tone A"))
      << refused({{card}, std::nullopt, 1}, held);
}

}  // namespace
}  // namespace orvanel
