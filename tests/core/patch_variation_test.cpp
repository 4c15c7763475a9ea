#include "bank/patch_variation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bank/amount_effect.h"
#include "bank/parameter_table.h"
#include "bank/patch_randomizer.h"
#include "bank/shown_value.h"
#include "runtime/random.h"
#include "support/fake_random.h"

namespace orvanel {
namespace {

using testing::RecordingRandom;

PatchImage RandomImage(std::uint64_t seed) {
  PatchImage patch{};
  RandSeed(seed);
  RandomPatch(patch);
  return patch;
}

Bank SeededBank(std::uint64_t seed) {
  Bank bank{};
  RandSeed(seed);
  GenerateBank(bank);
  return bank;
}

PatchImage PatchImageOf(const Bank& bank, std::size_t k) {
  PatchImage patch;
  std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>((k - 1) * PatchSize), PatchSize, patch.begin());
  return patch;
}

bool Drawn(std::size_t offset) { return PatchByteRules[offset].kind == RuleKind::Drawn; }
bool ChoosesAKind(std::size_t offset) { return PatchByteVaries[offset] == Varies::Kind; }

// Not from Orvanel: a byte pattern that breaks the name, the fixed bytes and
// many maxima.
PatchImage ForeignPatch() {
  PatchImage patch;
  for (std::size_t i = 0; i < PatchSize; ++i) patch[i] = static_cast<std::uint8_t>((i * 37 + 11) % 128);
  return patch;
}

PatchLocks Lock(std::initializer_list<std::string_view> names) {
  PatchLocks locks;
  for (const std::string_view name : names) locks |= LockedBytes(name).value();
  return locks;
}

// A bass a user made: Orvanel's patch at first, then its own name, every
// tone an octave down (WG Pitch Coarse, a fixed byte), its own key range,
// and tone A on a card waveform above the internal ones' maximum.
PatchImage UsersBass() {
  PatchImage patch = RandomImage(12);
  const std::string name = "Fat Bass 1991   ";
  std::copy(name.begin(), name.end(), patch.begin());
  patch[17] = 24;  // Key Range Low A: C1
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) patch[CommonBlockSize + tone * ToneBlockSize + 17] = 36;
  patch[CommonBlockSize + 14] = 1;    // WG Wave Source: CARD
  patch[CommonBlockSize + 16] = 120;  // WG Waveform LSB: drawn 0..107
  return patch;
}
constexpr std::size_t CardWaveform = CommonBlockSize + 16;

TEST(PatchVariation, KeepsTheNameAndEveryFixedByteOfTheSourceAndI11IsIt) {
  const PatchImage bass = UsersBass();
  for (const unsigned amount : {0U, 5U, 100U}) {
    SCOPED_TRACE(amount);
    Bank bank{};
    RandSeed(3);
    PatchVariation(amount, {}).FromPatch(bass, bank);
    EXPECT_EQ(PatchImageOf(bank, 1), bass);
    std::size_t card_kept = 0;
    for (std::size_t k = 2; k <= PatchCount; ++k) {
      const PatchImage child = PatchImageOf(bank, k);
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (!Drawn(i)) {
          ASSERT_EQ(child[i], bass[i]) << "patch " << k << " byte " << i;
        } else if (i == CardWaveform) {
          // Above its maximum it stays, or moves within it.
          ASSERT_TRUE(child[i] == bass[i] || child[i] <= PatchByteRules[i].value) << int(child[i]);
          card_kept += child[i] == bass[i] ? 1 : 0;
        } else {
          ASSERT_LE(child[i], PatchByteRules[i].value) << "patch " << k << " byte " << i;
        }
      }
    }
    if (amount == 0) {
      EXPECT_EQ(card_kept, PatchCount - 1);
    } else if (amount == 5) {
      EXPECT_GT(card_kept, PatchCount / 2);
    } else {
      EXPECT_EQ(card_kept, 0U);
    }
  }
}

