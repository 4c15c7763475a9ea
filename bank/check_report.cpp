/*
 * Turns a finished SysexCheck into report text without changing it. CheckedLines gives the long
 * form: a note when only part of the file was read, the message count with its device IDs, up to
 * sixteen covered ranges, the memory areas written and left untouched, then the warnings.
 * ReadinessLine condenses the same areas and units into one verdict, and falls back to NotSafeLine
 * as soon as any fault was counted. FaultLines lists the faults the check kept.
 */
#include "bank/check_report.h"

#include <algorithm>
#include <cstdio>

#include "bank/addresses.h"
#include "bank/patch_image.h"
#include "bank/sound_description.h"
#include "bank/words.h"

namespace orvanel {
namespace {

constexpr std::size_t MaxListedRanges = 16;

// "  I11  Glass Pad          Kalimba + Syn Saw 2, plucked"
std::string PatchLine(const SysexCheck& check, const CoveredPatch& patch) {
  return "  " + patch.place.Text() + "  " + patch.name + "  " +
         SoundDescription(PatchAt(check.Memory(), patch.address));
}

// "23.1 MB"
std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  // Decimal megabytes: 23,100,000 bytes prints as "23.1 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// What the file writes, area by area, and what it leaves untouched.
void AddAreas(const SysexCheck& check, bool patches, std::vector<std::string>& lines) {
  std::size_t internal_patches = 0;
  // The temporary patch is covered too but reported apart, so only the others count here.
  for (const CoveredPatch& patch : check.CoveredPatches()) internal_patches += patch.address != TemporaryPatchAddress;
  // The colon appears only when patch lines will follow.
  const std::string listed = patches ? ":" : "";
  std::vector<std::string> untouched;
  // Areas are reported in MemoryAreas order and matched to AreasWritten by address, not by name.
  for (const MemoryArea& area : MemoryAreas) {
    const auto& written = check.AreasWritten();
    const auto use =
        std::find_if(written.begin(), written.end(), [&](const AreaWritten& w) { return w.area == &area; });
    if (use == written.end()) {
      untouched.emplace_back(area.name);
      continue;
    }
    // Internal area bytes that complete no patch fall through to the byte count below.
    if (&area == &InternalPatchesArea && internal_patches != 0) {
      lines.push_back("writes " +
                      (check.WholeInternalBank() ? std::string("the whole internal bank, I11 - I88")
                                                 : Plural(internal_patches, "internal patch", "internal patches")) +
                      listed);
      for (const CoveredPatch& patch : check.CoveredPatches()) {
        if (patches && patch.address != TemporaryPatchAddress) lines.push_back(PatchLine(check, patch));
      }
      if (internal_patches != PatchCount) {
        untouched.push_back("the other " + Plural(PatchCount - internal_patches, "internal patch", "internal patches"));
      }
    } else if (&area == &TemporaryPatchArea && use->bytes == area.size) {
      lines.push_back("writes " + std::string(area.name) + listed);
      // The first covered patch is taken to be the temporary one.
      if (patches) lines.push_back(PatchLine(check, check.CoveredPatches().front()));
    } else if (use->bytes == area.size) {
      lines.push_back("writes " + std::string(area.name));
    } else {
      lines.push_back("writes " + Plural(use->bytes, "byte") + " of " + std::string(area.name));
    }
  }
  // A file that writes nothing leaves everything untouched: no news.
  if (untouched.empty() || check.AreasWritten().empty()) return;
  lines.push_back("leaves untouched " + Listed(untouched));
}

}  // namespace

std::vector<std::string> CheckedLines(const SysexCheck& check, std::uint64_t size, bool patches) {
  std::vector<std::string> lines;
  // The checker may stop early, so the unread rest is called out first.
  if (check.BytesRead() < size) {
    lines.push_back("read the first " + Megabytes(check.BytesRead()) + " of " + Megabytes(size) +
                    "; the rest is not checked");
  }
  std::string messages = Plural(check.Dt1Messages(), "JD-800 DT1 message");
  for (std::size_t i = 0; i < check.DeviceIds().size(); ++i) {
    const std::uint8_t id = check.DeviceIds()[i];
    // The first ID opens with ", device ID " and later ones with a comma alone; hex 10 reads "hex
    // 10 (unit 17)".
    messages += (i == 0 ? ", device ID " : ", ") + HexByte(id) + " (unit " + std::to_string(UnitNumber(id)) + ")";
  }
  lines.push_back(messages);
  const auto& ranges = check.Ranges();
  for (std::size_t i = 0; i < std::min(ranges.size(), MaxListedRanges); ++i) {
    lines.push_back("covers " + FormatAddress(ranges[i].first) + " - " + FormatAddress(ranges[i].last) + " (" +
                    Plural(ranges[i].Size(), "byte") + ")");
  }
  // With 20 ranges, 16 are listed and this line adds "... and 4 more ranges".
  if (ranges.size() > MaxListedRanges) {
    lines.push_back("... and " + std::to_string(ranges.size() - MaxListedRanges) + " more ranges");
  }
  AddAreas(check, patches, lines);
  for (const std::string& warning : check.Warnings()) lines.push_back("warning: " + warning);
  return lines;
}

std::string ReadinessLine(const SysexCheck& check) {
  // Any fault outweighs what the file writes.
  if (check.FaultCount() != 0) return NotSafeLine(check.FaultCount());
  std::vector<std::string> slots;
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    if (patch.address != TemporaryPatchAddress) slots.push_back(patch.place.Text());
  }
  std::vector<std::string> parts;
  for (const AreaWritten& written : check.AreasWritten()) {
    const MemoryArea& area = *written.area;
    if (&area == &InternalPatchesArea && !slots.empty()) {
      // The first and last slot are taken in CoveredPatches order, as in "64 patches, I11-I88"; a
      // single slot shows alone.
      parts.push_back(Plural(slots.size(), "patch", "patches") + ", " + slots.front() +
                      (slots.size() == 1 ? "" : "-" + slots.back()));
    } else if (&area == &InternalPatchesArea || (&area == &TemporaryPatchArea && written.bytes != area.size)) {
      parts.push_back("part of " + std::string(area.name));
    } else {
      parts.emplace_back(area.name);
    }
  }
  // Nothing written still yields a line; with no device IDs it reads "nothing: ready to send".
  if (parts.empty()) parts.emplace_back("nothing");
  std::vector<std::string> units;
  for (const std::uint8_t id : check.DeviceIds()) units.push_back(std::to_string(UnitNumber(id)));
  const std::string whose = units.empty() ? "" : (units.size() == 1 ? ", for unit " : ", for units ") + Listed(units);
  return Listed(parts) + whose + ": ready to send";
}

std::string NotSafeLine(std::uint64_t faults) { return Plural(faults, "fault") + ": not safe to send"; }

std::vector<std::string> FaultLines(const SysexCheck& check) {
  std::vector<std::string> lines;
  for (const CheckFault& fault : check.Faults()) lines.push_back(FaultLine(fault));
  // The check may keep fewer faults than it counts; the rest are summed in one line.
  if (check.FaultCount() > check.Faults().size()) {
    lines.push_back("... and " + std::to_string(check.FaultCount() - check.Faults().size()) + " more faults");
  }
  return lines;
}

}  // namespace orvanel
