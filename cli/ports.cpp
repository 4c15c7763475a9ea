// orvanel-bank ports: the MIDI outputs and inputs, numbered.
#include <iostream>

#include "cli/command.h"
#include "cli/midi_session.h"
#include "midi/midi_ports.h"
#include "runtime/interrupts.h"

namespace orvanel {
namespace {

int Run(const Arguments& /*arguments*/) {
  // The MIDI systems' threads are made with Ctrl-C held back, as in every command.
  const Interrupts interrupts;
  const MidiPorts outputs(PortKind::Output);
  const MidiPorts inputs(PortKind::Input);
  if (outputs.Running().empty() && inputs.Running().empty()) throw UsageError(std::string(NoMidiSystem));
  const auto list = [](const char* title, const MidiPorts& found) {
    std::cout << title << "\n";
    if (found.Ports().empty()) std::cout << "  none\n";
    for (std::size_t i = 0; i < found.Ports().size(); ++i) {
      std::cout << "  " << i + 1 << "  " << PortText(found.Ports()[i]) << "\n";
    }
  };
  list("MIDI outputs, for send and audition:", outputs);
  list("MIDI inputs, for receive:", inputs);
  return ExitOk;
}

}  // namespace

extern const Command PortsCommand{
    "ports", "lists the MIDI outputs and inputs, numbered", "", {}, {0, 0, "takes no arguments"}, Run};

}  // namespace orvanel
