#include "bank/patch_settings.h"

#include <algorithm>
#include <map>

#include "bank/nearest.h"
#include "bank/parameter_table.h"
#include "bank/patch_number.h"
#include "bank/patch_rules.h"
#include "bank/shown_value.h"
#include "bank/words.h"

namespace orvanel {
namespace {

constexpr std::size_t FewValues = 12;  // listed whole when a parameter takes no more
// A setting as show prints it takes about 40 characters: one five times
// that long is a slip (a paste gone wrong), refused before it is read, and
// quoted no further than its start.
constexpr std::size_t MaxSettingCharacters = 200;
constexpr std::size_t QuotedStart = 24;
constexpr std::string_view NameOfName = "Patch Name";
constexpr char ToneLetter[ToneBlockCount] = {'A', 'B', 'C', 'D'};

using Block = std::array<std::uint8_t, CommonBlockSize>;  // a common block, or a tone's in its first 72

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool StartsCharacter(char c) { return (c & 0xC0) != 0x80; }

// Characters, each of however many UTF-8 bytes.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// Lower case, its blanks and hyphens aside: "Solo Switch", "solo-switch" and
// "SOLOSWITCH" are one name.
std::string Folded(std::string_view text) {
  std::string folded;
  for (const char c : text) {
    if (c != ' ' && c != '-') folded += LowerAscii(c);
  }
  return folded;
}

// Every name a parameter goes by in `show`: its row's, the name of the value
// it is part of ("WG Waveform"), and "Patch Name" for the name.
struct ParameterName {
  std::string folded;
  std::string_view name;
  std::size_t row;
};

const std::vector<ParameterName>& ParameterNames() {
  static const std::vector<ParameterName> names = [] {
    std::vector<ParameterName> all;
    const auto add = [&](std::string_view name, std::size_t row) {
      std::string folded = Folded(name);
      const bool taken =
          std::any_of(all.begin(), all.end(), [&](const ParameterName& n) { return n.folded == folded; });
      if (!taken) all.push_back({std::move(folded), name, row});
    };
    add(NameOfName, 0);
    for (std::size_t row = 0; row < Parameters.size(); ++row) {
      add(ShownName(row), row);
      add(Parameters[row].name, row);
    }
    return all;
  }();
  return names;
}

// A letter, a digit, a blank or a hyphen, or another character that a name
// holds: "(bytes 0-15)".
bool CanBeInAName(char c) {
  static const std::string others = [] {
    std::string found;
    for (const ParameterName& name : ParameterNames()) {
      for (const char n : name.name) {
        const char lower = LowerAscii(n);
        if (!(lower >= 'a' && lower <= 'z') && !(n >= '0' && n <= '9') && found.find(n) == std::string::npos) {
          found += n;
        }
      }
    }
    return found;
  }();
  const char lower = LowerAscii(c);
  return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         others.find(c) != std::string::npos;
}

// "; did you mean Solo Switch?", "; did you mean LFO1 Rate or LFO2 Rate?", or
// nothing.
std::string Suggestion(std::string_view folded) {
  std::vector<std::string_view> folded_names;
  for (const ParameterName& name : ParameterNames()) folded_names.push_back(name.folded);
  std::vector<std::string> nearest;
  for (const std::size_t i : NearestNames(folded, folded_names)) {
    nearest.emplace_back(ParameterNames()[i].name);
  }
  return nearest.empty() ? "" : "; did you mean " + Listed(nearest, " or ") + "?";
}

struct Named {
  std::size_t row;
  std::optional<std::size_t> tone;  // for a tone parameter set in one tone
};

Named ParameterNamed(std::string_view text) {
  std::string_view name = Trimmed(text);
  std::optional<std::size_t> tone;
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = LowerAscii(name[0]);
    if (letter < 'a' || letter > 'd') {
      throw SettingError(Quoted(name.substr(0, 2)) + " is no tone: A:, B:, C: or D: names one");
    }
    tone = static_cast<std::size_t>(letter - 'a');
    if (Trimmed(name.substr(2)).empty()) {
      throw SettingError(Quoted(name) + " names tone " + ToneLetter[*tone] + " and no parameter: as in " +
                         ToneLetter[*tone] + ":TVF Filter Mode=LP");
    }
    name = Trimmed(name.substr(2));
  }
  const auto wrong = std::find_if(name.begin(), name.end(), [](char c) { return !CanBeInAName(c); });
  if (wrong != name.end()) {
    // The whole character, of however many UTF-8 bytes, and the name without
    // such characters for the suggestion.
    const auto end = std::find_if(wrong + 1, name.end(), [](char c) { return (c & 0xC0) != 0x80; });
    std::string kept;
    std::copy_if(name.begin(), name.end(), std::back_inserter(kept), CanBeInAName);
    throw SettingError(
        Quoted(name) + " holds " +
        Quoted(name.substr(static_cast<std::size_t>(wrong - name.begin()), static_cast<std::size_t>(end - wrong))) +
        ", which no parameter's name does: a name holds letters, digits, blanks and hyphens" +
        Suggestion(Folded(kept)));
  }
  const std::string folded = Folded(name);
  const auto& names = ParameterNames();
  const auto found =
      std::find_if(names.begin(), names.end(), [&](const ParameterName& n) { return n.folded == folded; });
  if (found == names.end()) {
    const std::string suggestion = Suggestion(folded);
    throw SettingError("no parameter is called " + Quoted(name) +
                       (suggestion.empty() ? "; the names are those that show lists" : suggestion));
  }
  if (tone && Parameters[found->row].block != ParameterBlock::Tone) {
    throw SettingError(std::string(found->row == 0 ? NameOfName : ShownName(found->row)) +
                       " is common to the patch, in no tone");
  }
  return {found->row, tone};
}

std::size_t BlockStart(ParameterBlock block, std::size_t tone) {
  return block == ParameterBlock::Common ? 0 : CommonBlockSize + tone * ToneBlockSize;
}

PatchByteRule RuleOf(std::size_t row) {
  return PatchByteRules[BlockStart(Parameters[row].block, 0) + Parameters[row].offset];
}

// A block as the rules leave it: each fixed byte at its value.
Block RuledBlock(ParameterBlock block) {
  Block bytes{};
  for (std::size_t i = 0; i < BlockSize(block); ++i) {
    const PatchByteRule rule = PatchByteRules[BlockStart(block, 0) + i];
    if (rule.kind != RuleKind::Drawn) bytes[i] = rule.value;
  }
  return bytes;
}

std::string Shown(std::size_t row, Block block, unsigned value) {
  block[Parameters[row].offset] = static_cast<std::uint8_t>(value);
  std::string out;
  AppendShownParameter(out, row, block);
  return out;
}

// Without a blank between a number and the word after it: "6.0 Hz" as
// "6.0Hz", "98 %" as "98%"; "LFO2 50" stays.
std::string Compact(std::string_view text) {
  std::string compact;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool after_digit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
    const bool before_digit = i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (text[i] == ' ' && after_digit && !before_digit && i + 1 < text.size()) continue;
    compact += text[i];
  }
  return compact;
}

