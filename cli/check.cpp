// orvanel-bank check: whether JD-800 SysEx files are valid, and what each
// writes into the instrument.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bank/sysex_check.h"
#include "bank/words.h"
#include "cli/command.h"
#include "cli/sysex_file.h"

namespace orvanel {
namespace {

constexpr Option RulesOption{"--rules", "", "",
                             "also hold every whole patch to Orvanel's rules (default: framing, checksums, data "
                             "and addresses only)"};
constexpr const Option* Options[] = {&RulesOption};

constexpr std::size_t MaxListedRanges = 16;

// "23.1 MB"
std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// What the file writes, area by area in the instrument's words, and what it
// leaves untouched.
void ReportAreas(const std::string& path, const SysexCheck& check) {
  std::size_t internal_patches = 0;
  for (const CoveredPatch& patch : check.CoveredPatches()) internal_patches += patch.address != TemporaryPatchAddress;
  std::vector<std::string> untouched;
  for (const MemoryArea& area : MemoryAreas) {
    const auto& written = check.AreasWritten();
    const auto use =
        std::find_if(written.begin(), written.end(), [&](const AreaWritten& w) { return w.area == &area; });
    if (use == written.end()) {
      untouched.emplace_back(area.name);
      continue;
    }
    std::cout << path << ": writes ";
    if (&area == &InternalPatchesArea && internal_patches != 0) {
      std::cout << (check.WholeInternalBank() ? "the whole internal bank, I11 - I88"
                                              : Plural(internal_patches, "internal patch", "internal patches"))
                << ":\n";
      for (const CoveredPatch& patch : check.CoveredPatches()) {
        if (patch.address != TemporaryPatchAddress)
          std::cout << "  " << patch.place.Text() << "  " << patch.name << "\n";
      }
      if (internal_patches != PatchCount) {
        untouched.push_back("the other " + Plural(PatchCount - internal_patches, "internal patch", "internal patches"));
      }
    } else if (&area == &TemporaryPatchArea && use->bytes == area.size) {
      std::cout << area.name << ":\n  temporary  " << check.CoveredPatches().front().name << "\n";
    } else if (use->bytes == area.size) {
      std::cout << area.name << "\n";
    } else {
      std::cout << Plural(use->bytes, "byte") << " of " << area.name << "\n";
    }
  }
  // A file that writes nothing leaves everything untouched: no news.
  if (untouched.empty() || check.AreasWritten().empty()) return;
  std::cout << path << ": leaves untouched " << Listed(untouched) << "\n";
}

void Report(const std::string& path, std::uint64_t size, const SysexCheck& check, bool rules) {
  if (check.BytesRead() < size) {
    std::cout << path << ": read the first " << Megabytes(check.BytesRead()) << " of " << Megabytes(size)
              << "; the rest is not checked\n";
  }
  std::cout << path << ": " << Plural(check.Dt1Messages(), "JD-800 DT1 message");
  for (std::size_t i = 0; i < check.DeviceIds().size(); ++i) {
    const std::uint8_t id = check.DeviceIds()[i];
    std::cout << (i == 0 ? ", device ID " : ", ") << HexByte(id) << " (unit " << UnitNumber(id) << ")";
  }
  std::cout << "\n";

  const auto& ranges = check.Ranges();
  for (std::size_t i = 0; i < std::min(ranges.size(), MaxListedRanges); ++i) {
    std::cout << path << ": covers " << FormatAddress(ranges[i].first) << " - " << FormatAddress(ranges[i].last) << " ("
              << Plural(ranges[i].Size(), "byte") << ")\n";
  }
  if (ranges.size() > MaxListedRanges) {
    std::cout << path << ": ... and " << ranges.size() - MaxListedRanges << " more ranges\n";
  }
  ReportAreas(path, check);
  for (const std::string& warning : check.Warnings()) std::cout << path << ": warning: " << warning << "\n";
  for (const CheckFault& fault : check.Faults()) std::cout << path << ": " << FaultLine(fault) << "\n";
  if (check.FaultCount() > check.Faults().size()) {
    std::cout << path << ": ... and " << check.FaultCount() - check.Faults().size() << " more faults\n";
  }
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
    std::uint64_t size = 0;
    try {
      size = ReadInto(path, check);
    } catch (const CommandError& error) {
      // The next file is checked all the same.
      Note(error.what());
      worst = std::max(worst, error.ExitCode());
      continue;
    }
    check.Finish();
    Report(path, size, check, rules);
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