// A few keepers: themselves, then a variation of each in turn to the end.
TEST(PatchVariation, FromSomePatchesTheyComeFirstThenEachVariedInTurn) {
  const std::vector<PatchImage> keepers = {RandomImage(21), RandomImage(22), ForeignPatch()};
  Bank copies{};
  PatchVariation(0, {}).FromPatches(keepers, copies);
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    const std::size_t parent = k <= 3 ? k - 1 : (k - 4) % 3;
    EXPECT_EQ(PatchImageOf(copies, k), keepers[parent]) << "patch " << k;
  }

  // Varied, each in its turn: the parents are I11..I13 byte for byte, and a
  // variation at a low amount stays nearer its own parent than the others.
  Bank varied{};
  RandSeed(4);
  PatchVariation(5, {}).FromPatches(keepers, varied);
  const auto differing = [](const PatchImage& a, const PatchImage& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < PatchSize; ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
  };
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    const PatchImage child = PatchImageOf(varied, k);
    if (k <= 3) {
      EXPECT_EQ(child, keepers[k - 1]);
      continue;
    }
    const std::size_t own = (k - 4) % 3;
    for (std::size_t other = 0; other < keepers.size(); ++other) {
      if (other != own) {
        EXPECT_LT(differing(child, keepers[own]), differing(child, keepers[other])) << "patch " << k;
      }
    }
  }

  // One parent is FromPatch, draw for draw; 64 are copied and draw nothing.
  Bank one{};
  RandSeed(6);
  PatchVariation(30, {}).FromPatches(std::span(keepers).first(1), one);
  Bank from_patch{};
  RandSeed(6);
  PatchVariation(30, {}).FromPatch(keepers[0], from_patch);
  EXPECT_EQ(one, from_patch);
  const Bank source = SeededBank(9);
  std::vector<PatchImage> all;
  for (std::size_t k = 1; k <= PatchCount; ++k) all.push_back(PatchImageOf(source, k));
  RecordingRandom random(RecordingRandom::Answer::Zero);
  Bank full{};
  PatchVariation(50, {}).FromPatches(all, full);
  EXPECT_EQ(full, source);
  EXPECT_TRUE(random.counts.empty());
}

TEST(PatchVariation, AmountZeroCopies) {
  const PatchVariation copy(0, {});
  for (const std::uint64_t seed : {1U, 2U, 3U}) {
    const Bank source = SeededBank(seed);
    Bank from_bank{};
    copy.FromBank(source, from_bank);
    EXPECT_EQ(from_bank, source);

    Bank from_patch{};
    copy.FromPatch(PatchImageOf(source, 5), from_patch);
    for (std::size_t k = 1; k <= PatchCount; ++k) EXPECT_EQ(PatchImageOf(from_patch, k), PatchImageOf(source, 5));
  }
  // A patch from elsewhere too, byte for byte.
  Bank foreign{};
  copy.FromPatch(ForeignPatch(), foreign);
  for (std::size_t k = 1; k <= PatchCount; ++k) EXPECT_EQ(PatchImageOf(foreign, k), ForeignPatch());
}

// Every drawn byte fresh and uniform: from a bank that generate made, exactly
// the bank that generate draws from the same seed.
TEST(PatchVariation, AmountHundredDrawsAsGenerateDoes) {
  const Bank source = SeededBank(8);
  Bank varied{};
  RandSeed(77);
  PatchVariation(100, {}).FromBank(source, varied);
  EXPECT_EQ(varied, SeededBank(77));
}

TEST(PatchVariation, AmountHundredDrawsEveryDrawnByteWithinItsRuleOverManySeeds) {
  std::array<unsigned, PatchSize> highest{};
  const PatchVariation fresh(100, {});
  const PatchImage parent = ForeignPatch();
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    Bank bank{};
    RandSeed(seed);
    fresh.FromPatch(parent, bank);
    for (std::size_t k = 2; k <= PatchCount; ++k) {
      const PatchImage child = PatchImageOf(bank, k);
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (Drawn(i)) {
          ASSERT_LE(child[i], PatchByteRules[i].value) << "byte " << i;
          highest[i] = std::max<unsigned>(highest[i], child[i]);
        } else {
          ASSERT_EQ(child[i], parent[i]) << "byte " << i;
        }
      }
    }
  }
  for (std::size_t i = 0; i < PatchSize; ++i) {
    if (Drawn(i)) {
      EXPECT_EQ(highest[i], PatchByteRules[i].value) << "byte " << i << " never reached its maximum";
    }
  }
}