bool IsNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const auto digits = [](std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return point == std::string_view::npos ? digits(text)
                                         : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// Whether the panel's `shown` answers to `value`: "6.0 Hz" to "6.0 hz",
// "6.0Hz" and "6.0"; "72 EP Hard" to "72"; "12" to "+12"; "+" to "+".
bool Answers(std::string_view shown, std::string_view value) {
  value = Trimmed(value);
  // Compact takes out at most one blank after each digit: a value more than
  // twice as long as `shown` is none of its forms, and costs nothing more.
  if (value.size() > 2 * shown.size() + 2) return false;
  if (value.size() > 1 && value[0] == '+' && value[1] >= '0' && value[1] <= '9') value.remove_prefix(1);
  if (SameLetters(Compact(shown), Compact(value))) return true;
  const std::size_t blank = shown.find(' ');
  return blank != std::string_view::npos && IsNumber(value) && shown.substr(0, blank) == value;
}

// What a parameter takes in a block: "OFF or ON", "0 to 48".
std::string Takes(std::size_t row, const Block& block) {
  const unsigned max = RuleOf(row).value;
  std::string takes;
  if (max + 1 <= FewValues) {
    for (unsigned v = 0; v <= max; ++v) takes += (v == 0 ? "" : v == max ? " or " : ", ") + Shown(row, block, v);
  } else {
    takes = Shown(row, block, 0) + " to " + Shown(row, block, max);
  }
  return takes;
}

// One parameter of one block, as asked.
struct Asked {
  std::size_t row;
  std::size_t tone;     // 0 for a common parameter
  std::string setting;  // "A:TVF Filter Mode=LP", trimmed
  std::string value;    // "LP"
  std::size_t Offset() const { return BlockStart(Parameters[row].block, tone) + Parameters[row].offset; }
};

// Whether `shown`, a number and a name ("46 Kalimba"), answers to `value` by
// its name alone: "Kalimba", "kalimba". A number answers as Answers has it.
bool AnswersByName(std::string_view shown, std::string_view value) {
  value = Trimmed(value);
  const std::size_t blank = shown.find(' ');
  if (blank == std::string_view::npos || !IsNumber(shown.substr(0, blank)) || IsNumber(value)) return false;
  const std::string_view name = shown.substr(blank + 1);
  return value.size() <= 2 * name.size() + 2 && SameLetters(Compact(name), Compact(value));
}

// The lowest raw value of the asked parameter that shows as asked in `block`;
// else the one value that answers by its name alone. A name that several
// values share (a unit: "ms") answers for none of them.
std::optional<std::uint8_t> LowestAnswering(const Asked& asked, const Block& block) {
  std::optional<std::uint8_t> by_name;
  std::size_t named = 0;
  for (unsigned v = 0; v <= RuleOf(asked.row).value; ++v) {
    const std::string shown = Shown(asked.row, block, v);
    if (Answers(shown, asked.value)) return static_cast<std::uint8_t>(v);
    if (AnswersByName(shown, asked.value)) {
      by_name = static_cast<std::uint8_t>(v);
      ++named;
    }
  }
  return named == 1 ? by_name : std::nullopt;
}

// The raw value of the asked parameter, given its block as the rules and the
// other settings leave it. A display that hangs on a byte left to be drawn
// must answer alike for every value that byte may take.
std::uint8_t ValueOf(const Asked& asked, Block block, bool condition_known) {
  const std::string name(ShownName(asked.row));
  const ShownRule& rule = ParameterRules[asked.row];
  if (rule.condition_row == NoRow || condition_known) {
    if (const auto value = LowestAnswering(asked, block)) return *value;
    throw SettingError(name + " takes " + Takes(asked.row, block) + ", not " + Quoted(Trimmed(asked.value)));
  }
  const std::size_t condition = Parameters[rule.condition_row].offset;
  const std::string condition_name(ShownName(rule.condition_row));
  std::vector<std::optional<std::uint8_t>> values;
  std::vector<std::string> shows_so;
  std::vector<std::string> takes;
  for (unsigned c = 0; c <= RuleOf(rule.condition_row).value; ++c) {
    block[condition] = static_cast<std::uint8_t>(c);
    values.push_back(LowestAnswering(asked, block));
    if (values.back()) shows_so.push_back(Shown(rule.condition_row, block, c));
    const std::string range = Takes(asked.row, block);
    if (std::find(takes.begin(), takes.end(), range) == takes.end()) takes.push_back(range);
  }
  if (values.front() && std::all_of(values.begin(), values.end(), [&](const auto& v) { return v == values.front(); })) {
    return *values.front();
  }
  if (shows_so.empty()) {
    throw SettingError(name + " takes " + Listed(takes, " or ") + " as " + condition_name + " has it, not " +
                       Quoted(Trimmed(asked.value)));
  }
  if (shows_so.size() == values.size()) {
    throw SettingError(asked.setting + " is another value as " + condition_name + " has it: set " + condition_name +
                       " too");
  }
  throw SettingError(asked.setting + " holds only where " + condition_name + " is " + Listed(shows_so, " or ") +
                     ": set " + condition_name + " too");
}

}  // namespace

