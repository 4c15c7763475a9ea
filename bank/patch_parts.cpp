#include "bank/patch_parts.h"

#include <algorithm>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/patch_rules.h"

namespace orvanel {
namespace {

// A group's words as the panel's buttons name it; a group with none has no
// byte that the rules draw (the name, MIDI Tx).
struct GroupWords {
  std::string_view group;
  std::string_view words;
};
constexpr GroupWords Words[] = {
    {"patch", "patch"},
    {"eq", "EQ"},
    {"control", "control"},
    {"lfo", "LFO"},
    {"wg", "WG"},
    {"tvf", "TVF"},
    {"tva", "TVA"},
    {"pitch-env", "pitch env"},
    {"effects", "effect chain"},
};
// Each effect a part of its own, by its lock; what is left of the effects
// group (the sequences, the switches, the balance) chains them.
constexpr std::string_view Effects[] = {"distortion", "phaser", "spectrum", "enhancer", "delay", "chorus", "reverb"};
constexpr char ToneLetter[ToneBlockCount] = {'A', 'B', 'C', 'D'};

std::string_view WordsOf(std::string_view group) {
  const auto found =
      std::find_if(std::begin(Words), std::end(Words), [&](const GroupWords& w) { return w.group == group; });
  return found == std::end(Words) ? std::string_view() : found->words;
}

bool HoldsADrawnByte(const PatchLocks& bytes) {
  for (std::size_t i = 0; i < PatchSize; ++i) {
    if (bytes.test(i) && PatchByteRules[i].kind == RuleKind::Drawn) return true;
  }
  return false;
}

std::vector<PatchPart> MakeParts() {
  std::vector<PatchPart> parts;
  std::vector<std::string_view> groups;
  for (const Parameter& row : Parameters) {
    if (std::find(groups.begin(), groups.end(), row.group) == groups.end()) groups.push_back(row.group);
  }
  const PatchLocks tone_a = *LockedBytes("A");
  for (const std::string_view group : groups) {
    const PatchLocks bytes = *LockedBytes(group);
    if (WordsOf(group).empty() || !HoldsADrawnByte(bytes) || (bytes & tone_a).any()) continue;
    PatchLocks rest = bytes;
    if (group == "effects") {
      for (const std::string_view effect : Effects) {
        const PatchLocks effect_bytes = *LockedBytes(effect);
        parts.push_back({effect, std::string(effect), effect_bytes});
        rest &= ~effect_bytes;
      }
    }
    parts.push_back({group, std::string(WordsOf(group)), rest});
  }
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    const PatchLocks tone_bytes = *LockedBytes(std::string_view(&ToneLetter[tone], 1));
    for (const std::string_view group : groups) {
      const PatchLocks bytes = *LockedBytes(group) & tone_bytes;
      if (WordsOf(group).empty() || !HoldsADrawnByte(bytes)) continue;
      parts.push_back({group, std::string(WordsOf(group)) + ' ' + ToneLetter[tone], bytes});
    }
  }
  return parts;
}

}  // namespace

std::span<const PatchPart> PatchParts() {
  static const std::vector<PatchPart> parts = MakeParts();
  return parts;
}

}  // namespace orvanel
