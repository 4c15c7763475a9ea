// What the page says of a JD-800 file that was opened: what `check` says of
// it, line by line, and the whole patches it holds.
#pragma once

#include <cstdint>
#include <optional>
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
  // What it writes and whether it may go to the JD-800, in one line:
  // "64 patches, I11-I88, for unit 17: ready to send".
  std::string summary;
  // check's lines without the file's name before them, those that list the
  // patches left out: the list shows them.
  std::vector<std::string> lines;
  // Each fault as check names it: message, offset, the fault; the first 100.
  std::vector<std::string> faults;
  std::uint64_t fault_count = 0;
  std::vector<ReportedPatch> patches;  // by address: the temporary one first
  // The SysEx of a Standard MIDI File, as it would be sent: what the page
  // keeps, sends and saves in its place. Nothing for any other file.
  std::optional<std::vector<std::uint8_t>> midi_file_sysex;
};

// `bytes` are the first bytes of a file of `size` bytes: all of it, or at
// least as much as SysexCheck reads; of a Standard MIDI File, all of it, up
// to MaxMidiFileSize, which is read as `check` reads it.
FileReport ReportFile(std::span<const std::uint8_t> bytes, std::uint64_t size);

}  // namespace orvanel
