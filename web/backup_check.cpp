/*
 * Turns a SysexCheck of a byte buffer into one sentence saying why those bytes cannot be kept or
 * sent back as a backup, or into nothing when they can. Both public checks run CheckBytes first
 * and report faults before anything else. AnswerProblem then compares the device IDs with the unit
 * asked, and the written address ranges with the wanted ones in both directions. BackupProblem
 * instead demands a single device and only internal areas. The helpers build the parts of those
 * sentences.
 */
#include "web/backup_check.h"

#include <algorithm>
#include <vector>

#include "bank/sysex_check.h"
#include "bank/words.h"

namespace orvanel {
namespace {

constexpr std::size_t ListedRanges = 3;

// "1 fault: message 1, ...", "3 faults, the first: message 1, ...".
std::optional<std::string> FaultsOf(const SysexCheck& check) {
  if (check.FaultCount() == 0) return std::nullopt;
  return Plural(check.FaultCount(), "fault") + (check.FaultCount() == 1 ? ": " : ", the first: ") +
         FaultLine(check.Faults().front());
}

std::string UnitsOf(const SysexCheck& check) {
  std::vector<std::string> units;
  for (const std::uint8_t id : check.DeviceIds()) units.push_back(std::to_string(UnitNumber(id)));
  return (units.size() == 1 ? "unit " : "units ") + Listed(units);
}

// The runs of `written` that lie outside every range of `wanted`; both in
// address order.
std::vector<AddressRange> Outside(std::span<const AddressRange> written, std::span<const AddressRange> wanted) {
  // Each written run is trimmed against the wanted ranges in turn, so both lists must be in
  // address order and must not overlap. For example, written 0-100 against wanted 10-20 and 50-60
  // gives 0-9, 21-49 and 61-100.
  std::vector<AddressRange> outside;
  for (AddressRange run : written) {
    for (const AddressRange& range : wanted) {
      if (range.last < run.first || range.first > run.last) continue;
      if (range.first > run.first) outside.push_back({run.first, range.first - 1});
      // A wanted range that reaches the run's end swallows the rest of the run; marking it empty
      // skips the final push.
      if (range.last >= run.last) {
        run.first = run.last + 1;
        break;
      }
      run.first = range.last + 1;
    }
    if (run.first <= run.last) outside.push_back(run);
  }
  return outside;
}

std::string RangesText(std::span<const AddressRange> ranges) {
  std::vector<std::string> texts;
  // At most ListedRanges ranges are named; with five ranges, the first three are formatted and the
  // other two become a single counted phrase.
  for (std::size_t i = 0; i < std::min(ranges.size(), ListedRanges); ++i) texts.push_back(FormatRange(ranges[i]));
  if (ranges.size() > ListedRanges) texts.push_back(Plural(ranges.size() - ListedRanges, "more range"));
  return Listed(texts);
}

}  // namespace

std::optional<std::string> AnswerProblem(std::span<const std::uint8_t> bytes, std::span<const AddressRange> wanted,
                                         std::uint8_t device) {
  const SysexCheck check = CheckBytes(bytes);
  if (auto faults = FaultsOf(check)) return faults;
  const std::vector<std::uint8_t>& ids = check.DeviceIds();
  // This also fails when the messages name several units, even if one of them is the unit asked.
  if (ids.size() != 1 || ids.front() != device) {
    return "it came for " + UnitsOf(check) + ", and unit " + std::to_string(UnitNumber(device)) + " was asked";
  }
  // Extra ranges are reported before missing ones, so an answer that has both gets only the "not
  // asked" sentence.
  if (const auto extra = Outside(check.Ranges(), wanted); !extra.empty()) {
    return "it writes " + RangesText(extra) + ", which was not asked";
  }
  if (const auto missing = Outside(wanted, check.Ranges()); !missing.empty()) {
    return "it lacks " + RangesText(missing) + ", which was asked";
  }
  return std::nullopt;
}

std::optional<std::string> BackupProblem(std::span<const std::uint8_t> bytes) {
  const SysexCheck check = CheckBytes(bytes);
  if (auto faults = FaultsOf(check)) return faults;
  // Any number of devices other than one is refused here. This can only be more than one, since a
  // fault-free check is assumed to name at least one.
  if (check.DeviceIds().size() != 1) return "its messages are for " + UnitsOf(check) + ", where a backup has one";
  std::vector<std::string> others;
  for (const AreaWritten& written : check.AreasWritten()) {
    // An area counts against a backup whenever its internal flag is false; names are listed in the
    // order AreasWritten gives them.
    if (!written.area->internal) others.emplace_back(written.area->name);
  }
  if (!others.empty()) return "it writes " + Listed(others) + ", which no backup holds";
  return std::nullopt;
}

}  // namespace orvanel
