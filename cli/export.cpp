// orvanel-bank export: a file's messages as a Standard MIDI File, timed as
// send times them.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/sysex_file.h"
#include "cli/tool_file.h"
#include "midi/pacing.h"
#include "midi/standard_midi_file.h"
#include "midi/sysex_messages.h"

namespace orvanel {
namespace {

// Without --force, an OUT.mid that is already there is kept and the command fails; with it, the
// file is replaced.
constexpr Option ForceMidiOption{"--force", "", "",
                                 "replace OUT.mid if it exists; without it, an existing file is kept"};
constexpr const Option* Options[] = {&IntervalOption, &ForceMidiOption};

// Only two plain arguments get here, so plain[0] and plain[1] are there; the session goes unused,
// since export opens no MIDI port.
int Run(const Arguments& arguments, Session& /*session*/) {
  const Microseconds interval = ReadInterval(arguments);
  const std::string& path = arguments.plain[0];
  const std::string& out_path = arguments.plain[1];

  // Made, and OUT.mid locked, before FILE is read.
  ToolFile written(out_path, arguments.Has(ForceMidiOption));
  const CheckedFile file = ReadValidFile(path);
  const std::vector<std::uint8_t> bytes = Dt1OfAtMost256(file.bytes);
  const std::vector<SysexMessage> messages = SplitMessages(bytes);
  // The departure times are paced by the interval read above, so each message sits at the time
  // send would give it; the last one is the span printed below.
  const std::vector<Microseconds> departures = Departures(messages, interval);
  written.Write(StandardMidiFile(messages, departures));
  // The count and span go to standard output only after the whole file is written.
  std::cout << out_path << ": " << messages.size() << " SysEx events over " << SecondsText(departures.back()) << "\n";
  return ExitOk;
}

}  // namespace

extern const Command ExportCommand{
    "export",
    "writes a file's messages as a Standard MIDI File, timed as send times them, for a DAW or sequencer",
    "FILE OUT.mid [--interval MS] [--force]",
    Options,
    {2, 2, "takes FILE and OUT.mid"},
    false,
    Run};

}  // namespace orvanel