PatchSettings ReadSettings(std::span<const std::string> texts) {
  PatchSettings settings;
  std::vector<Asked> asked;
  for (const std::string& text : texts) {
    if (const std::size_t count = CharacterCount(text); count > MaxSettingCharacters) {
      throw SettingError("a setting has at most " + std::to_string(MaxSettingCharacters) + " characters, and " +
                         QuotedStartOf(text, QuotedStart) + " has " + std::to_string(count));
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      throw SettingError(Quoted(text) +
                         " has no value: give NAME=VALUE as the panel shows them, as in Solo Switch=OFF");
    }
    const Named named = ParameterNamed(std::string_view(text).substr(0, equals));
    const std::string value = text.substr(equals + 1);
    const Parameter& parameter = Parameters[named.row];
    if (ParameterRules[named.row].form.kind == ShownKind::Text) {
      // The name, as it stands after '=': leading blanks are part of it.
      if (const auto problem = PatchNameProblem(value)) throw SettingError(std::string(NameOfName) + ": " + *problem);
      const std::array<std::uint8_t, PatchNameSize> name = PatchNameBytes(value);
      if (settings.name && *settings.name != name) {
        throw SettingError(std::string(NameOfName) + " is set to two names: give one");
      }
      settings.name = name;
      continue;
    }
    if (RuleOf(named.row).kind != RuleKind::Drawn || ParameterEnd(named.row) != parameter.offset + 1U) {
      throw SettingError("Orvanel's rules hold " + std::string(ShownName(named.row)) +
                         " as it is, so that every bank has it alike: it cannot be set");
    }
    const std::size_t tones = parameter.block == ParameterBlock::Tone && !named.tone ? ToneBlockCount : 1;
    for (std::size_t i = 0; i < tones; ++i) {
      asked.push_back({named.row, named.tone.value_or(i), std::string(Trimmed(text)), value});
    }
  }

  // The bytes that no display hangs on first, so that a display that hangs
  // on one sees it whichever setting came first.
  std::stable_partition(asked.begin(), asked.end(),
                        [](const Asked& a) { return ParameterRules[a.row].condition_row == NoRow; });
  std::map<std::size_t, std::size_t> set_at;  // patch offset: its setting in settings.bytes
  for (const Asked& each : asked) {
    const Parameter& parameter = Parameters[each.row];
    const std::size_t start = BlockStart(parameter.block, each.tone);
    Block block = RuledBlock(parameter.block);
    const ShownRule& rule = ParameterRules[each.row];
    bool condition_known = false;
    if (rule.condition_row != NoRow) {
      const std::size_t condition = Parameters[rule.condition_row].offset;
      condition_known = PatchByteRules[start + condition].kind != RuleKind::Drawn;
      if (const auto found = set_at.find(start + condition); found != set_at.end()) {
        block[condition] = settings.bytes[found->second].value;
        condition_known = true;
      }
    }
    const std::uint8_t value = ValueOf(each, block, condition_known);
    const std::size_t offset = each.Offset();
    if (const auto found = set_at.find(offset); found != set_at.end()) {
      const ByteSetting& earlier = settings.bytes[found->second];
      if (earlier.value == value) continue;
      const std::string where =
          parameter.block == ParameterBlock::Tone ? std::string(" in tone ") + ToneLetter[each.tone] : "";
      throw SettingError(std::string(ShownName(each.row)) + where + " is set to two values, " + Quoted(earlier.asked) +
                         " and " + Quoted(each.setting) + ": give one");
    }
    set_at[offset] = settings.bytes.size();
    settings.bytes.push_back({offset, value, each.row, each.setting});
  }
  std::sort(settings.bytes.begin(), settings.bytes.end(),
            [](const ByteSetting& a, const ByteSetting& b) { return a.offset < b.offset; });
  return settings;
}