TEST(PatchVariation, AMiddleAmountChangesThatShareOfTheBytesOnAScaleBySmallMoves) {
  constexpr unsigned Amount = 20;
  const PatchVariation variation(Amount, {});
  std::size_t bytes = 0;
  std::size_t changed = 0;
  double moved = 0;
  double expected_moved = 0;
  for (std::uint64_t seed = 0; seed < 10; ++seed) {
    const PatchImage parent = RandomImage(1000 + seed);
    Bank bank{};
    RandSeed(seed);
    variation.FromPatch(parent, bank);
    for (std::size_t k = 2; k <= PatchCount; ++k) {
      const PatchImage child = PatchImageOf(bank, k);
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (!Drawn(i) || ChoosesAKind(i)) continue;
        ++bytes;
        if (child[i] == parent[i]) continue;
        ++changed;
        const int max = PatchByteRules[i].value;
        const int radius = (max * static_cast<int>(Amount) + 99) / 100;
        const int move = std::abs(child[i] - parent[i]);
        ASSERT_LE(move, radius) << "byte " << i << " from " << int(parent[i]) << " to " << int(child[i]);
        moved += move;
        // The mean distance to the other values of the window.
        const int low = std::max(0, parent[i] - radius);
        const int high = std::min(max, parent[i] + radius);
        double distances = 0;
        for (int value = low; value <= high; ++value) distances += std::abs(value - parent[i]);
        expected_moved += distances / (high - low);
      }
    }
  }
  // Binomial: five standard deviations, about 0.8 percentage points here.
  const double share = double(changed) / double(bytes);
  const double deviation = std::sqrt(0.2 * 0.8 / double(bytes));
  EXPECT_NEAR(share, 0.2, 5 * deviation) << changed << " of " << bytes;
  // The distances: their spread is below that of 1..20, so 3 % is over five
  // standard deviations.
  EXPECT_NEAR(moved / expected_moved, 1.0, 0.03);
}

// The waveform, the effects' types, the switches: at amount a, a/100 of a/100
// of them change, each to any other value.
TEST(PatchVariation, BytesThatChooseAKindChangeByTheSquareOfTheAmountToAnyValue) {
  constexpr unsigned Amount = 20;
  const PatchVariation variation(Amount, {});
  std::size_t bytes = 0;
  std::size_t changed = 0;
  int farthest_waveform = 0;
  for (std::uint64_t seed = 0; seed < 10; ++seed) {
    const PatchImage parent = RandomImage(2000 + seed);
    Bank bank{};
    RandSeed(seed);
    variation.FromPatch(parent, bank);
    for (std::size_t k = 2; k <= PatchCount; ++k) {
      const PatchImage child = PatchImageOf(bank, k);
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (!Drawn(i) || !ChoosesAKind(i)) continue;
        ++bytes;
        if (child[i] == parent[i]) continue;
        ++changed;
        if (i == CommonBlockSize + 16) farthest_waveform = std::max(farthest_waveform, std::abs(child[i] - parent[i]));
      }
    }
  }
  EXPECT_EQ(bytes, 10 * (PatchCount - 1) * (15 + 4 * 15));
  const double share = double(changed) / double(bytes);
  const double deviation = std::sqrt(0.04 * 0.96 / double(bytes));
  EXPECT_NEAR(share, 0.04, 5 * deviation) << changed << " of " << bytes;
  // A byte on a scale of 108 values moves by 22 at most at this amount.
  EXPECT_GT(farthest_waveform, 22);
}

// At the amount the guide suggests, 10, at most one variation in ten plays
// another waveform in any of its four tones.
TEST(PatchVariation, AtAmountTenFewVariationsChangeAWaveform) {
  const PatchVariation variation(10, {});
  std::size_t variations = 0;
  std::size_t changed = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    const PatchImage parent = PatchImageOf(SeededBank(seed), 1);
    Bank bank{};
    RandSeed(seed);
    variation.FromPatch(parent, bank);
    for (std::size_t k = 2; k <= PatchCount; ++k) {
      ++variations;
      bool other = false;
      for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
        for (const std::size_t byte : {14U, 15U, 16U}) {
          const std::size_t i = CommonBlockSize + tone * ToneBlockSize + byte;
          other = other || PatchImageOf(bank, k)[i] != parent[i];
        }
      }
      changed += other ? 1 : 0;
    }
  }
  EXPECT_LE(changed * 10, variations) << changed << " of " << variations;
}

