// orvanel-bank's command line as users type it: the forms of options, help
// made from the command table, and the words for what it does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/bank_tool_run.h"

namespace orvanel {
namespace {

using testing::BankTool;
using testing::Bytes;
using testing::Contains;
using testing::ReadBytes;
using testing::ToolRun;

// The command names of a text: the "Commands:" list of --help, or the table
// of the guide's command-line section (docs/using.md).
std::set<std::string> CommandsIn(const std::string& text, const std::regex& row) {
  std::set<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, row)) names.insert(match[1]);
  }
  return names;
}

TEST_F(BankTool, OptionsTakeTheFormsUsersType) {
  const ToolRun spaced = Tool({"generate", Path("a.syx"), "--seed", "5"});
  const ToolRun joined = Tool({"generate", "--seed=5", Path("b.syx")});
  ASSERT_EQ(spaced.exit_code, 0) << spaced.err;
  ASSERT_EQ(joined.exit_code, 0) << joined.err;
  EXPECT_EQ(ReadBytes(Path("a.syx")), ReadBytes(Path("b.syx")));

  // After "--" a name that starts with "-" is a file.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const ToolRun odd = Tool({"generate", "--seed", "5", "--", "-odd.syx"});
  std::filesystem::current_path(before);
  EXPECT_EQ(odd.exit_code, 0) << odd.err;
  EXPECT_EQ(ReadBytes(Path("-odd.syx")), ReadBytes(Path("a.syx")));

  // A repeated --keep is the comma-separated one.
  const std::string bank = Path("a.syx");
  ASSERT_EQ(Tool({"generate", Path("twice.syx"), "--from", bank, "--amount", "50", "--seed", "2", "--keep", "tvf",
                  "--keep", "A"}).exit_code, 0);
  ASSERT_EQ(Tool({"generate", Path("once.syx"), "--from", bank, "--amount", "50", "--seed", "2", "--keep=tvf,A"})
                .exit_code,
            0);
  EXPECT_EQ(ReadBytes(Path("twice.syx")), ReadBytes(Path("once.syx")));
  EXPECT_NE(ReadBytes(Path("twice.syx")), ReadBytes(bank));
}

// A switch given a value is refused, whatever the value: "--force=false"
// never replaces a file and "--yes=no" never sends without asking.
TEST_F(BankTool, ASwitchGivenAValueIsAUsageErrorThatNamesIt) {
  // Every switch of every command, as its help lists it: "  --force  replace".
  std::vector<std::pair<std::string, std::string>> switches;
  std::set<std::string> named;
  for (const std::string& command : CommandsIn(Tool({"--help"}).out, std::regex("^  ([a-z]+)  "))) {
    std::set<std::string> names = CommandsIn(Tool({command, "--help"}).out, std::regex("^  (--[a-z-]+)  "));
    names.insert("--help");
    for (const std::string& name : names) {
      switches.emplace_back(command, name);
      named.insert(command + " " + name);
    }
  }
  for (const std::string expected :
       {"generate --force", "check --rules", "send --yes", "send --verify", "send --retry", "receive --request",
        "receive --force", "extract --force", "merge --force", "export --force", "ports --help"}) {
    EXPECT_TRUE(named.contains(expected)) << expected;
  }
  const std::string bank = Path("bank.syx");
  const Bytes old = testing::FileOf(testing::SeededBank(1), bank);
  for (const auto& [command, name] : switches) {
    for (const std::string value : {"false", "0", "no", "", "true"}) {
      const std::string given = name + "=" + value;
      SCOPED_TRACE(command + " " + given);
      const ToolRun run = Tool({command, bank, given, Path("out.syx")});
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.err,
                "orvanel-bank: " + name + " takes no value, as in '" + given + "': give it alone, or leave it out\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(ReadBytes(bank), old);
  EXPECT_FALSE(std::filesystem::exists(Path("out.syx")));
}

// "--" ends the options wherever it stands, as in POSIX utilities.
TEST_F(BankTool, TwoDashesEndTheOptionsWhereverTheyStand) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  testing::FileOf(testing::SeededBank(2), "bank.syx");
  testing::FileOf(testing::SeededBank(3), "-dash.syx");
  testing::FileOf(testing::SeededBank(4), "--rules");
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;  // its last line
  };
  const Case cases[] = {
      {{"check", "bank.syx", "--", "-dash.syx"}, 0, "-dash.syx: valid\n"},
      {{"check", "--", "-dash.syx", "bank.syx"}, 0, "bank.syx: valid\n"},
      {{"check", "bank.syx", "--rules", "--", "--rules"}, 0, "--rules: valid\n"},
      {{"check", "bank.syx", "--", "--"}, 2, ""},  // a file called "--", which is not there
  };
  std::vector<ToolRun> runs;
  for (const Case& c : cases) runs.push_back(Tool(c.arguments));
  std::filesystem::current_path(before);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(::testing::PrintToString(cases[i].arguments));
    EXPECT_EQ(runs[i].exit_code, cases[i].exit_code) << runs[i].err;
    EXPECT_TRUE(runs[i].out.ends_with(cases[i].out)) << runs[i].out;
  }
  EXPECT_TRUE(Contains(runs[0].out, "bank.syx: valid\n"));
  EXPECT_TRUE(Contains(runs[2].out, "patches follow Orvanel's rules"));
  EXPECT_TRUE(runs[3].err.starts_with("orvanel-bank: --: cannot read: ")) << runs[3].err;
}

