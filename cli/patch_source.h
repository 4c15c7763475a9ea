// SysEx files as sources of whole patches, for the commands that vary,
// extract, merge and show them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/patch_image.h"

namespace orvanel {

struct FilePatch {
  std::string where;  // "temporary", or the slot "I11".."I88"
  PatchImage image;
};

struct PatchFile {
  std::string path;
  std::vector<FilePatch> patches;  // every whole patch, by address: the temporary one first
  bool whole_bank = false;

  // The patch in internal slot `slot`; a usage error when the file does not
  // hold it whole.
  const FilePatch& Slot(std::size_t slot) const;
  // "temporary, I11, I12" (the first few).
  std::string List() const;
};

// Reads `path`: a file that check finds valid (gaps between the ranges it
// writes aside) and that writes at least one whole patch; otherwise a usage
// error that says why.
PatchFile ReadPatchFile(const std::string& path);

// A SOURCE: "FILE:PATCH" stands for that patch of FILE, "FILE" for the one
// patch the file holds or, where `whole_bank` allows, for a whole bank. The
// text after the last ':' names a patch when it holds no folder separator, so
// that "C:\bank.syx" is a file.
struct Source {
  PatchFile file;
  std::optional<FilePatch> patch;  // none for a whole bank
};
Source ReadSource(std::string_view source, bool whole_bank);

}  // namespace orvanel