std::vector<std::string_view> SettableNames() {
  std::vector<std::string_view> names = {NameOfName};
  for (std::size_t row = 1; row < Parameters.size(); ++row) {
    if (RuleOf(row).kind == RuleKind::Drawn && ParameterEnd(row) == Parameters[row].offset + 1U) {
      names.push_back(ShownName(row));
    }
  }
  return names;
}

std::vector<std::string> WordValues(std::string_view name) {
  std::optional<Named> named;
  try {
    named = ParameterNamed(name);
  } catch (const SettingError&) {
    return {};
  }
  const std::size_t row = named->row;
  const ShownRule& rule = ParameterRules[row];
  const ShownKind kind = rule.form.kind;
  const bool words = kind == ShownKind::List || kind == ShownKind::Table || kind == ShownKind::Tones;
  // A display that hangs on a byte still to be drawn has no one set of words.
  const bool known = rule.condition_row == NoRow || RuleOf(rule.condition_row).kind != RuleKind::Drawn;
  if (!words || !known || RuleOf(row).kind != RuleKind::Drawn) return {};
  const Block block = RuledBlock(Parameters[row].block);
  std::vector<std::string> values;
  for (unsigned v = 0; v <= RuleOf(row).value; ++v) values.push_back(Shown(row, block, v));
  return values;
}

