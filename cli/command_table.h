// Every command of orvanel-bank, in the order help lists them, and the texts
// made from them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"

namespace orvanel {

std::span<const Command* const> Commands();
const Command* FindCommand(std::string_view name);
// The command whose name is nearest a mistyped one, if any is near enough.
const Command* NearestCommand(std::string_view name);

// One "usage:" line a form of every command.
std::string UsageText();
// The usage, every command's summary, and the exit codes.
std::string HelpText();
// One command's usage and summary, and a line for each of its options.
std::string CommandHelpText(const Command& command);
// "--seed N, --force": what an unknown option is told of.
std::string OptionList(const Command& command);

}  // namespace orvanel
