// How the instrument shows a parameter byte, read from the `shown` column of
// the parameter table at compile time:
//   v, v+1, v-50, 2v-98 %, 0.1+0.1v Hz   a number: (base + scale v) / 10^decimals, then a unit
//   note(v), note(v+24)                  a note name, 60 = C4
//   OFF/ON, HP/BP/LP, ...                the names of 0, 1, 2, ...
//   table(delay-tap)                     row v of that display table (bank/display_tables.h)
//   tones (A=1 B=2 C=4 D=8)              which of the four tones, as ABCD with '-' for one left out
//   text                                 the patch name, shown by the caller
//   unused                               a byte the instrument ignores: shown as nothing
//   with(WG Waveform LSB)                shown as nothing: the byte is the high 7 bits of that
//                                        parameter's value, shown there
//   X if Reverb Type <= 5 else Y         form X while the byte of that parameter in the same
//                                        block (for a tone, the same tone) passes the test, else Y
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bank/display_tables.h"
#include "bank/parameter_table.h"

namespace orvanel {

// From Number on, the kinds that show a value of their own.
enum class ShownKind : std::uint8_t { Invalid, Text, Unused, With, Number, Note, List, Table, Tones };

struct ShownForm {
  ShownKind kind = ShownKind::Invalid;
  int base = 0;  // Number: (base + scale v) / 10^decimals; Note: the note is v + base
  int scale = 1;
  int decimals = 0;
  std::string_view unit;              // Number: shown after a blank
  std::string_view items;             // List: the names, separated by '/'
  std::span<const DisplayRow> table;  // Table: row v shows value v
  std::size_t row = NoRow;            // With: the parameter whose value the byte is part of
};

enum class Comparison : std::uint8_t { Below, AtMost, Equal, AtLeast, Above };

// A parameter's whole display: one form, or two and the test of another byte
// that picks between them.
struct ShownRule {
  ShownForm form;                     // the form, or the one while the test passes
  ShownForm otherwise;                // the form while it fails
  std::size_t condition_row = NoRow;  // the parameter whose byte is tested
  Comparison comparison = Comparison::Equal;
  int operand = 0;
  std::size_t high_row = NoRow;  // the with() parameter that gives the value's high 7 bits (ParameterRules)
};

constexpr bool ShowsAValue(const ShownForm& form) { return form.kind >= ShownKind::Number; }

namespace detail {

constexpr ShownForm OfKind(ShownKind kind, int base = 0) {
  ShownForm form;
  form.kind = kind;
  form.base = base;
  return form;
}

struct Decimal {
  int mantissa = 0;
  int decimals = 0;
  bool read = false;
};

constexpr Decimal ReadDecimal(std::string_view text, std::size_t& at) {
  Decimal number;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      number.mantissa = number.mantissa * 10 + (c - '0');
      number.decimals += point ? 1 : 0;
      number.read = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return number;
}

constexpr int Scaled(Decimal number, int decimals) {
  int mantissa = number.mantissa;
  for (int i = number.decimals; i < decimals; ++i) mantissa *= 10;
  return mantissa;
}

// [base+][scale]v[+base|-base][ unit]
constexpr ShownForm ParseLinear(std::string_view text) {
  std::size_t at = 0;
  Decimal base{0, 0, false};
  Decimal scale = ReadDecimal(text, at);
  if (scale.read && at < text.size() && text[at] == '+') {
    base = scale;
    scale = ReadDecimal(text, ++at);
  }
  if (!scale.read) scale = {1, 0, true};
  if (at == text.size() || text[at] != 'v') return {};
  ++at;
  int sign = 1;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    if (base.read) return {};
    sign = text[at] == '-' ? -1 : 1;
    base = ReadDecimal(text, ++at);
    if (!base.read) return {};
  }
  std::string_view unit;
  if (at < text.size()) {
    unit = text.substr(at + 1);
    // One word, so that a conditional form never reads as a unit.
    if (text[at] != ' ' || unit.empty() || unit.find(' ') != std::string_view::npos) return {};
  }
  const int decimals = std::max(base.decimals, scale.decimals);
  ShownForm form = OfKind(ShownKind::Number, sign * Scaled(base, decimals));
  form.scale = Scaled(scale, decimals);
  form.decimals = decimals;
  form.unit = unit;
  return form;
}

constexpr bool HasEmptyItem(std::string_view items) {
  return items.starts_with('/') || items.ends_with('/') || items.find("//") != std::string_view::npos;
}

// The argument of `name(...)`, when `shown` is that.
constexpr std::optional<std::string_view> Argument(std::string_view shown, std::string_view name) {
  if (!shown.starts_with(name) || !shown.substr(name.size()).starts_with('(') || !shown.ends_with(')')) return {};
  return shown.substr(name.size() + 1, shown.size() - name.size() - 2);
}

inline constexpr std::string_view ToneLettersForm = "tones (A=1 B=2 C=4 D=8)";

// Every form but the conditional one.
constexpr ShownForm ParseForm(std::string_view shown, ParameterBlock block) {
  if (shown == "text") return OfKind(ShownKind::Text);
  if (shown == "unused") return OfKind(ShownKind::Unused);
  if (shown == ToneLettersForm) return OfKind(ShownKind::Tones);
  if (const auto argument = Argument(shown, "note")) {
    const ShownForm inner = ParseLinear(*argument);
    if (inner.kind != ShownKind::Number || inner.scale != 1 || inner.decimals != 0 || !inner.unit.empty()) return {};
    return OfKind(ShownKind::Note, inner.base);
  }
  if (const auto argument = Argument(shown, "table")) {
    ShownForm form = OfKind(ShownKind::Table);
    form.table = DisplayTable(*argument);
    return form.table.empty() ? ShownForm{} : form;
  }
  if (const auto argument = Argument(shown, "with")) {
    ShownForm form = OfKind(ShownKind::With);
    form.row = RowNamed(*argument, block);
    return form.row == NoRow ? ShownForm{} : form;
  }
  if (shown.find('/') != std::string_view::npos) {
    if (HasEmptyItem(shown)) return {};
    ShownForm form = OfKind(ShownKind::List);
    form.items = shown;
    return form;
  }
  return ParseLinear(shown);
}

constexpr std::optional<Comparison> ComparisonNamed(std::string_view name) {
  constexpr std::pair<std::string_view, Comparison> Names[] = {
      {"<", Comparison::Below},    {"<=", Comparison::AtMost}, {"=", Comparison::Equal},
      {">=", Comparison::AtLeast}, {">", Comparison::Above},
  };
  for (const auto& [text, comparison] : Names) {
    if (name == text) return comparison;
  }
  return {};
}

// PARAMETER OP N, into `rule`.
constexpr bool ParseCondition(std::string_view text, ParameterBlock block, ShownRule& rule) {
  const std::size_t operand_at = text.rfind(' ');
  if (operand_at == std::string_view::npos || operand_at + 1 == text.size() ||
      text.find_first_not_of("0123456789", operand_at + 1) != std::string_view::npos) {
    return false;
  }
  std::size_t at = operand_at + 1;
  rule.operand = ReadDecimal(text, at).mantissa;
  const std::size_t comparison_at = text.rfind(' ', operand_at - 1);
  if (comparison_at == std::string_view::npos) return false;
  const auto comparison = ComparisonNamed(text.substr(comparison_at + 1, operand_at - comparison_at - 1));
  if (!comparison) return false;
  rule.comparison = *comparison;
  rule.condition_row = RowNamed(text.substr(0, comparison_at), block);
  return rule.condition_row != NoRow;
}

}  // namespace detail

