// The Windows build has no MIDI yet: no system answers, and the commands
// that need one say so before they look.
#include "midi/midi_ports.h"

namespace orvanel {

const std::string_view NoMidiSystem = "MIDI is not in this build";

struct MidiClient {};

MidiPorts::MidiPorts(PortKind kind) : kind_(kind) {}
MidiPorts::~MidiPorts() = default;

std::unique_ptr<MidiClient> MidiPorts::Take(const MidiPort& /*port*/) { throw MidiError(std::string(NoMidiSystem)); }

MidiOutput::MidiOutput(MidiPorts& ports, const MidiPort& port, const std::string& /*own_name*/)
    : client_(ports.Take(port)), port_(port) {}
MidiOutput::~MidiOutput() = default;
void MidiOutput::Send(std::span<const std::uint8_t> /*message*/) {}
bool MidiOutput::Present() { return false; }
void MidiOutput::Close() {}

MidiInput::MidiInput(MidiPorts& ports, const MidiPort& port, const std::string& /*own_name*/, Receiver /*receiver*/)
    : client_(ports.Take(port)), port_(port) {}
MidiInput::~MidiInput() = default;
bool MidiInput::Present() { return false; }

}  // namespace orvanel
