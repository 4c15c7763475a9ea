/*
 * Holds the 14 commands in one table, in the order help lists them, and makes every text about
 * them from its rows. Usage lines come from each synopsis, and the general help pads each summary
 * to one column. A command's help aligns its options, and the option list is what an unknown
 * option is told of. Lookup is by exact name, or by nearness for a suggestion.
 */
#include "cli/command_table.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/nearest.h"
#include "cli/backups.h"

namespace orvanel {

// Each defined with its command, in cli/NAME.cpp.
extern const Command GenerateCommand;
extern const Command ClimbCommand;
extern const Command CheckCommand;
extern const Command ShowCommand;
extern const Command ExtractCommand;
extern const Command MergeCommand;
extern const Command NameCommand;
extern const Command PortsCommand;
extern const Command DoctorCommand;
extern const Command SendCommand;
extern const Command AuditionCommand;
extern const Command ReceiveCommand;
extern const Command UndoCommand;
extern const Command ExportCommand;

namespace {

// Its order is the order of usage and help; a command not in it is neither found nor listed.
constexpr std::array<const Command*, 14> Table = {
    &GenerateCommand, &ClimbCommand,  &CheckCommand, &ShowCommand,     &ExtractCommand, &MergeCommand, &NameCommand,
    &PortsCommand,    &DoctorCommand, &SendCommand,  &AuditionCommand, &ReceiveCommand, &UndoCommand,  &ExportCommand,
};

constexpr std::string_view ExitCodes =
    "Exit codes: 0 done (check: every file valid); 1 a fault: faults found in a file,\n"
    "a file that cannot be written, a transfer that stopped; 2 a usage error, a file\n"
    "that cannot be read, or nothing to talk to (no MIDI system, no such port).\n";

// Writes one line for each '\n'-separated form. `first` is shared across calls, so only the very
// first line says "usage:" and the rest are indented to match. Example: synopsis "A\nB" for x
// gives "usage: orvanel-bank x A", then "       orvanel-bank x B".
void AppendUsage(std::string& out, const Command& command, bool& first) {
  std::string_view forms = command.synopsis;
  for (;;) {
    // An empty synopsis gives end 0, so the line is the command's name alone, with no trailing
    // blank.
    const std::size_t end = std::min(forms.find('\n'), forms.size());
    out += first ? "usage: " : "       ";
    out += "orvanel-bank ";
    out += command.name;
    if (end != 0) out.append(" ").append(forms.substr(0, end));
    out += '\n';
    first = false;
    if (end == forms.size()) return;
    forms.remove_prefix(end + 1);
  }
}

// `text` in lines of at most 80 characters, broken at blanks.
std::string Wrapped(const std::string& text) {
  constexpr std::size_t Width = 80;
  std::string out;
  std::size_t line_start = 0;
  std::size_t word = 0;
  // Greedy: each word goes on the current line unless the line, a blank and the word together
  // would pass Width. Example: with 75 characters on the line, a 7-letter word needs 83, so it
  // starts a new line.
  while (word < text.size()) {
    std::size_t end = text.find(' ', word);
    if (end == std::string::npos) end = text.size();
    if (word != 0) out += out.size() - line_start + 1 + (end - word) > Width ? '\n' : ' ';
    // line_start marks where the current output line begins, so the length above counts only that
    // line; a word longer than Width still stands whole.
    if (!out.empty() && out.back() == '\n') line_start = out.size();
    out.append(text, word, end - word);
    word = end + 1;
  }
  return out + "\n";
}

std::string OptionForm(const Option& option) {
  std::string form(option.name);
  if (!option.value.empty()) form.append(" ").append(option.value);
  return form;
}

}  // namespace

std::span<const Command* const> Commands() { return Table; }

const Command* FindCommand(std::string_view name) {
  // Exact match only; nullptr where no name equals `name`.
  const auto found = std::find_if(Table.begin(), Table.end(), [&](const Command* c) { return c->name == name; });
  return found == Table.end() ? nullptr : *found;
}

const Command* NearestCommand(std::string_view name) {
  std::vector<std::string_view> names;
  // Names are gathered in Table's order, so the index that NearestNames gives picks the same
  // command in Table.
  for (const Command* command : Table) names.push_back(command->name);
  const std::vector<std::size_t> nearest = NearestNames(name, names, 1);
  return nearest.empty() ? nullptr : Table[nearest.front()];
}

std::string UsageText() {
  std::string out;
  bool first = true;
  for (const Command* command : Table) AppendUsage(out, *command, first);
  out += "       orvanel-bank help [COMMAND] | COMMAND --help\n";
  out += "       orvanel-bank --version\n";
  return out;
}

std::string HelpText() {
  std::size_t width = 0;
  // Each name is padded to the longest plus two; with "generate" at 8 letters, "ports" gets 5
  // blanks before its summary.
  for (const Command* command : Table) width = std::max(width, command->name.size());
  std::string out = UsageText() + "\nCommands:\n";
  for (const Command* command : Table) {
    out.append("  ").append(command->name).append(width + 2 - command->name.size(), ' ');
    out.append(command->summary).append("\n");
  }
  out += "\norvanel-bank COMMAND --help explains the command's options.\n\n";
  out += Wrapped(
             "Files: a FILE or SOURCE may be a Standard MIDI File that holds JD-800 SysEx, as banks are often "
             "shared: it is read as the messages it would send.") +
         "\n";
  out += Wrapped(BackupsHelp()) + "\n";
  out += ExitCodes;
  return out;
}

std::string CommandHelpText(const Command& command) {
  std::string out;
  bool first = true;
  AppendUsage(out, command, first);
  out.append("\n").append(command.summary).append("\n");
  std::size_t width = 0;
  // Options are aligned the same way, by their longest form.
  for (const Option* option : command.options) width = std::max(width, OptionForm(*option).size());
  if (!command.options.empty()) out += "\nOptions:\n";
  for (const Option* option : command.options) {
    const std::string form = OptionForm(*option);
    out.append("  ").append(form).append(width + 2 - form.size(), ' ').append(option->help).append("\n");
  }
  // Appended, not added: g++ 12 warns wrongly of overflow in "\n" + string.
  if (command.more != nullptr) out.append("\n").append(Wrapped(command.more()));
  out += "\n";
  out += ExitCodes;
  return out;
}

std::string OptionList(const Command& command) {
  std::string list;
  for (const Option* option : command.options) list += (list.empty() ? "" : ", ") + OptionForm(*option);
  // "none" where the command has no options, so the message still reads whole.
  return list.empty() ? "none" : list;
}

}  // namespace orvanel
