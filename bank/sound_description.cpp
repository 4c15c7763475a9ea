#include "bank/sound_description.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/shown_value.h"

namespace orvanel {
namespace {

// Where a parameter lies in its block; a name that is none does not compile.
constexpr std::size_t OffsetOf(std::string_view name, ParameterBlock block) {
  return Parameters[RowNamed(name, block)].offset;
}
constexpr std::size_t LayerTone = OffsetOf("Layer Tone", ParameterBlock::Common);
constexpr std::size_t ActiveTone = OffsetOf("Active Tone", ParameterBlock::Common);
constexpr std::size_t WaveSource = OffsetOf("WG Wave Source", ParameterBlock::Tone);
constexpr std::size_t TvaLevel = OffsetOf("TVA Level", ParameterBlock::Tone);
constexpr std::size_t TvaTime1 = OffsetOf("TVA Env Time 1", ParameterBlock::Tone);
// Time 1, Level 1, Time 2, Level 2, Time 3, Sustain Level: one after another.
static_assert(OffsetOf("TVA Env Sustain Level", ParameterBlock::Tone) == TvaTime1 + 5);
constexpr std::size_t WaveformRow = RowNamed("WG Waveform LSB", ParameterBlock::Tone);

constexpr unsigned SlowSwell = 70;  // a rise this long or longer swells slowly
constexpr unsigned Swell = 30;      // this long or longer swells
constexpr unsigned SlowFade = 60;   // a fall this long or longer fades slowly

enum class Shape : std::uint8_t { SwellsSlowly, Swells, Held, FadesSlowly, Plucked };

struct ShapeWords {
  std::string_view description;
  std::string_view name;
};
constexpr std::array<ShapeWords, 5> Words = {{
    {"swells slowly", "Swell"},
    {"swells", "Rise"},
    {"held", "Held"},
    {"fades slowly", "Fade"},
    {"plucked", "Pluck"},
}};

std::span<const std::uint8_t> ToneOf(const PatchImage& patch, std::size_t tone) {
  return std::span(patch).subspan(CommonBlockSize + tone * ToneBlockSize, ToneBlockSize);
}

struct Loudest {
  unsigned level;
  unsigned rise;  // the time until the first level at least half as loud
  unsigned fall;  // the times after the loudest level, up to the sustain
};

// Of Level 1, Level 2 and the Sustain Level, each after its time.
Loudest LoudestOf(std::span<const std::uint8_t> tone) {
  const unsigned times[3] = {tone[TvaTime1], tone[TvaTime1 + 2], tone[TvaTime1 + 4]};
  const unsigned levels[3] = {tone[TvaTime1 + 1], tone[TvaTime1 + 3], tone[TvaTime1 + 5]};
  std::size_t peak = 0;
  for (std::size_t k = 1; k < 3; ++k) {
    if (levels[k] > levels[peak]) peak = k;
  }
  Loudest loudest{levels[peak], 0, 0};
  bool risen = false;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!risen) loudest.rise += times[k];
    risen = risen || 2 * levels[k] >= loudest.level;
    if (k > peak) loudest.fall += times[k];
  }
  return loudest;
}

bool Sounds(const PatchImage& patch, std::size_t tone) {
  const unsigned bit = 1U << tone;
  return (patch[LayerTone] & bit) != 0 && (patch[ActiveTone] & bit) != 0 && ToneOf(patch, tone)[TvaLevel] > 0 &&
         LoudestOf(ToneOf(patch, tone)).level > 0;
}

Shape ShapeOf(std::span<const std::uint8_t> tone) {
  const Loudest loudest = LoudestOf(tone);
  if (loudest.rise >= SlowSwell) return Shape::SwellsSlowly;
  if (loudest.rise >= Swell) return Shape::Swells;
  if (2U * tone[TvaTime1 + 5] >= loudest.level) return Shape::Held;
  return loudest.fall >= SlowFade ? Shape::FadesSlowly : Shape::Plucked;
}

// "Kalimba" of "46 Kalimba", "card 12" of a card's 12; a value the panel
// has no name for as it shows it ("?120").
std::string WaveformOf(std::span<const std::uint8_t> tone) {
  std::string shown;
  AppendShownParameter(shown, WaveformRow, tone);
  if (tone[WaveSource] != 0) return "card " + shown;
  const std::size_t blank = shown.find(' ');
  return blank == std::string::npos ? shown : shown.substr(blank + 1);
}

// The loudest sounding tone, the first of equals.
std::optional<std::size_t> LoudestTone(const PatchImage& patch) {
  std::optional<std::size_t> loudest;
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    if (!Sounds(patch, tone)) continue;
    if (!loudest || ToneOf(patch, tone)[TvaLevel] > ToneOf(patch, *loudest)[TvaLevel]) loudest = tone;
  }
  return loudest;
}

}  // namespace

std::string SoundDescription(const PatchImage& patch) {
  const std::optional<std::size_t> loudest = LoudestTone(patch);
  if (!loudest) return "silent";
  std::vector<std::string> waveforms;
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    if (!Sounds(patch, tone)) continue;
    std::string waveform = WaveformOf(ToneOf(patch, tone));
    if (std::find(waveforms.begin(), waveforms.end(), waveform) == waveforms.end()) waveforms.push_back(waveform);
  }
  std::string description;
  for (const std::string& waveform : waveforms) description += (description.empty() ? "" : " + ") + waveform;
  description += ", ";
  description += Words[static_cast<std::size_t>(ShapeOf(ToneOf(patch, *loudest)))].description;
  return description;
}

std::string NameFromSound(const PatchImage& patch) {
  const std::optional<std::size_t> loudest = LoudestTone(patch);
  if (!loudest) return "Silent";
  std::string waveform = WaveformOf(ToneOf(patch, *loudest));
  if (waveform.starts_with("card")) waveform[0] = 'C';
  const std::string_view shape = Words[static_cast<std::size_t>(ShapeOf(ToneOf(patch, *loudest)))].name;
  std::string name = waveform + ' ' + std::string(shape);
  return name.size() <= PatchNameSize ? name : name.substr(0, PatchNameSize);
}

}  // namespace orvanel
