// orvanel-bank merge: patches from several files into consecutive slots, of a
// new file or after the patches of one that is there.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bank/dt1_message.h"
#include "bank/patch_number.h"
#include "bank/words.h"
#include "cli/command.h"
#include "cli/options.h"
#include "cli/patch_source.h"
#include "cli/sysex_file.h"
#include "cli/tool_file.h"

namespace orvanel {
namespace {

constexpr Option AtOption{"--at", "SLOT", "an internal patch, I11 to I88",
                          "the slot of the first patch, I11 to I88 (default: I11)"};
constexpr Option AppendOption{"--append", "", "",
                              "add the patches after the last one OUT holds, keeping all it holds; OUT is made if "
                              "it is not there (default: OUT is written anew)"};
constexpr const Option* Options[] = {&AtOption, &AppendOption, &NameOption, &WrittenDeviceIdOption, &ForceOutOption};

// What OUT holds, for --append.
struct Kept {
  PatchFile file;
  std::vector<std::uint8_t> bytes;  // as they are
  std::size_t next = 0;             // the first slot after its last patch
  // Where OUT is nothing but a run of slots as merge writes them: its first
  // slot and its bytes, so that what is added joins the run, and keepers
  // added one at a time give the file that merging them at once gives.
  std::optional<std::size_t> run_first;
  std::vector<std::uint8_t> run;
};

Kept ReadKept(const std::string& out) {
  Kept kept{{out, {}, false, {}}, {}, 0, std::nullopt, {}};
  SysexCheck check(false);
  const FileRead read = ReadInto(out, check, &kept.bytes);
  check.Finish();
  // Its SysEx alone would be written back, and the rest of the song lost.
  if (read.midi_file_events) {
    throw UsageError("merge: " + out +
                     " is a Standard MIDI File, which --append does not add to: merge into a "
                     "SysEx file");
  }
  // A file with faults is refused as a source is; one without a patch (a
  // special setup alone, say) gets them from I11.
  if (check.FaultCount() != 0 || !check.CoveredPatches().empty()) kept.file = PatchFileOf(out, check);
  kept.file.device_ids = check.DeviceIds();
  std::vector<std::size_t> slots;
  for (const FilePatch& patch : kept.file.patches) {
    if (!patch.place.IsTemporary()) slots.push_back(patch.place.SlotIndex());
  }
  if (slots.empty()) return kept;
  kept.next = slots.back() + 1;
  const bool consecutive = slots.size() == kept.file.patches.size() && slots.back() - slots.front() + 1 == slots.size();
  if (!consecutive || kept.file.device_ids.size() != 1) return kept;
  std::vector<std::uint8_t> run;
  for (const FilePatch& patch : kept.file.patches) run.insert(run.end(), patch.image.begin(), patch.image.end());
  if (Dt1Messages(SlotAddress(slots.front()), run, kept.file.device_ids.front()) == kept.bytes) {
    kept.run_first = slots.front();
    kept.run = std::move(run);
  }
  return kept;
}

CommandError NoRoom(std::size_t patches, std::size_t at) {
  const std::size_t room = PatchCount - at;
  return UsageError("merge: " + std::to_string(patches) + " patches do not fit from " + PatchNumber(at) +
                    " to I88, which " + (room == 1 ? "is 1 slot" : "are " + std::to_string(room) + " slots"));
}

int Run(const Arguments& arguments, Session& /*session*/) {
  const bool append = arguments.Has(AppendOption);
  if (append && arguments.Has(AtOption)) {
    throw UsageError("merge: --append writes after the last patch OUT holds, --at from a slot: give one");
  }
  const std::size_t at_option = ReadSlot(arguments, AtOption).value_or(0);
  const std::string& out = arguments.plain.front();
  const std::span<const std::string> sources(arguments.plain.begin() + 1, arguments.plain.end());
  const std::optional<std::string> name = ReadPatchName(arguments);
  if (name && sources.size() != 1) {
    throw UsageError("merge: --name names the one patch it writes, and it writes " + std::to_string(sources.size()) +
                     ": name each with orvanel-bank name");
  }
  const std::optional<std::uint8_t> device_id = ReadDeviceId(arguments, WrittenDeviceIdOption);

  // Made, and OUT locked, before anything is read: what OUT holds is read
  // under the lock, so that what another orvanel-bank adds meanwhile is kept.
  // What is no file to write (a FIFO, a terminal) is refused before it is read.
  ToolFile file(out, append || arguments.Has(ForceOption));
  std::optional<Kept> kept;
  if (append && Exists(out)) {
    kept = ReadKept(out);
    if (kept->next == PatchCount)
      throw UsageError("merge: " + out + " holds I88, the last slot: nothing fits after it");
    if (sources.size() > PatchCount - kept->next) throw NoRoom(sources.size(), kept->next);
    const auto& ids = kept->file.device_ids;
    if (ids.size() > 1) {
      std::vector<std::string> units;
      for (const std::uint8_t id : ids) units.push_back(std::to_string(UnitNumber(id)));
      throw UsageError("merge: " + out + " is for units " + Listed(units) +
                       ", and --append keeps all it holds: add to a file for one unit (merge --device-id N writes "
                       "its patches into one)");
    }
    if (device_id && !ids.empty() && ids.front() != *device_id) {
      throw UsageError("merge: " + out + " is for unit " + std::to_string(UnitNumber(ids.front())) +
                       ", and --append keeps it so: --device-id would make it a file for two units");
    }
  }
  const std::size_t at = kept ? kept->next : at_option;
  if (!kept && sources.size() > PatchCount - at) throw NoRoom(sources.size(), at);

  std::vector<Source> read;
  for (const std::string& source : sources) read.push_back(ReadSource(source, false));
  std::vector<const PatchFile*> files;
  if (kept) files.push_back(&kept->file);
  std::vector<PatchImage> patches;
  for (const Source& source : read) {
    files.push_back(&source.file);
    patches.push_back(source.patch->image);
  }
  const std::uint8_t device = DeviceIdOf(files, device_id, &WrittenDeviceIdOption);
  if (name) SetPatchName(patches.front(), *name);

  // The slots are consecutive, so their bytes go as one run of messages,
  // after what OUT holds or as part of its run.
  std::vector<std::uint8_t> run = kept ? kept->run : std::vector<std::uint8_t>{};
  for (const PatchImage& patch : patches) run.insert(run.end(), patch.begin(), patch.end());
  std::vector<std::uint8_t> bytes;
  if (kept && kept->run_first) {
    bytes = Dt1Messages(SlotAddress(*kept->run_first), run, device);
  } else {
    if (kept) bytes = kept->bytes;
    const std::vector<std::uint8_t> added = Dt1Messages(SlotAddress(at), run, device);
    bytes.insert(bytes.end(), added.begin(), added.end());
  }
  file.Write(bytes);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::cout << PatchNumber(at + i) << "  " << ShownPatchName(patches[i]) << "  from " << sources[i] << "\n";
  }
  return ExitOk;
}

}  // namespace

extern const Command MergeCommand{
    "merge",
    "writes one patch from each SOURCE to consecutive internal slots, and nothing else, or adds them to OUT",
    "OUT SOURCE... [--at SLOT | --append] [--name NAME] [--device-id N] [--force]",
    Options,
    {2, NoLimit, "takes OUT and at least one SOURCE"},
    false,
    Run};

}  // namespace orvanel
