#include "cli/patch_settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bank/nearest.h"
#include "bank/parameter_table.h"
#include "bank/patch_rules.h"
#include "bank/shown_value.h"
#include "bank/words.h"
#include "cli/command_error.h"

namespace orvanel {
namespace {

constexpr std::size_t FewValues = 12;  // listed whole when a parameter takes no more

// Lower case letters and digits alone: "Solo Switch", "solo-switch" and
// "SOLO_SWITCH" are one name.
std::string Folded(std::string_view text) {
  std::string folded;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') folded += static_cast<char>(c + 32);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) folded += c;
  }
  return folded;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::size_t BlockStart(ParameterBlock block, std::size_t tone) {
  return block == ParameterBlock::Common ? 0 : CommonBlockSize + tone * ToneBlockSize;
}

// A block as the rules leave it: each fixed byte at its value.
std::array<std::uint8_t, CommonBlockSize> RuledBlock(ParameterBlock block) {
  std::array<std::uint8_t, CommonBlockSize> bytes{};
  for (std::size_t i = 0; i < (block == ParameterBlock::Common ? CommonBlockSize : ToneBlockSize); ++i) {
    const PatchByteRule rule = PatchByteRules[BlockStart(block, 0) + i];
    if (rule.kind != RuleKind::Drawn) bytes[i] = rule.value;
  }
  return bytes;
}

struct Named {
  std::size_t row;
  std::optional<std::size_t> tone;  // for a tone parameter set in one tone
};

Named ParameterNamed(std::string_view name) {
  std::optional<std::size_t> tone;
  if (name.size() > 2 && name[1] == ':') {
    const char letter = static_cast<char>(name[0] | 0x20);
    if (letter < 'a' || letter > 'd') {
      throw UsageError("--set: '" + std::string(name.substr(0, 2)) + "' is no tone: A:, B:, C: or D: names one");
    }
    tone = static_cast<std::size_t>(letter - 'a');
    name.remove_prefix(2);
  }
  const std::string folded = Folded(name);
  std::vector<std::string> names;
  for (const Parameter& row : Parameters) names.push_back(Folded(row.name));
  const auto found = std::find(names.begin(), names.end(), folded);
  if (found == names.end()) {
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::size_t> nearest = NearestNames(folded, views, 1);
    throw UsageError("--set: no parameter is called '" + Trimmed(name) + "'" +
                     (!nearest.empty() ? "; did you mean " + std::string(Parameters[nearest.front()].name) + "?"
                                       : "; orvanel-bank show lists them"));
  }
  const auto row = static_cast<std::size_t>(found - names.begin());
  if (tone && Parameters[row].block != ParameterBlock::Tone) {
    throw UsageError("--set: " + std::string(Parameters[row].name) + " is common to the patch, in no tone");
  }
  return {row, tone};
}

std::string Shown(std::size_t row, std::array<std::uint8_t, CommonBlockSize> block, unsigned value) {
  block[Parameters[row].offset] = static_cast<std::uint8_t>(value);
  std::string out;
  AppendShownParameter(out, row, block);
  return out;
}

// "6.0 Hz" answers to "6.0 hz" and "6.0", "72 EP Hard" to "72", "12" to "+12".
bool Answers(const std::string& shown, std::string value) {
  if (value.starts_with('+')) value.erase(0, 1);
  if (SameLetters(shown, value)) return true;
  const std::size_t blank = shown.find(' ');
  return blank != std::string::npos && !value.empty() && value.find(' ') == std::string::npos &&
         shown.compare(0, blank, value) == 0 && (value.front() == '-' || (value.front() >= '0' && value.front() <= '9'));
}

// The raw value of parameter `row` whose display is `value`, its condition
// byte and high byte as the rules or the settings so far leave them.
std::uint8_t ValueShownAs(std::size_t row, std::string_view value, std::array<std::uint8_t, CommonBlockSize> block,
                          bool condition_known) {
  const Parameter& parameter = Parameters[row];
  const unsigned max = PatchByteRules[BlockStart(parameter.block, 0) + parameter.offset].value;
  const ShownRule& rule = ParameterRules[row];
  // A display that hangs on a byte still to be drawn: try every value of it.
  std::vector<unsigned> conditions = {0};
  std::size_t condition_offset = 0;
  if (rule.condition_row != NoRow && !condition_known) {
    condition_offset = Parameters[rule.condition_row].offset;
    const unsigned condition_max = PatchByteRules[BlockStart(parameter.block, 0) + condition_offset].value;
    conditions.resize(condition_max + 1);
    for (unsigned c = 0; c <= condition_max; ++c) conditions[c] = c;
  }
  // Where the panel shows two values alike, the lower is meant.
  std::vector<unsigned> matches;
  for (const unsigned condition : conditions) {
    if (conditions.size() > 1) block[condition_offset] = static_cast<std::uint8_t>(condition);
    for (unsigned v = 0; v <= max; ++v) {
      if (!Answers(Shown(row, block, v), Trimmed(value))) continue;
      if (std::find(matches.begin(), matches.end(), v) == matches.end()) matches.push_back(v);
      break;
    }
  }
  if (matches.size() == 1) return static_cast<std::uint8_t>(matches.front());
  const std::string name(parameter.name);
  if (matches.size() > 1) {
    throw UsageError("--set: " + name + "=" + std::string(value) + " is read as " +
                     std::string(Parameters[rule.condition_row].name) + " has it: set that too");
  }
  std::string takes;
  if (max + 1 <= FewValues) {
    for (unsigned v = 0; v <= max; ++v) takes += (v == 0 ? "" : v == max ? " or " : ", ") + Shown(row, block, v);
  } else {
    takes = Shown(row, block, 0) + " to " + Shown(row, block, max);
  }
  throw UsageError("--set: " + name + " takes " + takes + ", not '" + Trimmed(value) + "'");
}

}  // namespace

std::vector<PatchSetting> ReadSettings(std::span<const std::string> texts) {
  std::vector<PatchSetting> settings;
  for (const std::string& text : texts) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      throw UsageError("--set takes NAME=VALUE, as the panel shows them: --set \"Solo Switch=OFF\"");
    }
    const Named named = ParameterNamed(std::string_view(text).substr(0, equals));
    const Parameter& parameter = Parameters[named.row];
    const PatchByteRule rule = PatchByteRules[BlockStart(parameter.block, 0) + parameter.offset];
    if (rule.kind != RuleKind::Drawn || ParameterEnd(named.row) != parameter.offset + 1U) {
      throw UsageError("--set: Orvanel's rules hold " + std::string(parameter.name) +
                       " as it is, so that every bank has it alike: it cannot be set");
    }
    // The display as the rules and the earlier settings of the same block
    // leave the bytes it depends on.
    const std::size_t tones = parameter.block == ParameterBlock::Tone && !named.tone ? ToneBlockCount : 1;
    for (std::size_t i = 0; i < tones; ++i) {
      const std::size_t tone = named.tone.value_or(i);
      std::array<std::uint8_t, CommonBlockSize> block = RuledBlock(parameter.block);
      bool condition_known = false;
      const ShownRule& shown = ParameterRules[named.row];
      const std::size_t start = BlockStart(parameter.block, tone);
      if (shown.condition_row != NoRow) {
        const std::size_t condition = start + Parameters[shown.condition_row].offset;
        condition_known = PatchByteRules[condition].kind != RuleKind::Drawn;
        for (const PatchSetting& earlier : settings) {
          if (earlier.offset == condition) {
            block[Parameters[shown.condition_row].offset] = earlier.value;
            condition_known = true;
          }
        }
      }
      const std::uint8_t value = ValueShownAs(named.row, std::string_view(text).substr(equals + 1), block,
                                              condition_known);
      settings.push_back({start + parameter.offset, value});
    }
  }
  return settings;
}

void ApplySettings(std::span<const PatchSetting> settings, Bank& bank) {
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    const Patch patch = PatchOf(bank, k);
    for (const PatchSetting& setting : settings) patch[setting.offset] = setting.value;
  }
}

}  // namespace orvanel