// The display of a parameter of `block` (the names a form refers to are that
// block's).
constexpr ShownRule ParseShown(std::string_view shown, ParameterBlock block = ParameterBlock::Common) {
  ShownRule rule;
  const std::size_t if_at = shown.find(" if ");
  if (if_at == std::string_view::npos) {
    rule.form = detail::ParseForm(shown, block);
    return rule;
  }
  const std::size_t else_at = shown.find(" else ", if_at);
  if (else_at == std::string_view::npos) return {};
  rule.form = detail::ParseForm(shown.substr(0, if_at), block);
  rule.otherwise = detail::ParseForm(shown.substr(else_at + 6), block);
  if (!ShowsAValue(rule.form) || !ShowsAValue(rule.otherwise) ||
      !detail::ParseCondition(shown.substr(if_at + 4, else_at - if_at - 4), block, rule)) {
    return {};
  }
  return rule;
}

// The displays of the parameter table, row by row.
inline constexpr auto ParameterRules = [] {
  std::array<ShownRule, Parameters.size()> rules{};
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    rules[row] = ParseShown(Parameters[row].shown, Parameters[row].block);
  }
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    if (rules[row].form.kind == ShownKind::With) rules[rules[row].form.row].high_row = row;
  }
  return rules;
}();

namespace detail {

// Every form read; a with() row part of a value that one other row shows,
// and the only one; no test of a row on its own byte.
constexpr bool AreWhole(std::span<const ShownRule> rules) {
  for (std::size_t row = 0; row < rules.size(); ++row) {
    const ShownForm& form = rules[row].form;
    if (form.kind == ShownKind::Invalid || rules[row].condition_row == row) return false;
    if (form.kind == ShownKind::With && (!ShowsAValue(rules[form.row].form) || rules[form.row].high_row != row)) {
      return false;
    }
  }
  return true;
}

}  // namespace detail

static_assert(detail::AreWhole(ParameterRules),
              "every shown form of the parameter table must be one that ParseShown reads, each with() part of "
              "one other parameter's value");

// The name a value goes by where it is shown whole: a value of two bytes by
// what their rows' names share ("WG Waveform"), any other by its row's name.
constexpr std::string_view ShownName(std::size_t row) {
  const std::string_view name = Parameters[row].name;
  if (ParameterRules[row].high_row == NoRow) return name;
  const std::string_view high = Parameters[ParameterRules[row].high_row].name;
  std::size_t shared = 0;
  while (shared < name.size() && shared < high.size() && name[shared] == high[shared]) ++shared;
  while (shared > 0 && name[shared - 1] == ' ') --shared;
  return name.substr(0, shared);
}
static_assert(
    [] {
      for (std::size_t row = 0; row < Parameters.size(); ++row) {
        if (ShownName(row).empty()) return false;
      }
      return true;
    }(),
    "the rows of a value of two bytes must have names that share a beginning");

// Appends `number` in decimal.
void AppendInteger(std::string& out, int number);

// Appends how the instrument shows parameter `row` of the table, given the
// bytes of its block: the common block, or the tone's. A value a list, a table
// or the tone letters have no word for is shown as '?' and the number; Text,
// Unused and With append nothing.
void AppendShownParameter(std::string& out, std::size_t row, std::span<const std::uint8_t> block);

}  // namespace orvanel
