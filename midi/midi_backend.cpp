/*
 * Gathers the ports of every running system into one list, each port keeping the index of the
 * client that listed it; a connection then takes that client from MidiPorts, which drops the rest,
 * and opens its port through it.
 */
#include "midi/midi_backend.h"

namespace orvanel {

std::string PortText(const MidiPort& port) { return port.system + " " + port.name; }

MidiPorts::MidiPorts(MidiBackend& backend, PortKind kind) : kind_(kind), no_system_(backend.NoMidiSystem()) {
  for (MidiBackend::System& system : backend.Systems(kind)) {
    for (std::string& name : system.client->PortNames())
      ports_.push_back({system.name, std::move(name), clients_.size()});
    running_.push_back(system.name);
    clients_.push_back(std::move(system.client));
  }
}

std::unique_ptr<MidiClient> MidiPorts::Take(const MidiPort& port) {
  std::unique_ptr<MidiClient> taken;
  if (port.client < clients_.size()) taken = std::move(clients_[port.client]);
  // All other clients close here, so after one Take the same MidiPorts yields no further client
  // and a second Take throws.
  clients_.clear();
  if (!taken) throw MidiError(port.system + " was asked for one port only");
  return taken;
}

MidiOutput::MidiOutput(MidiPorts& ports, const MidiPort& port, const std::string& own_name)
    : port_(port), client_(ports.Take(port)), open_(client_->OpenOutputPort(port, own_name)) {}

void MidiOutput::Send(std::span<const std::uint8_t> message) {
  if (!open_) throw MidiError(PortText(port_) + " is closed");
  open_->Send(message);
}

bool MidiOutput::Present() { return open_ && open_->Present(); }

void MidiOutput::Close() {
  open_.reset();
  client_.reset();
}

MidiInput::MidiInput(MidiPorts& ports, const MidiPort& port, const std::string& own_name, MidiReceiver receiver)
    : port_(port), client_(ports.Take(port)), open_(client_->OpenInputPort(port, own_name, std::move(receiver))) {}

bool MidiInput::Present() { return open_->Present(); }

}  // namespace orvanel
