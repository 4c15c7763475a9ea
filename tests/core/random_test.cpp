#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bank/patch_randomizer.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

// The reference PCG32 stream for seed 42, sequence 54: the algorithm is exact,
// so a seed means the same draws everywhere.
TEST(Pcg32, MatchesTheReferenceOutput) {
  Pcg32 generator;
  generator.Seed(42, 54);
  for (std::uint32_t expected : {0xa15c02b7U, 0x7b47f409U, 0xba1d3330U, 0x83d2f293U, 0xbfa4784bU, 0xcbed606eU}) {
    EXPECT_EQ(generator.Next(), expected);
  }
}

// Chi-square against the uniform distribution, at a critical value for
// p = 0.001 (Wilson-Hilferty); the seed is fixed, so the verdict is too.
TEST(Random, BoundedDrawsAreUniform) {
  for (std::uint32_t count : {2U, 3U, 101U, 108U, 128U, 256U}) {
    RandSeed(20261211 + count);
    const std::uint32_t per_outcome = 400;
    std::vector<std::uint32_t> seen(count);
    for (std::uint32_t i = 0; i < count * per_outcome; ++i) {
      const std::uint32_t value = Random(count);
      ASSERT_LT(value, count);
      ++seen[value];
    }
    double chi_square = 0;
    for (std::uint32_t n : seen) {
      const double deviation = double(n) - per_outcome;
      chi_square += deviation * deviation / per_outcome;
    }
    const double k = count - 1;
    const double z = 3.09;
    const double critical = k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
    EXPECT_LT(chi_square, critical) << "count " << count;
  }
}

TEST(Random, ReachesBothEndsOfEveryRange) {
  RandSeed(7);
  for (std::uint32_t count : {1U, 256U}) {
    std::uint32_t lowest = count;
    std::uint32_t highest = 0;
    for (int i = 0; i < 20000; ++i) {
      const std::uint32_t value = Random(count);
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0U);
    EXPECT_EQ(highest, count - 1);
  }
}

TEST(Random, TheSameSeedGivesTheSameBankAndAnotherSeedAnother) {
  Bank first{};
  Bank again{};
  Bank other{};
  RandSeed(123456789);
  GenerateBank(first);
  RandSeed(123456789);
  GenerateBank(again);
  RandSeed(123456790);
  GenerateBank(other);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST(Random, RandomizeGivesAFreshSeedEachTime) {
  Bank first{};
  Bank second{};
  Randomize();
  GenerateBank(first);
  Randomize();
  GenerateBank(second);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace orvanel
