/*
 * Turns SysEx files into sources of whole patches. ReadPatchFile feeds a file through a
 * SysexCheck, and PatchFileOf refuses one with any fault, then pairs each covered patch's place
 * with its image. ReadSource splits a "FILE:PATCH" argument with ParseSource and lets SourceOf
 * pick the patch. DeviceIdOf settles a single device ID across several files already read.
 * Mistakes in the user's request are usage errors; a faulty file is a fault error.
 */
#include "cli/patch_source.h"

#include <algorithm>

#include "bank/addresses.h"
#include "bank/patch_number.h"
#include "bank/sysex_format.h"
#include "bank/words.h"
#include "cli/command_error.h"
#include "cli/options.h"
#include "cli/sysex_file.h"

namespace orvanel {

const FilePatch& PatchFile::Patch(PatchPlace place) const {
  for (const FilePatch& patch : patches) {
    if (patch.place == place) return patch;
  }
  // Reached from Slot and from SourceOf when a named patch is missing; the message lists what the
  // file does hold.
  throw UsageError(path + ": no whole patch " + place.Text() + " in it (it holds " + List() + ")");
}

const FilePatch& PatchFile::Slot(std::size_t slot) const { return Patch(PatchPlace::Slot(slot)); }

std::string PatchFile::List() const {
  // With 20 patches, the first 8 are named, then ", ... " and the 20th.
  constexpr std::size_t Listed = 8;
  std::string list;
  for (std::size_t i = 0; i < patches.size() && i < Listed; ++i) list += (i == 0 ? "" : ", ") + patches[i].place.Text();
  if (patches.size() > Listed) list += ", ... " + patches.back().place.Text();
  return list;
}

PatchFile PatchFileOf(const std::string& path, const SysexCheck& check) {
  if (const std::uint64_t faults = check.FaultCount(); faults != 0) {
    throw FaultError(path + ": not a valid JD-800 file (" + std::to_string(faults) + " fault" +
                     (faults == 1 ? "" : "s") + "; orvanel-bank check names them)");
  }
  PatchFile file{path, {}, check.WholeInternalBank(), check.DeviceIds()};
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    file.patches.push_back({patch.place, PatchAt(check.Memory(), patch.address)});
  }
  if (file.patches.empty()) throw UsageError(path + ": holds no whole patch");
  return file;
}

PatchFile ReadPatchFile(const std::string& path, std::vector<std::uint8_t>* kept) {
  // Finish comes after the whole file is fed in and before PatchFileOf asks the check for its
  // faults and covered patches.
  SysexCheck check(false);
  const FileRead read = ReadInto(path, check, kept);
  check.Finish();
  PatchFile file = PatchFileOf(path, check);
  file.midi_file = read.midi_file_events.has_value();
  // Warnings are noted only after the file has passed, so a refused file gives its error alone.
  NoteWarnings(path, check);
  return file;
}

std::uint8_t DeviceIdOf(std::span<const PatchFile* const> files, std::optional<std::uint8_t> given,
                        const Option* option) {
  if (given) return *given;
  std::vector<std::uint8_t> ids;
  for (const PatchFile* file : files) {
    for (const std::uint8_t id : file->device_ids) {
      // Each distinct ID is kept once, in first-seen order, so many messages for one unit still
      // give a single ID.
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  if (ids.size() == 1) return ids.front();
  if (ids.empty()) return DeviceId;
  std::vector<std::string> units;
  for (const std::uint8_t id : ids) units.push_back(std::to_string(UnitNumber(id)));
  const std::string whose = files.size() == 1 ? files.front()->path + " holds messages" : "the sources are";
  throw UsageError(whose + " for units " + Listed(units) + ", and a JD-800 takes only those of its own: " +
                   (option != nullptr ? "name the one to write for with " + std::string(option->name) + " N"
                                      : "write its patches for one unit first, with merge --device-id N"));
}

SourceName ParseSource(std::string_view source) {
  // rfind takes the last colon, so "song.syx:I11" splits into "song.syx" and "I11". A colon at 0,
  // or a tail LooksLikePatchPlace rejects, leaves the whole text as the path.
  const std::size_t colon = source.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || !LooksLikePatchPlace(source.substr(colon + 1))) {
    return {std::string(source), std::nullopt};
  }
  return {std::string(source.substr(0, colon)), ParsePatch(source.substr(colon + 1))};
}

Source SourceOf(PatchFile file, std::optional<PatchPlace> patch, bool several) {
  Source read{std::move(file), {}};
  const std::string& path = read.file.path;
  if (patch) {
    read.patch = read.file.Patch(*patch);
  } else if (read.file.patches.size() == 1) {
    read.patch = read.file.patches.front();
  } else if (!several) {
    throw UsageError(path + ": holds " + std::to_string(read.file.patches.size()) + " patches (" + read.file.List() +
                     "): name one as " + path + ":PATCH");
  }
  return read;
}

Source ReadSource(std::string_view source, bool several) {
  const SourceName name = ParseSource(source);
  return SourceOf(ReadPatchFile(name.path), name.patch, several);
}

}  // namespace orvanel
