/*
 * Turns the words after the program's name into a CommandLine. Help and version words are answered
 * before any parsing, and any other first word must name a command. A CLI11 parser is then built
 * with a subcommand for every command, each option a flag or a one-value option as its row says.
 * The words before any "--" are parsed, and CLI11's errors become usage errors in the table's
 * words. Last, the plain arguments are counted against the command's Operands, and each option
 * given goes to Arguments.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/command_error.h"
#include "cli/command_table.h"

namespace orvanel {
namespace {

// Ties a row of the table to the CLI11 option made for it, so that its count and values can be
// read after parsing.
struct OptionSlot {
  const Option* option;
  CLI::Option* parsed;
};

// Names the nearest command where there is one, then every command's usage.
CommandError UnknownCommand(const std::string& word) {
  std::string text = "unknown command '" + word + "'";
  if (const Command* nearest = NearestCommand(word)) text += "; did you mean " + std::string(nearest->name) + "?";
  return UsageError(text + "\n" + UsageText() + "orvanel-bank --help lists what each does");
}

// The option that CLI11's "--seed: 1 required TEXT missing" is about.
const Option* OptionNamedIn(const std::string& message, const Command& command) {
  // The text before the first ':', or the whole message where there is none; nullptr where it
  // names none of the command's options.
  const std::string name = message.substr(0, message.find(':'));
  for (const Option* option : command.options) {
    if (option->name == name) return option;
  }
  return nullptr;
}

// A switch takes no value, not even "true": "--force=false" must never be
// read as --force. CLI11 takes "--force=" and "--force=true" as the switch
// alone, so they are refused here, from the same table.
void RefuseSwitchValues(std::span<const std::string> options, const Command& command) {
  for (const std::string& word : options) {
    const std::size_t equals = word.find('=');
    // Only a word that starts with '-' and holds '=' is looked at, so a --set value such as "A:TVF
    // Filter Mode=LP" passes.
    if (!word.starts_with('-') || equals == std::string::npos) continue;
    const std::string_view name = std::string_view(word).substr(0, equals);
    // --help and -h count as switches, though no row lists them. Example: "--force=false" yields
    // the name "--force", which is refused because its row has no value.
    bool is_switch = name == "--help" || name == "-h";
    for (const Option* option : command.options) is_switch |= option->name == name && option->value.empty();
    if (is_switch) {
      throw UsageError(std::string(name) + " takes no value, as in '" + word + "': give it alone, or leave it out");
    }
  }
}

}  // namespace

CommandLine ReadCommandLine(std::span<const std::string> words) {
  CommandLine line;
  if (words.empty()) throw UsageError("name a command\n" + UsageText() + "orvanel-bank --help lists what each does");
  const std::string& first = words.front();
  if (first == "--help" || first == "-h") return line;
  if (first == "--version") {
    line.asks = CommandLine::Asks::Version;
    return line;
  }
  if (first == "help") {
    if (words.size() > 2) throw UsageError("help takes one COMMAND at most");
    if (words.size() == 2) {
      line.command = FindCommand(words[1]);
      if (line.command == nullptr) throw UnknownCommand(words[1]);
      line.asks = CommandLine::Asks::CommandHelp;
    }
    return line;
  }
  if (FindCommand(first) == nullptr) throw UnknownCommand(first);

  CLI::App app("orvanel-bank");
  app.set_help_flag();
  // "/path" is a file, on Windows too.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  struct Parsed {
    const Command* command;
    CLI::App* app;
    CLI::Option* help;
    CLI::Option* plain;
    std::vector<OptionSlot> options;
  };
  std::vector<Parsed> commands;
  for (const Command* command : Commands()) {
    CLI::App* sub = app.add_subcommand(std::string(command->name));
    // CLI11's own help flag is removed and --help,-h is added as an ordinary flag, so help is
    // counted after parsing and answered from the table.
    sub->set_help_flag();
    Parsed parsed{command, sub, sub->add_flag("--help,-h"), sub->add_option("arguments")->expected(-1)->take_all(), {}};
    for (const Option* option : command->options) {
      CLI::Option* cli = option->value.empty() ? sub->add_flag(std::string(option->name))
                                               : sub->add_option(std::string(option->name))->expected(1);
      // Counted below, so that a second value says so in the table's words.
      cli->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      parsed.options.push_back({option, cli});
    }
    commands.push_back(std::move(parsed));
  }

  // "--" ends the options wherever it stands: what follows it is plain
  // arguments, never seen by CLI11, which takes it only before the first.
  const auto end_of_options = std::find(words.begin() + 1, words.end(), "--");
  // Example: "merge out.syx -- --odd.syx" gives options {merge, out.syx} and after {--odd.syx}, so
  // --odd.syx becomes a plain argument.
  const std::span<const std::string> options(words.begin(), end_of_options);
  const std::span<const std::string> after(end_of_options == words.end() ? words.end() : end_of_options + 1,
                                           words.end());
  std::vector<std::string> reversed(options.rbegin(), options.rend());  // as CLI11 takes them
  const auto chosen = [&]() -> const Parsed& {
    for (const Parsed& parsed : commands) {
      if (parsed.command->name == first) return parsed;
    }
    throw UnknownCommand(first);
  };
  const Parsed& parsed = chosen();
  const Command& command = *parsed.command;
  // Checked before parse, which would accept these words; subspan(1) passes over the command's
  // name.
  RefuseSwitchValues(options.subspan(1), command);
  try {
    app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    std::string unknown;
    for (const std::string& extra : parsed.app->remaining()) unknown += (unknown.empty() ? "'" : ", '") + extra + "'";
    throw UsageError(std::string(command.name) + ": unknown option " + unknown + "; its options are " +
                     OptionList(command));
  } catch (const CLI::ArgumentMismatch& error) {
    // A bad value for one of the command's options is told as BadValue words it; any other
    // mismatch keeps CLI11's message.
    if (const Option* option = OptionNamedIn(error.what(), command)) throw BadValue(*option);
    throw UsageError(std::string(command.name) + ": " + error.what());
  } catch (const CLI::ParseError& error) {
    throw UsageError(std::string(command.name) + ": " + error.what());
  }

  line.command = &command;
  // Help wins over the rest of the line: its operands are not counted and its options are not
  // checked.
  if (parsed.help->count() != 0) {
    line.asks = CommandLine::Asks::CommandHelp;
    return line;
  }
  line.asks = CommandLine::Asks::Run;
  line.arguments.plain = parsed.plain->results();
  line.arguments.plain.insert(line.arguments.plain.end(), after.begin(), after.end());
  // Example: check has min 1 and max NoLimit, so "check" alone gives "check needs at least one
  // FILE".
  if (const std::size_t count = line.arguments.plain.size();
      count < command.operands.min || count > command.operands.max) {
    throw UsageError(std::string(command.name) + " " + std::string(command.operands.wrong));
  }
  for (const OptionSlot& slot : parsed.options) {
    if (slot.parsed->count() == 0) continue;
    const bool takes_value = !slot.option->value.empty();
    // A switch may repeat, and so may a row marked repeats; any other option given twice is
    // refused, as in "--seed is given 2 times: give it once".
    if (takes_value && !slot.option->repeats && slot.parsed->count() > 1) {
      throw UsageError(std::string(slot.option->name) + " is given " + std::to_string(slot.parsed->count()) +
                       " times: give it once");
    }
    line.arguments.Give(*slot.option, takes_value ? slot.parsed->results() : std::vector<std::string>{});
  }
  return line;
}

}  // namespace orvanel
