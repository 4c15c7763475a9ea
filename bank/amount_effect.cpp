/*
 * Measures how many shown patch values a variation changes at a given amount. A sample bank is
 * drawn from a fixed seed. Each of its first sixteen patches is varied into a fresh bank under its
 * own seed, and every slot but the first is compared with its source, value by value as the panel
 * would display it. The sorted counts give the tenth, fiftieth and ninetieth percentiles.
 * AmountEffects hands out a table of those results, so the page need not redo the work.
 */
#include "bank/amount_effect.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/patch_randomizer.h"
#include "bank/shown_value.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

// How many patches of the sample bank serve as sources; the fixed seed keeps that bank the same
// for every amount, so all amounts are measured on the same sources.
constexpr std::size_t SampleSources = 16;
constexpr std::uint64_t SampleBankSeed = 1;

// Whether value `row` of the block at `start` shows otherwise in `b` than in
// `a`. Only a value whose bytes, or the byte its display hangs on, differ
// can, and only those are shown.
bool ShowsOtherwise(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t row,
                    std::size_t start) {
  const ShownRule& rule = ParameterRules[row];
  const auto differ = [&](std::size_t of) {
    return of != NoRow && !std::equal(a.begin() + start + Parameters[of].offset, a.begin() + start + ParameterEnd(of),
                                      b.begin() + start + Parameters[of].offset);
  };
  // Bytes are compared first: if none of the row's own bytes, its high_row's or its
  // condition_row's differ, the shown text cannot differ either, so rendering is skipped.
  if (!differ(row) && !differ(rule.high_row) && !differ(rule.condition_row)) return false;
  const std::size_t size = BlockSize(Parameters[row].block);
  std::string shown_a;
  std::string shown_b;
  // Different bytes can still show alike, so the rendered text of the whole block has the final
  // word.
  AppendShownParameter(shown_a, row, a.subspan(start, size));
  AppendShownParameter(shown_b, row, b.subspan(start, size));
  return shown_a != shown_b;
}

unsigned ChangedValues(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  unsigned changed = 0;
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    if (!ShowsAValue(ParameterRules[row].form)) continue;
    const bool tone = Parameters[row].block == ParameterBlock::Tone;
    // A tone row is counted once per tone block, found at CommonBlockSize + t * ToneBlockSize; a
    // common row is counted once, at offset 0.
    for (std::size_t t = 0; t < (tone ? ToneBlockCount : 1); ++t) {
      changed += ShowsOtherwise(a, b, row, tone ? CommonBlockSize + t * ToneBlockSize : 0);
    }
  }
  return changed;
}

// MeasureAmountEffect's figures, for amounts 0 to 100 in order.
constexpr std::array<AmountEffect, MaxAmount + 1> Measured = {{
    {0, 0, 0},       {1, 2, 4},       {2, 5, 8},       {4, 7, 11},      {6, 10, 14},      // 0-4
    {8, 13, 17},     {10, 15, 20},    {12, 17, 23},    {15, 20, 26},    {17, 23, 28},     // 5-9
    {20, 25, 32},    {22, 28, 35},    {24, 30, 37},    {26, 33, 40},    {29, 36, 44},     // 10-14
    {31, 39, 47},    {34, 41, 49},    {36, 44, 52},    {39, 47, 55},    {41, 49, 58},     // 15-19
    {44, 52, 61},    {47, 55, 64},    {49, 58, 67},    {52, 61, 70},    {54, 63, 73},     // 20-24
    {57, 66, 76},    {60, 69, 78},    {63, 72, 82},    {66, 75, 85},    {68, 78, 88},     // 25-29
    {71, 81, 91},    {74, 84, 94},    {77, 86, 96},    {80, 89, 100},   {83, 93, 102},    // 30-34
    {85, 96, 107},   {88, 98, 108},   {91, 102, 112},  {95, 105, 115},  {97, 107, 118},   // 35-39
    {100, 111, 121}, {103, 113, 125}, {106, 117, 128}, {109, 120, 131}, {112, 123, 134},  // 40-44
    {114, 126, 138}, {118, 128, 141}, {121, 132, 144}, {125, 135, 147}, {127, 139, 150},  // 45-49
    {131, 143, 154}, {135, 145, 156}, {137, 148, 159}, {141, 152, 163}, {143, 155, 165},  // 50-54
    {147, 159, 171}, {151, 162, 173}, {154, 165, 176}, {157, 169, 179}, {160, 172, 183},  // 55-59
    {164, 175, 187}, {168, 179, 190}, {171, 182, 193}, {174, 185, 197}, {177, 189, 200},  // 60-64
    {181, 192, 203}, {185, 196, 206}, {189, 199, 211}, {191, 203, 214}, {195, 206, 217},  // 65-69
    {199, 210, 221}, {202, 213, 225}, {205, 216, 227}, {208, 219, 230}, {211, 222, 234},  // 70-74
    {214, 225, 235}, {218, 229, 239}, {220, 231, 242}, {224, 235, 244}, {227, 237, 248},  // 75-79
    {230, 241, 250}, {233, 243, 253}, {237, 247, 256}, {240, 249, 258}, {242, 252, 261},  // 80-84
    {246, 256, 264}, {248, 258, 266}, {251, 260, 269}, {254, 263, 272}, {257, 266, 274},  // 85-89
    {260, 268, 276}, {263, 271, 279}, {266, 274, 281}, {269, 276, 283}, {271, 279, 286},  // 90-94
    {274, 281, 288}, {277, 284, 290}, {280, 286, 292}, {282, 288, 294}, {284, 290, 296},  // 95-99
    {284, 290, 296},                                                                      // 100
}};

}  // namespace

AmountEffect MeasureAmountEffect(unsigned amount) {
  Bank sources{};
  RandSeed(SampleBankSeed);
  GenerateBank(sources);
  const PatchVariation variation(amount, PatchLocks{});
  std::vector<unsigned> changed;
  for (std::size_t k = 0; k < SampleSources; ++k) {
    const std::span<const std::uint8_t, PatchSize> source(sources.data() + k * PatchSize, PatchSize);
    Bank bank{};
    // Seeding by source index makes each source's variations independent of the sources before it.
    RandSeed(k + 1);
    variation.FromPatch(source, bank);
    for (std::size_t v = 1; v < PatchCount; ++v) {
      changed.push_back(ChangedValues(source, std::span(bank).subspan(v * PatchSize, PatchSize)));
    }
  }
  std::sort(changed.begin(), changed.end());
  // Nearest rank, rounded down: of 11 counts, percent 10 takes index 1, 50 index 5 and 90 index 9.
  const auto at = [&](std::size_t percent) {
    return static_cast<std::uint16_t>(changed[(changed.size() - 1) * percent / 100]);
  };
  return {at(10), at(50), at(90)};
}

// Returns the stored figures instead of measuring, which would reseed the process generator and
// build 16 banks.
const std::array<AmountEffect, MaxAmount + 1>& AmountEffects() { return Measured; }

}  // namespace orvanel
