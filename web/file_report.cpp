#include "web/file_report.h"

#include <algorithm>

#include "bank/check_report.h"
#include "bank/sysex_check.h"

namespace orvanel {

FileReport ReportFile(std::span<const std::uint8_t> bytes, std::uint64_t size) {
  SysexCheck check(false);
  check.Feed(bytes.first(std::min<std::uint64_t>(bytes.size(), SysexCheck::MaxValidFileSize + 1)));
  check.Finish();

  FileReport report;
  report.lines = CheckedLines(check, size, false);
  report.faults = FaultLines(check);
  report.fault_count = check.FaultCount();
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    report.patches.push_back({patch.place, patch.name, PatchAt(check.Memory(), patch.address)});
  }
  return report;
}

}  // namespace orvanel
