// What the page says of a JD-800 file that was opened: what `check` says of
// it, line by line, and the whole patches it holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/patch_image.h"
#include "bank/patch_place.h"

namespace orvanel {

struct ReportedPatch {
  PatchPlace place;
  std::string name;
  PatchImage image;
};

struct FileReport {
  // check's lines without the file's name before them, those that list the
  // patches left out: the list shows them.
  std::vector<std::string> lines;
  // Each fault as check names it: message, offset, the fault; the first 100.
  std::vector<std::string> faults;
  std::uint64_t fault_count = 0;
  std::vector<ReportedPatch> patches;  // by address: the temporary one first
};

// `bytes` are the first bytes of a file of `size` bytes: all of it, or at
// least as much as SysexCheck reads.
FileReport ReportFile(std::span<const std::uint8_t> bytes, std::uint64_t size);

}  // namespace orvanel