void ApplySettings(const PatchSettings& settings, Patch patch, std::string_view where) {
  if (settings.name) std::copy(settings.name->begin(), settings.name->end(), patch.begin());
  for (const ByteSetting& setting : settings.bytes) patch[setting.offset] = setting.value;
  // A display that hangs on a byte the rules hold (the waveform on its
  // source) hangs on the patch's own where it came from elsewhere.
  for (const ByteSetting& setting : settings.bytes) {
    const ShownRule& rule = ParameterRules[setting.row];
    if (rule.condition_row == NoRow && rule.high_row == NoRow) continue;
    const Parameter& parameter = Parameters[setting.row];
    const std::size_t tone =
        parameter.block == ParameterBlock::Tone ? (setting.offset - CommonBlockSize) / ToneBlockSize : 0;
    const auto block =
        std::span<const std::uint8_t>(patch).subspan(BlockStart(parameter.block, tone), BlockSize(parameter.block));
    std::string shown;
    AppendShownParameter(shown, setting.row, block);
    const std::string_view value = std::string_view(setting.asked).substr(setting.asked.find('=') + 1);
    if (Answers(shown, value) || AnswersByName(shown, value)) continue;
    std::string text = setting.asked + " does not hold in " + std::string(where);
    if (parameter.block == ParameterBlock::Tone) text += std::string(" tone ") + ToneLetter[tone];
    text += ": it shows " + shown + " there";
    if (rule.condition_row != NoRow) {
      std::string condition;
      AppendShownParameter(condition, rule.condition_row, block);
      text += ", where " + std::string(ShownName(rule.condition_row)) + " is " + condition;
    }
    throw SettingError(text);
  }
}

void ApplySettings(const PatchSettings& settings, Bank& bank) {
  if (settings.Empty()) return;
  for (std::size_t k = 1; k <= PatchCount; ++k) ApplySettings(settings, PatchOf(bank, k), PatchNumber(k - 1));
}

}  // namespace orvanel
