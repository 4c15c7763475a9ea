// orvanel-bank check: whether JD-800 SysEx files are valid, and what each
// writes into the instrument.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/check_report.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "cli/command.h"
#include "cli/sysex_file.h"
#include "midi/standard_midi_file.h"

namespace orvanel {
namespace {

constexpr Option RulesOption{"--rules", "", "",
                             "also hold every whole patch to Orvanel's rules (default: framing, checksums, data "
                             "and addresses only)"};
constexpr const Option* Options[] = {&RulesOption};

void Report(const std::string& path, const FileRead& read, const SysexCheck& check, bool rules) {
  if (read.midi_file_events) std::cout << path << ": " << MidiFileWords(*read.midi_file_events) << "\n";
  for (const std::string& line : CheckedLines(check, read.size, true)) {
    // A patch listed under its area, indented, has no name of the file before it.
    std::cout << (line.starts_with(' ') ? "" : path + ": ") << line << "\n";
    // Said now, while errno holds the reason: a bank's listing fills a buffer.
    if (!std::cout) throw OutputError();
  }
  for (const std::string& line : FaultLines(check)) std::cout << path << ": " << line << "\n";
  if (rules) {
    const std::size_t whole = check.CoveredPatches().size();
    const std::size_t outside = check.PatchesOutsideRules();
    std::cout << path << ": ";
    if (whole == 0) {
      std::cout << "holds no whole patch to hold to Orvanel's rules\n";
    } else if (outside == 0) {
      std::cout << Plural(whole, "patch follows", "patches follow") << " Orvanel's rules\n";
    } else {
      std::cout << outside << " of " << Plural(whole, "patch", "patches") << (outside == 1 ? " does" : " do")
                << " not follow Orvanel's rules\n";
    }
  }
  if (check.FaultCount() == 0) {
    std::cout << path << ": valid\n";
  } else {
    std::cout << path << ": " << Plural(check.FaultCount(), "fault") << "\n";
  }
}

int Run(const Arguments& arguments, Session& /*session*/) {
  int worst = ExitOk;
  for (const std::string& path : arguments.plain) {
    const bool rules = arguments.Has(RulesOption);
    SysexCheck check(rules);
    FileRead read;
    try {
      read = ReadInto(path, check);
    } catch (const CommandError& error) {
      // The next file is checked all the same.
      Note(error.what());
      worst = std::max(worst, error.ExitCode());
      continue;
    }
    check.Finish();
    Report(path, read, check, rules);
    if (check.FaultCount() != 0) worst = std::max(worst, ExitFaults);
  }
  return worst;
}

}  // namespace

extern const Command CheckCommand{"check",
                                  "says whether JD-800 SysEx files are valid, and what each writes",
                                  "[--rules] FILE...",
                                  Options,
                                  {1, NoLimit, "needs at least one FILE"},
                                  false,
                                  Run};

}  // namespace orvanel
