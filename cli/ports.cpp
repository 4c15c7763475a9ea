// orvanel-bank ports: the MIDI outputs and inputs, numbered.
#include <iostream>

#include "cli/command.h"
#include "cli/command_error.h"
#include "midi/midi_backend.h"

namespace orvanel {
namespace {

int Run(const Arguments& /*arguments*/, Session& session) {
  MidiPorts outputs(session.Midi(), PortKind::Output);
  MidiPorts inputs(session.Midi(), PortKind::Input);
  // It is an error only when neither kind has a running MIDI system; one running with no ports
  // still prints both lists, each saying "none".
  if (outputs.Running().empty() && inputs.Running().empty()) throw UsageError(std::string(outputs.NoMidiSystem()));
  const auto list = [](const char* title, const MidiPorts& found) {
    std::cout << title << "\n";
    if (found.Ports().empty()) std::cout << "  none\n";
    for (std::size_t i = 0; i < found.Ports().size(); ++i) {
      // Numbered from 1, as --port and --out-port take a port's number from this list.
      std::cout << "  " << i + 1 << "  " << PortText(found.Ports()[i]) << "\n";
    }
  };
  list("MIDI outputs, for send and audition:", outputs);
  list("MIDI inputs, for receive:", inputs);
  return ExitOk;
}

}  // namespace

// It takes no options and no plain arguments, and it talks MIDI, so RunProgram calls TalkMidi
// before Run.
extern const Command PortsCommand{
    "ports", "lists the MIDI outputs and inputs, numbered", "", {}, {0, 0, "takes no arguments"}, true, Run};

}  // namespace orvanel
