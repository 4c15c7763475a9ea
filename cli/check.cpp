// orvanel-bank check: whether JD-800 SysEx files are valid, and what each
// writes into the instrument.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/sysex_check.h"
#include "cli/command.h"
#include "cli/sysex_file.h"

namespace orvanel {
namespace {

constexpr Option RulesOption{"--rules", "", "",
                             "also hold every whole patch to Orvanel's rules (default: framing, checksums, data "
                             "and addresses only)"};
constexpr const Option* Options[] = {&RulesOption};

constexpr std::size_t MaxListedRanges = 16;

void Report(const std::string& path, const SysexCheck& check) {
  std::cout << path << ": " << check.Dt1Messages() << " JD-800 DT1 message"
            << (check.Dt1Messages() == 1 ? "" : "s");
  if (!check.DeviceIds().empty()) {
    std::cout << ", device ID";
    for (std::uint8_t id : check.DeviceIds()) std::cout << " " << FormatByte(id);
  }
  std::cout << "\n";

  const auto& ranges = check.Ranges();
  for (std::size_t i = 0; i < std::min(ranges.size(), MaxListedRanges); ++i) {
    std::cout << path << ": covers " << FormatAddress(ranges[i].first) << " - " << FormatAddress(ranges[i].last)
              << " (" << ranges[i].last - ranges[i].first + 1 << (ranges[i].last == ranges[i].first ? " byte)\n" : " bytes)\n");
  }
  if (ranges.size() > MaxListedRanges) {
    std::cout << path << ": ... and " << ranges.size() - MaxListedRanges << " more ranges\n";
  }
  if (check.WholeInternalBank()) {
    std::cout << path << ": the whole internal bank, 05 00 00 - 06 3F 7F:\n";
  } else if (!check.CoveredPatches().empty()) {
    std::cout << path << ": whole patches:\n";
  }
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    std::cout << "  " << patch.where << "  " << patch.name << "\n";
  }
  for (const CheckFault& fault : check.Faults()) {
    std::cout << path << ": " << FaultLine(fault) << "\n";
  }
  if (check.FaultCount() > check.Faults().size()) {
    std::cout << path << ": ... and " << check.FaultCount() - check.Faults().size() << " more faults\n";
  }
  if (check.FaultCount() == 0) {
    std::cout << path << ": valid\n";
  } else {
    std::cout << path << ": " << check.FaultCount() << " fault" << (check.FaultCount() == 1 ? "" : "s") << "\n";
  }
}

int Run(const Arguments& arguments) {
  if (arguments.plain.empty()) throw UsageError("check needs at least one FILE");
  int worst = ExitOk;
  for (const std::string& path : arguments.plain) {
    SysexCheck check(arguments.Has(RulesOption));
    try {
      ReadInto(path, check);
    } catch (const CommandError& error) {
      // The next file is checked all the same.
      Note(error.what());
      worst = std::max(worst, error.ExitCode());
      continue;
    }
    check.Finish();
    Report(path, check);
    if (check.FaultCount() != 0) worst = std::max(worst, ExitFaults);
  }
  return worst;
}

}  // namespace

extern const Command CheckCommand{
    "check", "says whether JD-800 SysEx files are valid, and what each writes",
    "[--rules] FILE...", Options, Run};

}  // namespace orvanel
