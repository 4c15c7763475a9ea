#include "bank/climb_round.h"

#include <algorithm>

#include "bank/parameter_table.h"
#include "bank/patch_number.h"
#include "bank/patch_parts.h"
#include "bank/patch_rules.h"
#include "bank/patch_variation.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

// The kinds of child. Every one starts from pick 1: what it takes from
// elsewhere, or moves, is the child's own.
enum class Child : std::uint8_t {
  Keep,     // pick 1 as it was
  Changed,  // the parts that `from` (and `also`) changed since the pick before
  Tone,     // one whole tone of `from`, drawn among those that differ
  Part,     // one part of `from`, drawn among those that differ
  Blend,    // each value on a scale halfway to `from`'s
  Away,     // each value on a scale moved further from `from`'s (0: the pick before), by `times` halves of the way
  Vary,     // a variation at `times` the amount
  New,      // one part, drawn among those not yet drawn anew, varied at `times` the amount
};

struct Recipe {
  Child child;
  std::uint8_t from = 0;  // a pick's rank, 1 to 3; 0 for the pick before
  std::uint8_t also = 0;  // Changed: a second pick's rank, or 0
  std::uint8_t times = 1;
};

// Where a child has nothing to take (the picks alike there), it draws a
// part anew, at this many times the amount.
constexpr unsigned NewTimes = 10;

constexpr std::uint8_t Before = 0;
constexpr Recipe Kept{Child::Keep};
constexpr Recipe New{Child::New, 0, 0, NewTimes};
constexpr Recipe Changed(std::uint8_t from, std::uint8_t also = 0) { return {Child::Changed, from, also}; }
constexpr Recipe ToneOf(std::uint8_t from) { return {Child::Tone, from}; }
constexpr Recipe PartOf(std::uint8_t from) { return {Child::Part, from}; }
constexpr Recipe Between(std::uint8_t from) { return {Child::Blend, from}; }
// Further from `from` by `halves` halves of the way from it to pick 1.
constexpr Recipe Further(std::uint8_t from, std::uint8_t halves) { return {Child::Away, from, 0, halves}; }
constexpr Recipe Varied(std::uint8_t times) { return {Child::Vary, 0, 0, times}; }

// A round's make-up, I11 to I18 and I21 to I28, by the picks it is made
// from and whether there was a round before.
using MakeUp = std::array<Recipe, RoundSize>;
// clang-format off
constexpr MakeUp ThreePicksAfterOne = {{
    Kept,      Changed(2), Changed(3), Changed(2, 3), ToneOf(2), ToneOf(3), Between(2), Further(Before, 1),
    Varied(1), New,        New,        New,           New,       New,       New,        New,
}};
constexpr MakeUp ThreePicks = {{
    Kept,      ToneOf(2),  ToneOf(3),  PartOf(2),     PartOf(3), Between(2), Between(3), Further(2, 1),
    Varied(1), New,        New,        New,           New,       New,        New,        New,
}};
constexpr MakeUp TwoPicksAfterOne = {{
    Kept,      Changed(2), ToneOf(2),  PartOf(2),     Between(2), Further(Before, 1), Further(2, 1), Varied(1),
    New,       New,        New,        New,           New,        New,                New,           New,
}};
constexpr MakeUp TwoPicks = {{
    Kept,      ToneOf(2),  PartOf(2),  PartOf(2),     Between(2), Further(2, 1), Varied(1), New,
    New,       New,        New,        New,           New,        New,           New,       New,
}};
constexpr MakeUp OnePickAfterOne = {{
    Kept,      Varied(1), Varied(2), Varied(3), Varied(4), Varied(1),          Varied(2),          Varied(3),
    Varied(4), Varied(1), Varied(2), Varied(3), Varied(4), Further(Before, 1), Further(Before, 2), Further(Before, 4),
}};
constexpr MakeUp OnePick = {{
    Kept,      Varied(1), Varied(2), Varied(3), Varied(4), Varied(1), Varied(2), Varied(3),
    Varied(4), Varied(1), Varied(2), Varied(3), Varied(4), Varied(1), Varied(2), Varied(3),
}};
// clang-format on

const MakeUp& MakeUpOf(std::size_t picks, bool after_one) {
  if (picks >= 3) return after_one ? ThreePicksAfterOne : ThreePicks;
  if (picks == 2) return after_one ? TwoPicksAfterOne : TwoPicks;
  return after_one ? OnePickAfterOne : OnePick;
}

bool Drawn(std::size_t i) { return PatchByteRules[i].kind == RuleKind::Drawn; }
bool OnAScale(std::size_t i) { return Drawn(i) && PatchByteVaries[i] == Varies::Scale; }

