/*
 * Turns a parameter byte into the text the instrument shows for it. AppendShownParameter takes the
 * row's rule from ParameterRules, adds any high byte, and picks the form by testing the condition
 * byte. The anonymous helpers then write that form by its kind. A list, a table or the tone
 * letters write a value they have no word for as '?' and the number.
 */
#include "bank/shown_value.h"

#include <charconv>

namespace orvanel {
namespace {

void AppendUnknown(std::string& out, int value) {
  out += '?';
  AppendInteger(out, value);
}

// The value becomes base + scale v, in units of 10^-decimals. For "0.1+0.1v Hz" (base 1, scale 1,
// decimals 1), v = 5 gives 6, written "0.6 Hz".
void AppendNumber(std::string& out, const ShownForm& form, int value) {
  const int number = form.base + form.scale * value;
  if (form.decimals == 0) {
    AppendInteger(out, number);
  } else {
    int unit = 1;
    for (int i = 0; i < form.decimals; ++i) unit *= 10;
    // The sign is written apart from the digits, so that -5 shows as "-0.5"; integer division
    // alone would drop the sign below one unit.
    const int magnitude = number < 0 ? -number : number;
    if (number < 0) out += '-';
    AppendInteger(out, magnitude / unit);
    out += '.';
    for (int digit = unit / 10; digit > 0; digit /= 10) out += static_cast<char>('0' + magnitude / digit % 10);
  }
  if (!form.unit.empty()) {
    out += ' ';
    out += form.unit;
  }
}

// Octave is note / 12 - 1, so 60 gives "C" and 4: C4.
void AppendNote(std::string& out, int note) {
  static constexpr std::string_view Names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  out += Names[note % 12];
  AppendInteger(out, note / 12 - 1);
}

// Each pass drops one item and its '/'. For "HP/BP/LP", value 2 gives "LP"; value 3 passes the
// last item and falls to '?3'.
void AppendListItem(std::string& out, std::string_view items, int value) {
  for (int index = 0;; ++index) {
    const std::size_t slash = items.find('/');
    if (index == value) {
      out += items.substr(0, slash);
      return;
    }
    if (slash == std::string_view::npos) break;
    items.remove_prefix(slash + 1);
  }
  AppendUnknown(out, value);
}

void AppendTableRow(std::string& out, std::span<const DisplayRow> table, int value) {
  if (static_cast<std::size_t>(value) >= table.size()) return AppendUnknown(out, value);
  out += table[static_cast<std::size_t>(value)].shown;
}

// Bit t of the value gives letter 'A' + t, else '-': 5 (bits 0 and 2) shows "A-C-".
void AppendToneLetters(std::string& out, int value) {
  if (value > 15) return AppendUnknown(out, value);
  for (unsigned tone = 0; tone < ToneBlockCount; ++tone) {
    out += (value >> tone & 1) != 0 ? static_cast<char>('A' + tone) : '-';
  }
}

void AppendShown(std::string& out, const ShownForm& form, int value) {
  switch (form.kind) {
    case ShownKind::Number:
      return AppendNumber(out, form, value);
    case ShownKind::Note:
      return AppendNote(out, form.base + value);
    case ShownKind::List:
      return AppendListItem(out, form.items, value);
    case ShownKind::Table:
      return AppendTableRow(out, form.table, value);
    case ShownKind::Tones:
      return AppendToneLetters(out, value);
    case ShownKind::Invalid:
    case ShownKind::Text:
    case ShownKind::Unused:
    case ShownKind::With:
      return;
  }
}

bool Passes(const ShownRule& rule, int tested) {
  switch (rule.comparison) {
    case Comparison::Below:
      return tested < rule.operand;
    case Comparison::AtMost:
      return tested <= rule.operand;
    case Comparison::Equal:
      return tested == rule.operand;
    case Comparison::AtLeast:
      return tested >= rule.operand;
    case Comparison::Above:
      return tested > rule.operand;
  }
  // Reached only for a comparison outside the five named ones.
  return false;
}

}  // namespace

void AppendInteger(std::string& out, int number) {
  // Twelve characters hold any 32-bit int with its sign, such as "-2147483648".
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendShownParameter(std::string& out, std::size_t row, std::span<const std::uint8_t> block) {
  const ShownRule& rule = ParameterRules[row];
  int value = block[Parameters[row].offset];
  // SysEx data bytes carry 7 bits each: the high byte counts 128.
  if (rule.high_row != NoRow) value += block[Parameters[rule.high_row].offset] << 7;
  // The test reads the condition row's raw byte in the same block, not its shown value.
  const bool passes = rule.condition_row == NoRow || Passes(rule, block[Parameters[rule.condition_row].offset]);
  AppendShown(out, passes ? rule.form : rule.otherwise, value);
}

}  // namespace orvanel
