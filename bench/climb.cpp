// How near a climb comes to a sound that a listener has in mind, against
// today's breeding and against drawing afresh, at the same number of
// auditions.
//
// The listener is simulated: it has a hidden target patch and hears a
// candidate as its distance to the target, nothing more. The distance
// between two patches is the mean, over the bytes that the rules draw, of
// |a - b| / maximum for a byte on a scale and of 0 or 1 (equal or not) for a
// byte that chooses a kind. Each of 50 targets is drawn with a seed that no
// method is given. Every method starts from the same 16 random patches and
// then hears 16 patches a round:
//   climb       the listener picks the 3 nearest of the round, best first,
//               and the next round is made from them and the first pick of
//               the round before, at the default amount;
//   variations  16 variations of the nearest patch heard so far, as
//               generate --from makes them at the page's default amount;
//   afresh      16 patches drawn afresh.
// What counts is the nearest patch heard so far: the one a musician would
// keep. The table gives the median over the targets.
#include "bank/climb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/patch_image.h"
#include "bank/patch_randomizer.h"
#include "bank/patch_rules.h"
#include "bank/patch_variation.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr std::size_t Targets = 50;
constexpr std::size_t Heard = 16;                          // auditions a round
constexpr std::size_t Rounds = 20;                         // 320 auditions, the 16 of the start among them
constexpr std::size_t Reported[] = {Heard, 80, 160, 320};  // auditions: the start, then three rounds' ends
constexpr std::size_t Goal = 160;
constexpr unsigned VariationsAmount = 10;  // the page's default, and the climb's
constexpr std::uint64_t StartSeed = 1;
// Seeds of the targets, apart from every seed a method is given.
constexpr std::uint64_t TargetSeeds = 0x7A46E75EEDULL;

double Distance(const PatchImage& a, const PatchImage& b) {
  double sum = 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < PatchSize; ++i) {
    const PatchByteRule rule = PatchByteRules[i];
    if (rule.kind != RuleKind::Drawn) continue;
    ++bytes;
    if (PatchByteVaries[i] == Varies::Kind) {
      sum += a[i] != b[i] ? 1 : 0;
    } else {
      sum += std::abs(int{a[i]} - int{b[i]}) / static_cast<double>(rule.value);
    }
  }
  return sum / static_cast<double>(bytes);
}

PatchImage Drawn() {
  PatchImage patch{};
  RandomPatch(patch);
  return patch;
}

std::vector<PatchImage> DrawnAfresh(std::uint64_t seed) {
  RandSeed(seed);
  std::vector<PatchImage> patches;
  for (std::size_t k = 0; k < Heard; ++k) patches.push_back(Drawn());
  return patches;
}

// Hears patches, knowing its target; tells only distances.
class Listener {
 public:
  explicit Listener(const PatchImage& target) : target_(target) {}

  void Hear(const std::vector<PatchImage>& round) {
    for (const PatchImage& patch : round) {
      const double distance = Distance(patch, target_);
      if (distance < nearest_) {
        nearest_ = distance;
        nearest_patch_ = patch;
      }
      heard_.push_back(nearest_);
    }
  }
  // Where in `round` the `count` nearest are, best first; the earlier of
  // two alike.
  std::vector<std::size_t> Picks(const std::vector<PatchImage>& round, std::size_t count) const {
    std::vector<std::size_t> order(round.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return Distance(round[a], target_) < Distance(round[b], target_);
    });
    order.resize(count);
    return order;
  }
  const PatchImage& NearestHeard() const { return nearest_patch_; }
  // The nearest distance after each audition.
  const std::vector<double>& Heard() const { return heard_; }

 private:
  PatchImage target_;
  double nearest_ = 2;
  PatchImage nearest_patch_{};
  std::vector<double> heard_;
};

using Method = std::function<std::vector<double>(const PatchImage& target, std::uint64_t seeds)>;

// As the page climbs: from the picks among the patches at the start, then
// each round from the picks among its candidates.
std::vector<double> Climbing(const PatchImage& target, std::uint64_t seeds) {
  Listener listener(target);
  std::vector<PatchImage> round = DrawnAfresh(StartSeed);
  listener.Hear(round);
  Climb climb;
  for (std::size_t r = 1; r < Rounds; ++r) {
    const std::vector<std::size_t> picked = listener.Picks(round, MaxPicks);
    if (r == 1) {
      std::vector<PatchImage> picks;
      for (const std::size_t k : picked) picks.push_back(round[k]);
      ClimbOptions options;
      options.amount = VariationsAmount;
      climb.Start(picks, options, seeds + r);
    } else {
      climb.Next(picked, seeds + r);
    }
    round.clear();
    for (const ClimbCandidate& candidate : climb.Candidates()) round.push_back(candidate.image);
    listener.Hear(round);
  }
  return listener.Heard();
}

std::vector<double> Varying(const PatchImage& target, std::uint64_t seeds) {
  Listener listener(target);
  listener.Hear(DrawnAfresh(StartSeed));
  for (std::size_t r = 1; r < Rounds; ++r) {
    Bank bank{};
    RandSeed(seeds + r);
    PatchVariation(VariationsAmount, {}).FromPatch(listener.NearestHeard(), bank);
    // I11 is the patch itself, heard already: I12 to I27.
    std::vector<PatchImage> round(Heard);
    for (std::size_t k = 0; k < Heard; ++k) {
      std::copy_n(bank.begin() + static_cast<std::ptrdiff_t>((k + 1) * PatchSize), PatchSize, round[k].begin());
    }
    listener.Hear(round);
  }
  return listener.Heard();
}

std::vector<double> Afresh(const PatchImage& target, std::uint64_t seeds) {
  Listener listener(target);
  listener.Hear(DrawnAfresh(StartSeed));
  for (std::size_t r = 1; r < Rounds; ++r) listener.Hear(DrawnAfresh(seeds + r));
  return listener.Heard();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return (values[values.size() / 2] + values[(values.size() - 1) / 2]) / 2;
}

// The median over the targets of the nearest distance after each audition.
std::vector<double> Medians(const Method& method) {
  std::vector<std::vector<double>> runs;
  for (std::size_t t = 0; t < Targets; ++t) {
    RandSeed(TargetSeeds + t);
    const PatchImage target = Drawn();
    runs.push_back(method(target, 1000 * (t + 1)));
  }
  std::vector<double> medians;
  for (std::size_t a = 0; a < Heard * Rounds; ++a) {
    std::vector<double> at;
    for (const auto& run : runs) at.push_back(run[a]);
    medians.push_back(Median(at));
  }
  return medians;
}

}  // namespace
}  // namespace orvanel

int main() {
  using namespace orvanel;
  const std::vector<double> climb = Medians(Climbing);
  const std::vector<double> variations = Medians(Varying);
  const std::vector<double> afresh = Medians(Afresh);
  std::printf("Median distance to %zu hidden targets of the nearest patch heard (two random patches: about 0.40)\n",
              Targets);
  std::printf("%10s  %7s  %10s  %7s  %13s\n", "auditions", "climb", "variations", "afresh", "climb/variations");
  for (const std::size_t auditions : Reported) {
    const std::size_t a = auditions - 1;
    std::printf("%10zu  %7.3f  %10.3f  %7.3f  %13.2f\n", auditions, climb[a], variations[a], afresh[a],
                climb[a] / variations[a]);
  }
  std::printf("climb: %.3f at %zu auditions, variations: %.3f, afresh: %.3f\n", climb[Goal - 1], Goal,
              variations[Goal - 1], afresh[Goal - 1]);
  return 0;
}