// --force names the file the command writes, as its synopsis does.
TEST_F(BankTool, ForceNamesTheFileItReplaces) {
  const std::pair<std::string, std::string> cases[] = {
      {"generate", "FILE"}, {"receive", "FILE"}, {"extract", "OUT"}, {"merge", "OUT"}, {"export", "OUT.mid"}};
  for (const auto& [command, file] : cases) {
    const std::string help = Tool({command, "--help"}).out;
    EXPECT_TRUE(Contains(help, "\n  --force  ") && Contains(help, " " + file + " ")) << help;
    EXPECT_TRUE(Contains(help, "  replace " + file + " if it exists; without it, an existing file is kept\n")) << help;
  }
}

TEST_F(BankTool, WhatItDoesNotKnowExits2AndSaysWhatItDoes) {
  struct Case {
    std::vector<std::string> arguments;
    std::string says;
  };
  const Case cases[] = {
      {{"genrate", "x.syx"}, "orvanel-bank: unknown command 'genrate'; did you mean generate?\nusage: "},
      {{"chekc", "x.syx"}, "unknown command 'chekc'; did you mean check?\n"},
      // A word cut short means the command it begins, not one fewer edits away.
      {{"gen", "x.syx"}, "orvanel-bank: unknown command 'gen'; did you mean generate?\n"},
      {{"gene", "x.syx"}, "orvanel-bank: unknown command 'gene'; did you mean generate?\n"},
      {{"aud", "x.syx"}, "orvanel-bank: unknown command 'aud'; did you mean audition?\n"},
      {{"frobnicate"}, "orvanel-bank: unknown command 'frobnicate'\nusage: "},
      {{"generate", "x.syx", "--sed", "4"},
       "orvanel-bank: generate: unknown option '--sed'; its options are --seed N, --set NAME=VALUE, --from SOURCE, "
       "--amount PERCENT, --keep LOCKS, --force\n"},
      {{"ports", "--port", "1"}, "orvanel-bank: ports: unknown option '--port'; its options are none\n"},
      {{"generate", "x.syx", "--seed", "1", "--seed", "2"}, "orvanel-bank: --seed is given 2 times: give it once\n"},
      {{"send", "x.syx", "--interval"}, "orvanel-bank: --interval takes whole milliseconds from 0 to 60000\n"},
      {{"help", "nothing"}, "unknown command 'nothing'"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(c.arguments);
    EXPECT_TRUE(run.err.starts_with(c.says) || (c.says.front() != 'o' && Contains(run.err, c.says)))
        << ::testing::PrintToString(c.arguments) << "\n" << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(Contains(Tool({"frobnicate"}).err, "did you mean"));
}

TEST_F(BankTool, HelpIsMadeFromTheTableAndAgreesWithTheReadme) {
  const ToolRun help = Tool({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  const std::set<std::string> listed = CommandsIn(help.out, std::regex("^  ([a-z]+)  "));
  EXPECT_EQ(listed.size(), 13U) << help.out;
  for (const std::string& command : listed) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(Contains(help.out, "\n       orvanel-bank " + command) || help.out.starts_with("usage: orvanel-bank " + command));
    const ToolRun own = Tool({command, "--help"});
    EXPECT_EQ(own.exit_code, 0);
    EXPECT_EQ(Tool({"help", command}).out, own.out);
    EXPECT_TRUE(own.out.starts_with("usage: orvanel-bank " + command)) << own.out;
  }
  // Each option in a line of its own, with its default.
  const std::string send = Tool({"send", "-h"}).out;
  for (const std::string line : {"\n  --interval MS  ", "(default: 50 ms)", "\n  --device-id N  ", "17 to 32",
                                 "\n  --port P  "}) {
    EXPECT_TRUE(Contains(send, line)) << line << "\n" << send;
  }
  EXPECT_TRUE(Contains(Tool({"receive", "--help"}).out, "(default: 10 s)"));

  // Where the backups are, how many stay, and what moves them: in the help,
  // and in the commands' that take them, from which the manual page is made.
  for (const std::vector<std::string>& asked :
       {std::vector<std::string>{"help"}, {"help", "undo"}, {"send", "--help"}}) {
    const std::string text = Tool(asked).out;
    std::string joined = std::regex_replace(text, std::regex("\n"), " ");
#ifdef _WIN32
    EXPECT_TRUE(Contains(joined, "into %LOCALAPPDATA%\\Orvanel\\backups: set LOCALAPPDATA to keep them elsewhere"))
        << text;
#else
    EXPECT_TRUE(Contains(joined,
                         "into $XDG_DATA_HOME/orvanel/backups (~/.local/share/orvanel/backups where "
                         "XDG_DATA_HOME is not set): set XDG_DATA_HOME to keep them elsewhere"))
        << text;
#endif
    EXPECT_TRUE(Contains(joined, "The last 50 stay")) << text;
  }
  // undo always reads back: nothing of its is "with --verify".
  EXPECT_FALSE(Contains(Tool({"help", "undo"}).out, "--verify"));

  std::ifstream guide_file(ORVANEL_USING_GUIDE);
  const std::string guide{std::istreambuf_iterator<char>(guide_file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(CommandsIn(guide, std::regex("^\\| `orvanel-bank ([a-z]+)")), listed)
      << "the guide's table of commands and orvanel-bank --help disagree";
}

}  // namespace
}  // namespace orvanel
