#include "web/file_report.h"

#include <algorithm>

#include "bank/check_report.h"
#include "bank/sysex_check.h"

namespace orvanel {

FileReport ReportFile(std::span<const std::uint8_t> bytes, std::uint64_t size) {
  const SysexCheck check = CheckBytes(bytes);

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
