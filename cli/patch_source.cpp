#include "cli/patch_source.h"

#include "bank/patch_number.h"
#include "bank/sysex_format.h"
#include "cli/command_error.h"
#include "cli/options.h"
#include "cli/sysex_file.h"

namespace orvanel {

const FilePatch& PatchFile::Slot(std::size_t slot) const {
  const std::string where = PatchNumber(slot);
  for (const FilePatch& patch : patches) {
    if (patch.where == where) return patch;
  }
  throw UsageError(path + ": no whole patch " + where + " in it (it holds " + List() + ")");
}

std::string PatchFile::List() const {
  constexpr std::size_t Listed = 8;
  std::string list;
  for (std::size_t i = 0; i < patches.size() && i < Listed; ++i) list += (i == 0 ? "" : ", ") + patches[i].where;
  if (patches.size() > Listed) list += ", ... " + patches.back().where;
  return list;
}

PatchFile ReadPatchFile(const std::string& path) {
  SysexCheck check(false);
  ReadInto(path, check);
  check.Finish();
  if (const std::uint64_t faults = check.FaultCount() - check.GapCount(); faults != 0) {
    throw UsageError(path + ": not a valid JD-800 file (" + std::to_string(faults) + " fault" +
                     (faults == 1 ? "" : "s") + "; orvanel-bank check names them)");
  }
  PatchFile file{path, {}, check.WholeInternalBank()};
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    file.patches.push_back({patch.where, PatchAt(check.Memory(), patch.address)});
  }
  if (file.patches.empty()) throw UsageError(path + ": holds no whole patch");
  return file;
}

Source ReadSource(std::string_view source, bool whole_bank) {
  const std::size_t colon = source.rfind(':');
  const bool names_patch = colon != std::string_view::npos && colon != 0 &&
                           source.find_first_of("/\\", colon) == std::string_view::npos;
  const std::string path(names_patch ? source.substr(0, colon) : source);
  const std::optional<std::size_t> slot =
      names_patch ? std::optional(ParseSlot(source.substr(colon + 1))) : std::nullopt;
  Source read{ReadPatchFile(path), {}};
  if (slot) {
    read.patch = read.file.Slot(*slot);
  } else if (read.file.patches.size() == 1) {
    read.patch = read.file.patches.front();
  } else if (!(whole_bank && read.file.whole_bank)) {
    throw UsageError(path + ": holds " + std::to_string(read.file.patches.size()) + " patches (" + read.file.List() +
                     ")" + (whole_bank ? " but not a whole bank" : "") + ": name one as " + path + ":PATCH");
  }
  return read;
}

}  // namespace orvanel