std::string Rank(unsigned rank) { return rank == 0 ? "before" : std::to_string(rank); }

// "the TVF B", "the TVF B and the LFO A", "3 parts"
std::string PartsWords(const std::vector<std::size_t>& parts) {
  if (parts.size() > 2) return std::to_string(parts.size()) + " parts";
  std::string words;
  for (const std::size_t part : parts) words += (words.empty() ? "the " : " and the ") + PatchParts()[part].words;
  return words;
}

class RoundMaker {
 public:
  RoundMaker(const RoundInputs& inputs, const ClimbOptions& options) : inputs_(inputs), options_(options) {
    for (const PatchPart& part : PatchParts()) {
      bool free = false;
      for (std::size_t i = 0; i < PatchSize && !free; ++i)
        free = part.bytes.test(i) && Drawn(i) && !options.locks.test(i);
      free_parts_.push_back(free);
    }
  }

  ClimbCandidate Make(const Recipe& recipe) {
    std::optional<ClimbCandidate> made;
    switch (recipe.child) {
      case Child::Keep:
        made = ClimbCandidate{First(), "1 as it was"};
        break;
      case Child::Changed:
        made = WhatChanged(recipe.from, recipe.also);
        break;
      case Child::Tone:
        made = WholeTone(recipe.from);
        break;
      case Child::Part:
        made = OnePart(recipe.from);
        break;
      case Child::Blend:
        made = Moved(recipe.from, -1);
        break;
      case Child::Away:
        made = Moved(recipe.from, recipe.times);
        break;
      case Child::Vary:
        made = Variation(recipe.times);
        break;
      case Child::New:
        made = NewPart(recipe.times);
        break;
    }
    if (!made) made = NewPart(NewTimes);
    // What is locked is pick 1's, whatever the child took.
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (options_.locks.test(i)) made->image[i] = First()[i];
    }
    return *made;
  }

 private:
  const PatchImage& First() const { return inputs_.picks.front(); }
  const PatchImage& Pick(unsigned rank) const { return rank == 0 ? *inputs_.before : inputs_.picks[rank - 1]; }

  // Whether `a` and `b` differ in a byte of `bytes` that is not locked.
  bool Differ(const PatchImage& a, const PatchImage& b, const PatchLocks& bytes) const {
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (bytes.test(i) && !options_.locks.test(i) && a[i] != b[i]) return true;
    }
    return false;
  }

  std::vector<std::size_t> PartsDiffering(const PatchImage& a, const PatchImage& b) const {
    std::vector<std::size_t> parts;
    for (std::size_t k = 0; k < PatchParts().size(); ++k) {
      if (Differ(a, b, PatchParts()[k].bytes)) parts.push_back(k);
    }
    return parts;
  }

  static void Take(PatchImage& child, const PatchImage& from, const PatchLocks& bytes) {
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (bytes.test(i)) child[i] = from[i];
    }
  }

  // The parts that `rank` changed since the pick before and pick 1 did not,
  // from `rank`; with `also`, that pick's too.
  std::optional<ClimbCandidate> WhatChanged(unsigned rank, unsigned also) {
    if (!inputs_.before) return std::nullopt;
    const std::vector<std::size_t> first = PartsDiffering(First(), *inputs_.before);
    PatchImage child = First();
    std::vector<std::size_t> taken;
    std::string words;
    for (const unsigned from : {rank, also}) {
      if (from == 0) continue;
      std::vector<std::size_t> parts;
      for (const std::size_t part : PartsDiffering(Pick(from), *inputs_.before)) {
        if (std::find(first.begin(), first.end(), part) != first.end()) continue;
        if (std::find(taken.begin(), taken.end(), part) != taken.end()) continue;
        Take(child, Pick(from), PatchParts()[part].bytes);
        parts.push_back(part);
      }
      if (parts.empty()) return std::nullopt;
      words += (words.empty() ? "1 with " : " and ") + PartsWords(parts) + " of " + Rank(from);
      taken.insert(taken.end(), parts.begin(), parts.end());
    }
    if (child == First()) return std::nullopt;
    return ClimbCandidate{child, words};
  }

  std::optional<ClimbCandidate> WholeTone(unsigned rank) {
    constexpr char Letters[] = "ABCD";
    std::vector<std::size_t> tones;
    for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
      if (Differ(First(), Pick(rank), *LockedBytes(std::string_view(&Letters[tone], 1)))) tones.push_back(tone);
    }
    if (tones.empty()) return std::nullopt;
    const std::size_t tone = tones[Random(static_cast<std::uint32_t>(tones.size()))];
    PatchImage child = First();
    Take(child, Pick(rank), *LockedBytes(std::string_view(&Letters[tone], 1)));
    return ClimbCandidate{child, "tones of 1 with tone " + std::string(1, Letters[tone]) + " of " + Rank(rank)};
  }

  std::optional<ClimbCandidate> OnePart(unsigned rank) {
    const std::vector<std::size_t> parts = PartsDiffering(First(), Pick(rank));
    if (parts.empty()) return std::nullopt;
    const std::size_t part = parts[Random(static_cast<std::uint32_t>(parts.size()))];
    PatchImage child = First();
    Take(child, Pick(rank), PatchParts()[part].bytes);
    return ClimbCandidate{child, "1 with " + PartsWords({part}) + " of " + Rank(rank)};
  }

  // Each value on a scale, v of pick 1 and w of `rank`, to v + (v - w)
  // halves / 2 within the rule: halves -1 halfway to w, 1 half the way
  // further from it, 2 the whole way, 4 twice. Division rounds toward v; a
  // value that does not move stays, even above its maximum.
  std::optional<ClimbCandidate> Moved(unsigned rank, int halves) {
    if (rank == 0 && !inputs_.before) return std::nullopt;
    const PatchImage& other = Pick(rank);
    PatchImage child = First();
    for (std::size_t i = 0; i < PatchSize; ++i) {
      if (!OnAScale(i) || options_.locks.test(i)) continue;
      const int v = First()[i];
      const int moved = v + (v - other[i]) * halves / 2;
      if (moved != v) child[i] = static_cast<std::uint8_t>(std::clamp<int>(moved, 0, PatchByteRules[i].value));
    }
    if (child == First()) return std::nullopt;
    if (halves < 0) return ClimbCandidate{child, "between 1 and " + Rank(rank)};
    const char* how = halves == 1 ? "a little more than " : halves == 2 ? "more than " : "far more than ";
    return ClimbCandidate{child, "1, " + std::string(how) + Rank(rank)};
  }

  unsigned Times(unsigned times) const { return std::min(options_.amount * times, MaxAmount); }

  std::optional<ClimbCandidate> Variation(unsigned times) {
    ClimbCandidate child{First(), "1 varied at " + std::to_string(Times(times)) + "%"};
    PatchVariation(Times(times), options_.locks).Vary(First(), child.image);
    return child;
  }

  // One part varied at `times` the amount, everything else pick 1's.
  std::optional<ClimbCandidate> NewPart(unsigned times) {
    std::vector<std::size_t> parts;
    for (std::size_t k = 0; k < PatchParts().size(); ++k) {
      if (free_parts_[k] && std::find(new_parts_.begin(), new_parts_.end(), k) == new_parts_.end()) parts.push_back(k);
    }
    if (parts.empty()) {
      // Every part drawn anew once: again, from them all.
      new_parts_.clear();
      for (std::size_t k = 0; k < PatchParts().size(); ++k) {
        if (free_parts_[k]) parts.push_back(k);
      }
    }
    if (parts.empty()) return ClimbCandidate{First(), "1 as it was"};  // everything locked
    const std::size_t part = parts[Random(static_cast<std::uint32_t>(parts.size()))];
    new_parts_.push_back(part);
    ClimbCandidate child{First(), "1 with a new " + PatchParts()[part].words};
    PatchVariation(Times(times), options_.locks | ~PatchParts()[part].bytes).Vary(First(), child.image);
    return child;
  }

  const RoundInputs& inputs_;
  const ClimbOptions& options_;
  std::vector<bool> free_parts_;        // parts with a drawn byte that is not locked
  std::vector<std::size_t> new_parts_;  // drawn anew in this round
};

}  // namespace

ClimbRound MakeRound(const RoundInputs& inputs, const ClimbOptions& options) {
  if (inputs.picks.empty() || inputs.picks.size() > MaxPicks) throw ClimbError("A climb goes on from 1 to 3 picks.");
  if (options.amount > MaxAmount) throw ClimbError("The amount is a whole number from 0 to 100.");
  RandSeed(inputs.seed);
  RoundMaker maker(inputs, options);
  const MakeUp& make_up = MakeUpOf(inputs.picks.size(), inputs.before.has_value());
  ClimbRound round;
  for (std::size_t k = 0; k < RoundSize; ++k) {
    round[k] = maker.Make(make_up[k]);
    ApplySettings(options.held, round[k].image, PatchNumber(k));
  }
  return round;
}

}  // namespace orvanel
