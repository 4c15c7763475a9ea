// SysEx files as sources of whole patches, for the commands that vary,
// extract, merge and show them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bank/patch_image.h"
#include "bank/sysex_check.h"
#include "cli/arguments.h"

namespace orvanel {

struct FilePatch {
  PatchPlace place;
  PatchImage image;
};

struct PatchFile {
  std::string path;
  std::vector<FilePatch> patches;  // every whole patch, by address: the temporary one first
  bool whole_bank = false;
  std::vector<std::uint8_t> device_ids;  // of its messages, in the order they come
  bool midi_file = false;                // a Standard MIDI File, read for its SysEx

  // The patch at `place`; a usage error when the file does not hold it whole.
  const FilePatch& Patch(PatchPlace place) const;
  const FilePatch& Slot(std::size_t slot) const;
  // "temporary, I11, I12" (the first few).
  std::string List() const;
};

// Reads `path`: a file that check finds valid and that writes at least one
// whole patch. A file with faults is a fault; one that cannot be read, or
// holds no whole patch, a usage error. The checker's warnings are noted. The
// file's bytes go into `kept` when it is given.
PatchFile ReadPatchFile(const std::string& path, std::vector<std::uint8_t>* kept = nullptr);
// The same of a file already checked.
PatchFile PatchFileOf(const std::string& path, const SysexCheck& check);

// A SOURCE: "FILE:PATCH" stands for that patch of FILE, "FILE" for the one
// patch the file holds or, where `several` allows, for all its patches (a
// whole bank among them). Only a patch's name after the last ':' splits it,
// so that "take 12:30.syx" and "C:\bank.syx" are files.
struct Source {
  PatchFile file;
  std::optional<FilePatch> patch;  // none for all the file's patches
};
Source ReadSource(std::string_view source, bool several);

// The device ID for a file of the patches of `files`: `given` when it is,
// else the one their messages carry, so that the JD-800 they were for takes
// it. Files for several units are a usage error that asks for `option`, or,
// where the command has no such option (`option` null), says so.
std::uint8_t DeviceIdOf(std::span<const PatchFile* const> files, std::optional<std::uint8_t> given,
                        const Option* option);

// Its steps: the file and the patch a SOURCE names, and what they stand for.
struct SourceName {
  std::string path;
  std::optional<PatchPlace> patch;
};
SourceName ParseSource(std::string_view source);
Source SourceOf(PatchFile file, std::optional<PatchPlace> patch, bool several);

}  // namespace orvanel
