/*
 * Judges backups and read-back answers. BackupFaults lists every way the bytes fail to back up the
 * wanted ranges for one unit: bad messages, other units, stray writes and gaps. The other
 * functions summarise those faults, describe what a backup holds, decide whether a send may have
 * changed the instrument's internal memory, and format a local time as text.
 */
#include "midi/backup.h"

#include <algorithm>

#include "bank/memory_areas.h"
#include "bank/sysex_check.h"
#include "bank/words.h"
#include "midi/replacing.h"

namespace orvanel {
namespace {

// The runs of `range` that none of `others` holds.
std::vector<AddressRange> Outside(AddressRange range, std::span<const AddressRange> others) {
  // Each of `others` trims or splits the runs left so far; for example, 0..99 minus 10..19 leaves
  // 0..9 and 20..99.
  std::vector<AddressRange> left = {range};
  for (const AddressRange& other : others) {
    std::vector<AddressRange> next;
    for (const AddressRange& run : left) {
      // With no overlap, the run stays whole.
      if (other.last < run.first || other.first > run.last) {
        next.push_back(run);
        continue;
      }
      if (run.first < other.first) next.push_back({run.first, other.first - 1});
      if (run.last > other.last) next.push_back({other.last + 1, run.last});
    }
    left = std::move(next);
  }
  return left;
}

std::vector<std::uint8_t> ValuesAt(const AddressSpace& memory, std::uint32_t address, std::uint32_t size) {
  std::vector<std::uint8_t> values(size);
  memory.CopyValues(address, values);
  return values;
}

}  // namespace

std::vector<std::string> BackupFaults(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                      std::uint8_t device) {
  const SysexCheck check = CheckBytes(bytes);
  std::vector<std::string> faults;
  // The faults of the messages themselves come first, then wrong units, stray writes and gaps, in
  // that order.
  for (const CheckFault& fault : check.Faults()) faults.push_back(FaultLine(fault));
  for (const std::uint8_t id : check.DeviceIds()) {
    if (id != device) faults.push_back("holds messages for unit " + std::to_string(UnitNumber(id)));
  }
  for (const AddressRange& written : check.Ranges()) {
    for (const AddressRange& run : Outside(written, wanted)) {
      faults.push_back("writes " + FormatRange(run) + " besides the parts it backs up");
    }
  }
  for (const AddressRange& range : wanted) {
    // Walks the gaps in each wanted range: NextWhere(false, …) finds the next unwritten address
    // and NextWhere(true, …) finds where that gap ends. A result past range.last ends the loop.
    for (std::uint32_t at = check.Memory().NextWhere(false, range.first, range.last + 1); at <= range.last;) {
      const std::uint32_t end = check.Memory().NextWhere(true, at, range.last + 1);
      faults.push_back("holds nothing for " + FormatRange({at, end - 1}));
      at = check.Memory().NextWhere(false, end, range.last + 1);
    }
  }
  return faults;
}

std::vector<std::string> KeptBackupFaults(std::span<const std::uint8_t> bytes) {
  const SysexCheck check = CheckBytes(bytes);
  // A kept backup is judged against the parts it overwrites itself, for the unit DeviceFor picks
  // from it.
  return BackupFaults(bytes, RangesOf(Overwritten(check)), DeviceFor(check, std::nullopt));
}

std::string FaultsInBrief(std::span<const std::string> faults) {
  if (faults.empty()) return "";
  // For example, three faults give the first one followed by " (and 2 more)".
  return faults.front() + (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : "");
}

std::optional<std::string> AnswerProblem(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                         std::uint8_t device) {
  const std::vector<std::string> faults = BackupFaults(bytes, wanted, device);
  if (faults.empty()) return std::nullopt;
  return "the JD-800's answer is no sound backup: " + FaultsInBrief(faults);
}

bool MayHaveChanged(const SendJob& job, const AddressSpace& before) {
  // If nothing was sent and there was no retry, the instrument is as it was before.
  if (!job.Retried() && job.Sender().SentMessages() == 0) return false;
  // If something was sent but not read back, the instrument is assumed to have changed.
  if (!job.ReadsBack()) return true;
  return std::any_of(job.Parts().begin(), job.Parts().end(), [&](const WrittenPart& part) {
    // Only internal parts count. One counts as changed if the read-back or the earlier state lacks
    // any of its bytes, or if their values differ.
    return part.internal &&
           (!job.HeldWhenReadBack().AllWritten(part.address, part.size) ||
            !before.AllWritten(part.address, part.size) ||
            ValuesAt(job.HeldWhenReadBack(), part.address, part.size) != ValuesAt(before, part.address, part.size));
  });
}

std::string HoldsText(std::span<const std::uint8_t> bytes) {
  const std::vector<WrittenPart> parts = Overwritten(CheckBytes(bytes));
  std::vector<const WrittenPart*> patches;
  for (const WrittenPart& part : parts) {
    if (part.IsPatch()) patches.push_back(&part);
  }
  const auto named = [](const WrittenPart& patch) {
    std::string name = patch.name;
    // Trailing spaces are dropped; an all-space name becomes empty, leaving just the place.
    name.erase(name.find_last_not_of(' ') + 1);
    return name.empty() ? patch.where : patch.where + " " + name;
  };
  std::string text;
  if (!patches.empty()) {
    // Names only the first patch and, when there is more than one, the last, in the order
    // Overwritten lists them.
    text = Plural(patches.size(), "patch", "patches") + ", " + named(*patches.front());
    if (patches.size() > 1) text += " to " + named(*patches.back());
  }
  // Any part that is not a patch is reported as the internal special setup.
  if (patches.size() != parts.size())
    text += (text.empty() ? "" : ", and ") + std::string(InternalSpecialSetupArea.name);
  return text.empty() ? "nothing" : text;
}

std::string BackupStamp(const std::tm& local) {
  // The 19 characters of a four-digit-year stamp plus the terminator fit in 32 bytes.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

}  // namespace orvanel
