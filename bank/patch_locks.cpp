#include "bank/patch_locks.h"

#include <algorithm>
#include <utility>

#include "bank/parameter_table.h"
#include "bank/words.h"

namespace orvanel {
namespace {

constexpr std::string_view ToneLetters[ToneBlockCount] = {"A", "B", "C", "D"};

// Parts of a group, each a lock of its own: the parameters whose names begin
// so. The group "effects" holds every effect, and the sequence, switches and
// balance of both effect groups besides; "wg" holds the waveform, its source
// and number, and how it is played.
struct PartLock {
  std::string_view group;
  std::string_view lock;
  std::string_view prefix;
};
constexpr PartLock PartLocks[] = {
    {"effects", "distortion", "Distortion "}, {"effects", "phaser", "Phaser "}, {"effects", "spectrum", "Spectrum "},
    {"effects", "enhancer", "Enhancer "},     {"effects", "delay", "Delay "},   {"effects", "chorus", "Chorus "},
    {"effects", "reverb", "Reverb "},         {"wg", "waveform", "WG Wave"},
};

// The panel's words for each group and part, as the parameters' names begin.
constexpr std::pair<std::string_view, std::string_view> SectionNames[] = {
    {"name", "Patch Name"},
    {"patch", "Common"},
    {"eq", "EQ"},
    {"midi-tx", "MIDI Tx"},
    {"effects", "Effects"},
    {"distortion", "Distortion"},
    {"phaser", "Phaser"},
    {"spectrum", "Spectrum"},
    {"enhancer", "Enhancer"},
    {"delay", "Delay"},
    {"chorus", "Chorus"},
    {"reverb", "Reverb"},
    {"control", "Control"},
    {"lfo", "LFO"},
    {"wg", "WG"},
    {"waveform", "Waveform"},
    {"pitch-env", "Pitch Env"},
    {"tvf", "TVF"},
    {"tva", "TVA"},
};

std::optional<std::size_t> ToneOfLetter(std::string_view name) {
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    if (SameLetters(name, ToneLetters[tone])) return tone;
  }
  return std::nullopt;
}

// Every byte of the rows that `takes` picks, in every tone for a tone row.
template <typename Takes>
PatchLocks BytesOfRows(Takes takes) {
  PatchLocks locks;
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    if (!takes(Parameters[row])) continue;
    const bool tone = Parameters[row].block == ParameterBlock::Tone;
    for (std::size_t block = 0; block < (tone ? ToneBlockCount : 1); ++block) {
      const std::size_t start = tone ? CommonBlockSize + block * ToneBlockSize : 0;
      for (std::size_t i = Parameters[row].offset; i < ParameterEnd(row); ++i) locks.set(start + i);
    }
  }
  return locks;
}

}  // namespace

std::vector<std::string_view> LockNames() {
  std::vector<std::string_view> names;
  for (const Parameter& row : Parameters) {
    if (std::find(names.begin(), names.end(), row.group) != names.end()) continue;
    names.push_back(row.group);
    for (const PartLock& part : PartLocks) {
      if (part.group == row.group) names.push_back(part.lock);
    }
  }
  names.insert(names.end(), std::begin(ToneLetters), std::end(ToneLetters));
  return names;
}

std::string_view SectionName(std::string_view lock) {
  for (const auto& [name, section] : SectionNames) {
    if (name == lock) return section;
  }
  return lock;
}

std::optional<PatchLocks> LockedBytes(std::string_view name) {
  if (const auto tone = ToneOfLetter(name)) {
    PatchLocks locks;
    const std::size_t first = CommonBlockSize + *tone * ToneBlockSize;
    for (std::size_t i = first; i < first + ToneBlockSize; ++i) locks.set(i);
    return locks;
  }
  for (const PartLock& part : PartLocks) {
    if (SameLetters(name, part.lock)) {
      return BytesOfRows([&](const Parameter& row) { return row.name.starts_with(part.prefix); });
    }
  }
  const PatchLocks locks = BytesOfRows([&](const Parameter& row) { return SameLetters(row.group, name); });
  if (locks.none()) return std::nullopt;
  return locks;
}

}  // namespace orvanel
