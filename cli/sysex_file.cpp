/*
 * Reads a SysEx file in 64 KiB pieces into a SysexCheck and stops as soon as the checker wants no
 * more; when a buffer is given, it also keeps the bytes it fed. If the first piece starts a
 * Standard MIDI File, ReadMidiFile takes over. It reads the whole file, up to MaxMidiFileSize, and
 * feeds only the SysEx taken out of it. ReadValidFile reads into a CheckedFile, calls Finish, and
 * then either notes the warnings and returns the file or throws one fault that lists up to five of
 * the checker's faults.
 */
#include "cli/sysex_file.h"

#include <algorithm>
#include <array>

#include "cli/command_error.h"
#include "midi/standard_midi_file.h"
#include "runtime/in_out_error.h"
#include "runtime/input_file.h"

namespace orvanel {

namespace {

// The rest of a Standard MIDI File whose first `got` bytes are in `start`:
// read whole, its SysEx fed to `check` and kept.
FileRead ReadMidiFile(const std::string& path, InputFile& file, std::vector<std::uint8_t> start, SysexCheck& check,
                      std::vector<std::uint8_t>* kept) {
  // Every refusal is thrown before check.Feed, so a refused MIDI file leaves the checker unfed.
  const auto refused = [&](const std::string& words) {
    return FaultError(path + ": " + words + "; nothing is read from it");
  };
  // The size is measured first, so an oversized file is refused before any of it is read.
  if (const std::uint64_t size = file.Size(); size > MaxMidiFileSize) throw refused(LargeMidiFileWords(size));
  std::vector<std::uint8_t> bytes = std::move(start);
  std::array<std::uint8_t, 65536> buffer;
  // The loop reads at most one piece past the limit; the size test after it then refuses the file.
  while (bytes.size() <= MaxMidiFileSize) {
    const std::size_t got = file.Read(buffer);
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
  }
  // Grown since it was measured.
  if (bytes.size() > MaxMidiFileSize) throw refused(LargeMidiFileWords(bytes.size()));
  const MidiFileSysex sysex = SysexOfStandardMidiFile(bytes);
  // A format problem refuses the file before any of its SysEx reaches the checker.
  if (const std::string problem = MidiFileProblem(sysex); !problem.empty()) throw refused(problem);
  check.Feed(sysex.bytes);
  if (kept != nullptr) kept->insert(kept->end(), sysex.bytes.begin(), sysex.bytes.end());
  // The size returned is that of the SysEx fed, not of the MIDI file, together with its SysEx
  // event count.
  return {sysex.bytes.size(), sysex.events};
}

}  // namespace

FileRead ReadInto(const std::string& path, SysexCheck& check, std::vector<std::uint8_t>* kept) {
  try {
    InputFile file(path);
    // For a plain file, this size is returned even when the checker stopped wanting more before
    // the end.
    const std::uint64_t size = file.Size();
    std::array<std::uint8_t, 65536> buffer;
    // Only the first piece is tested as a Standard MIDI File; WantsMore lets the checker end the
    // reading early.
    for (bool first = true; check.WantsMore(); first = false) {
      const std::size_t got = file.Read(buffer);
      if (got == 0) break;
      const std::span<const std::uint8_t> read(buffer.data(), got);
      if (first && IsStandardMidiFile(read)) {
        // The piece already read is handed over, so ReadMidiFile carries on where this loop
        // stopped.
        return ReadMidiFile(path, file, {read.begin(), read.end()}, check, kept);
      }
      check.Feed(read);
      if (kept != nullptr) kept->insert(kept->end(), read.begin(), read.end());
    }
    return {size, std::nullopt};
  } catch (const EInOutError& error) {
    // An opening or reading failure becomes a usage error in the system's own words.
    throw UsageError(path + ": cannot read: " + error.SystemText());
  }
}

void NoteWarnings(const std::string& path, const SysexCheck& check) {
  for (const std::string& warning : check.Warnings()) Note(path + ": warning: " + warning);
}

CheckedFile ReadValidFile(const std::string& path) {
  constexpr std::size_t ListedFaults = 5;
  CheckedFile file(false);
  ReadInto(path, file.check, &file.bytes);
  // Finish must come after ReadInto and before the fault count is looked at.
  file.check.Finish();
  const SysexCheck& check = file.check;
  if (check.FaultCount() == 0) {
    NoteWarnings(path, check);
    return file;
  }
  std::string text = path + ": not a valid JD-800 SysEx file (" + std::to_string(check.FaultCount()) +
                     (check.FaultCount() == 1 ? " fault" : " faults") + "); nothing goes out:";
  for (std::size_t i = 0; i < std::min(ListedFaults, check.Faults().size()); ++i) {
    text += "\n  " + FaultLine(check.Faults()[i]);
  }
  if (check.FaultCount() > ListedFaults) {
    text += "\n  ... orvanel-bank check " + path +
            (check.FaultCount() > check.Faults().size() ? " lists the first " + std::to_string(check.Faults().size())
                                                        : " lists them all");
  }
  throw FaultError(text);
}

}  // namespace orvanel