// The exact rule, by the count of each byte's one draw: every other byte
// locked, so that the draw is that byte's alone.
TEST(PatchVariation, EachByteDrawsByItsWindowAndChance) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t old;
    unsigned amount;
    std::uint32_t count;
  };
  const std::size_t tone_a = CommonBlockSize;
  const Case cases[] = {
      // A kind: the whole range, chance a a of 10,000.
      {"waveform at 10", tone_a + 16, 45, 10, 10000 * 107},
      {"waveform at 99", tone_a + 16, 45, 99, 10000 * 107},
      {"waveform at 100, drawn as generate draws it", tone_a + 16, 45, 100, 108},
      {"waveform above its maximum", tone_a + 16, 120, 10, 10000 * 108},
      {"switch at 70", 28, 0, 70, 10000},
      {"switch at 71, a coin flip", 28, 0, 71, 2},
      {"filter mode at 30", tone_a + 36, 1, 30, 10000 * 2},
      // On a scale: the window within r, chance 100 a of 10,000.
      {"cutoff at 10", tone_a + 37, 50, 10, 10000 * 20},
      {"cutoff at 10 near its end", tone_a + 37, 95, 10, 10000 * 15},
      {"cutoff at 100", tone_a + 37, 50, 100, 101},
      {"EQ Mid Q at 30", 38, 2, 30, 10000 * 4},
      {"EQ Mid Q at 80, drawn in its window", 38, 2, 80, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatchLocks locks;
    locks.set();
    locks.reset(c.offset);
    PatchImage parent = RandomImage(1);
    parent[c.offset] = c.old;
    RecordingRandom random(RecordingRandom::Answer::Zero);
    Bank bank{};
    PatchVariation(c.amount, locks).FromPatch(parent, bank);
    ASSERT_EQ(random.counts.size(), PatchCount - 1);
    EXPECT_EQ(random.counts.front(), c.count);
  }
}

TEST(PatchVariation, ASwitchChangesNoMoreOftenThanACoinFlipWould) {
  // Byte 28 is a switch, 0..1: at 80 % its window of two is drawn uniformly.
  const PatchVariation variation(80, {});
  const PatchImage parent = RandomImage(4);
  std::size_t flipped = 0;
  constexpr std::size_t Banks = 40;
  for (std::uint64_t seed = 0; seed < Banks; ++seed) {
    Bank bank{};
    RandSeed(seed);
    variation.FromPatch(parent, bank);
    for (std::size_t k = 2; k <= PatchCount; ++k) flipped += PatchImageOf(bank, k)[28] != parent[28] ? 1 : 0;
  }
  const double trials = Banks * (PatchCount - 1);
  EXPECT_NEAR(flipped / trials, 0.5, 5 * std::sqrt(0.25 / trials));
}

TEST(PatchVariation, LockedGroupsAndTonesNeverChange) {
  const PatchLocks locks = Lock({"tvf", "effects", "B"});
  EXPECT_EQ(locks.count(), 19 * ToneBlockCount + 46 + 72 - 19);
  // A source from elsewhere: a locked byte keeps its value, above its
  // maximum too.
  for (const PatchImage& parent : {RandomImage(5), ForeignPatch()}) {
    PatchLocks ever_changed;
    Bank bank{};
    RandSeed(6);
    PatchVariation(100, locks).FromPatch(parent, bank);
    for (std::size_t k = 1; k <= PatchCount; ++k) {
      const PatchImage child = PatchImageOf(bank, k);
      for (std::size_t i = 0; i < PatchSize; ++i) {
        if (locks.test(i)) {
          ASSERT_EQ(child[i], parent[i]) << "patch " << k << " byte " << i;
        }
        if (child[i] != parent[i]) ever_changed.set(i);
      }
    }
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (Drawn(i) && !locks.test(i)) {
        EXPECT_TRUE(ever_changed.test(i)) << "byte " << i << " never moved";
      }
    }
  }
}

TEST(PatchVariation, TakesOneDrawForEveryUnlockedDrawnByte) {
  const PatchLocks locks = Lock({"A", "lfo"});
  std::size_t locked_drawn = 0;
  for (std::size_t i = 0; i < PatchSize; ++i) locked_drawn += locks.test(i) && Drawn(i) ? 1 : 0;
  const PatchImage parent = RandomImage(9);
  for (const unsigned amount : {0U, 1U, 50U, 100U}) {
    RecordingRandom random(RecordingRandom::Answer::Zero);
    Bank bank{};
    PatchVariation(amount, locks).FromPatch(parent, bank);
    EXPECT_EQ(random.counts.size(), (PatchCount - 1) * (DrawsPerPatch - locked_drawn)) << "amount " << amount;
  }
}

