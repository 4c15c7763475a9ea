// SysEx files as sources of whole patches, for the commands that vary,
// extract, merge and show them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/patch_image.h"
#include "bank/sysex_check.h"

namespace orvanel {

struct FilePatch {
  PatchPlace place;
  PatchImage image;
};

struct PatchFile {
  std::string path;
  std::vector<FilePatch> patches;  // every whole patch, by address: the temporary one first
  bool whole_bank = false;

  // The patch at `place`; a usage error when the file does not hold it whole.
  const FilePatch& Patch(PatchPlace place) const;
  const FilePatch& Slot(std::size_t slot) const;
  // "temporary, I11, I12" (the first few).
  std::string List() const;
};

// Reads `path`: a file that check finds valid and that writes at least one
// whole patch. A file with faults is a fault; one that cannot be read, or
// holds no whole patch, a usage error. The checker's warnings are noted.
PatchFile ReadPatchFile(const std::string& path);
// The same of a file already checked.
PatchFile PatchFileOf(const std::string& path, const SysexCheck& check);

// A SOURCE: "FILE:PATCH" stands for that patch of FILE, "FILE" for the one
// patch the file holds or, where `whole_bank` allows, for a whole bank. Only
// a patch's name after the last ':' splits it, so that "take 12:30.syx" and
// "C:\bank.syx" are files.
struct Source {
  PatchFile file;
  std::optional<FilePatch> patch;  // none for a whole bank
};
Source ReadSource(std::string_view source, bool whole_bank);

// Its steps: the file and the patch a SOURCE names, and what they stand for.
struct SourceName {
  std::string path;
  std::optional<PatchPlace> patch;
};
SourceName ParseSource(std::string_view source);
Source SourceOf(PatchFile file, std::optional<PatchPlace> patch, bool whole_bank);

}  // namespace orvanel
