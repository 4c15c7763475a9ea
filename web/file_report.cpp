/*
 * Builds the page's report of an opened file. A Standard MIDI File is first reduced to its SysEx
 * bytes, which then stand in for the file in the same SysexCheck that other files get. A MIDI file
 * that is too large, cut short or has a problem returns at once with a single fault. Otherwise the
 * report carries the check's summary, lines, faults and the patches found in memory.
 */
#include "web/file_report.h"

#include <algorithm>

#include "bank/check_report.h"
#include "bank/sysex_check.h"
#include "midi/standard_midi_file.h"

namespace orvanel {

FileReport ReportFile(std::span<const std::uint8_t> bytes, std::uint64_t size) {
  FileReport report;
  if (IsStandardMidiFile(bytes)) {
    // The file counts as whole only when its size is within the limit and every one of its bytes
    // was passed.
    const bool whole = size <= MaxMidiFileSize && bytes.size() >= size;
    MidiFileSysex sysex = whole ? SysexOfStandardMidiFile(bytes) : MidiFileSysex{};
    const std::string problem = whole ? MidiFileProblem(sysex) : LargeMidiFileWords(size);
    if (!problem.empty()) {
      report.summary = NotSafeLine(1);
      report.faults = {problem};
      report.fault_count = 1;
      // An empty vector instead of none, so a rejected MIDI file still differs from a non-MIDI
      // file.
      report.midi_file_sysex.emplace();
      return report;
    }
    report.lines.push_back(MidiFileWords(sysex.events));
    report.midi_file_sysex = std::move(sysex.bytes);
    // size becomes the SysEx length, so the checked lines describe the bytes that would be sent,
    // not the MIDI file.
    bytes = *report.midi_file_sysex;
    size = bytes.size();
  }
  const SysexCheck check = CheckBytes(bytes);

  report.summary = ReadinessLine(check);
  const std::vector<std::string> lines = CheckedLines(check, size, false);
  report.lines.insert(report.lines.end(), lines.begin(), lines.end());
  report.faults = FaultLines(check);
  report.fault_count = check.FaultCount();
  for (const CoveredPatch& patch : check.CoveredPatches()) {
    report.patches.push_back({patch.place, patch.name, PatchAt(check.Memory(), patch.address)});
  }
  return report;
}

}  // namespace orvanel