TEST(PatchLocks, NameGroupsInTableOrderEachEffectThenTones) {
  const std::vector<std::string_view> expected = {
      "name",      "patch", "eq",     "midi-tx", "effects", "distortion", "phaser", "spectrum",
      "enhancer",  "delay", "chorus", "reverb",  "control", "lfo",        "wg",     "waveform",
      "pitch-env", "tvf",   "tva",    "A",       "B",       "C",          "D"};
  EXPECT_EQ(LockNames(), expected);
  // Each by its section on the panel, as the parameters' names begin, and no two alike.
  std::vector<std::string_view> sections;
  for (const std::string_view lock : expected) sections.push_back(SectionName(lock));
  EXPECT_EQ(sections, (std::vector<std::string_view>{
                          "Patch Name", "Common", "EQ",     "MIDI Tx", "Effects", "Distortion", "Phaser", "Spectrum",
                          "Enhancer",   "Delay",  "Chorus", "Reverb",  "Control", "LFO",        "WG",     "Waveform",
                          "Pitch Env",  "TVF",    "TVA",    "A",       "B",       "C",          "D"}));
  for (const Parameter& row : Parameters) {
    if (row.group == "name" || row.group == "patch" || row.group == "control" || row.group == "effects") continue;
    EXPECT_TRUE(row.name.starts_with(SectionName(row.group)) || row.name == "(unused)") << row.name;
  }
  EXPECT_EQ(SectionName("no such"), "no such");
  EXPECT_FALSE(LockedBytes("E"));
  EXPECT_FALSE(LockedBytes(""));
  EXPECT_FALSE(LockedBytes("delays"));
  EXPECT_EQ(LockedBytes("b"), LockedBytes("B"));
  EXPECT_EQ(LockedBytes("TVF"), LockedBytes("tvf"));
  EXPECT_EQ(LockedBytes("Reverb"), LockedBytes("reverb"));
  EXPECT_EQ(LockedBytes("name")->count(), 16U);

  // The effects one by one, by their parameters' bytes: together they are
  // the group but its sequences, switches and balance (bytes 50 to 59).
  const std::pair<std::string_view, std::pair<std::size_t, std::size_t>> effects[] = {
      {"distortion", {60, 62}}, {"phaser", {63, 67}}, {"spectrum", {68, 74}}, {"enhancer", {75, 76}},
      {"delay", {77, 83}},      {"chorus", {84, 88}}, {"reverb", {89, 94}},
  };
  PatchLocks all;
  for (const auto& [name, bytes] : effects) {
    SCOPED_TRACE(name);
    const PatchLocks locks = *LockedBytes(name);
    for (std::size_t i = 0; i < PatchSize; ++i) EXPECT_EQ(locks.test(i), i >= bytes.first && i <= bytes.second) << i;
    all |= locks;
  }
  PatchLocks sequences;
  for (std::size_t i = 50; i <= 59; ++i) sequences.set(i);
  sequences.set(95);  // the byte the instrument ignores
  EXPECT_EQ(all | sequences, *LockedBytes("effects"));

  // The waveforms alone: their source and number in each tone, and nothing
  // else of the WG group.
  PatchLocks waveforms;
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    for (const std::size_t byte : {14U, 15U, 16U}) waveforms.set(CommonBlockSize + tone * ToneBlockSize + byte);
  }
  EXPECT_EQ(LockedBytes("waveform"), waveforms);
  EXPECT_EQ(LockedBytes("Waveform"), waveforms);
  EXPECT_EQ(*LockedBytes("wg") & waveforms, waveforms);
  EXPECT_GT(LockedBytes("wg")->count(), waveforms.count());
}

// What the page says of Amount is what variations do: measured again here,
// at the ends, every tenth amount and those between that a change of the
// way variations are made would move. (All 101 take half a minute in the
// sanitizers' build.)
TEST(AmountEffect, IsWhatVariationsDoAtEachAmount) {
  unsigned values = 0;
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    if (ShowsAValue(ParameterRules[row].form)) values += Parameters[row].block == ParameterBlock::Tone ? 4 : 1;
  }
  EXPECT_EQ(PatchValueCount, values);
  for (const unsigned amount : {0U, 1U, 2U, 5U, 10U, 15U, 20U, 30U, 40U, 50U, 60U, 70U, 80U, 90U, 99U, 100U}) {
    const AmountEffect measured = MeasureAmountEffect(amount);
    EXPECT_EQ(AmountEffects()[amount], measured)
        << "amount " << amount << ": {" << measured.fewest << ", " << measured.typical << ", " << measured.most << "}";
  }
  // None at 0; more at each step, and nearly all at 100, where each draw is afresh.
  EXPECT_EQ(AmountEffects()[0], (AmountEffect{0, 0, 0}));
  for (unsigned amount = 1; amount <= MaxAmount; ++amount) {
    EXPECT_GE(AmountEffects()[amount].typical, AmountEffects()[amount - 1].typical) << amount;
  }
  EXPECT_GT(AmountEffects()[MaxAmount].fewest, PatchValueCount * 3 / 4);
}

}  // namespace
}  // namespace orvanel
