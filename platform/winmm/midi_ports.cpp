// MIDI ports on Windows: WinMM, which every Windows has, one system beside
// none other. Its ports are numbered by Windows from 0 and named by their
// drivers; a port that another program holds cannot be opened at all.
#include "midi/midi_ports.h"

#include <algorithm>
#include <optional>

#include "platform/winmm/winmm_input.h"
#include "platform/winmm/winmm_library.h"
#include "platform/winmm/winmm_output.h"

namespace orvanel {

const std::string_view NoMidiSystem = "Windows' MIDI cannot be reached: winmm.dll is not there";

struct MidiClient {
  std::unique_ptr<WinmmOutput> out;
  std::unique_ptr<WinmmInput> in;
};

namespace {

constexpr const char* SystemName = "WinMM";

std::string PortText(const MidiPort& port) { return port.system + " " + port.name; }

// The device number of the port named `name` now: Windows numbers them
// afresh when an interface comes or goes.
std::optional<UINT> DeviceOf(const WinmmLibrary& winmm, PortKind kind, const std::string& name) {
  const std::vector<std::string> names = WinmmPortNames(winmm, kind);
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<UINT>(found - names.begin());
}

UINT DeviceOrGone(PortKind kind, const MidiPort& port) {
  const std::optional<UINT> device = DeviceOf(*Winmm(), kind, port.name);
  if (!device) throw MidiError(PortText(port) + " has gone");
  return *device;
}

}  // namespace

MidiPorts::MidiPorts(PortKind kind) : kind_(kind) {
  const WinmmLibrary* winmm = Winmm();
  if (winmm == nullptr) return;
  for (std::string& name : WinmmPortNames(*winmm, kind)) ports_.push_back({SystemName, std::move(name), 0});
  running_.push_back(SystemName);
  clients_.push_back(std::make_unique<MidiClient>());
}

MidiPorts::~MidiPorts() = default;

std::unique_ptr<MidiClient> MidiPorts::Take(const MidiPort& port) {
  std::unique_ptr<MidiClient> taken;
  if (port.client < clients_.size()) taken = std::move(clients_[port.client]);
  clients_.clear();
  if (!taken) throw MidiError(port.system + " was asked for one port only");
  return taken;
}

MidiOutput::MidiOutput(MidiPorts& ports, const MidiPort& port, const std::string& /*own_name*/)
    : client_(ports.Take(port)), port_(port) {
  client_->out = std::make_unique<WinmmOutput>(*Winmm(), DeviceOrGone(PortKind::Output, port), PortText(port));
}

MidiOutput::~MidiOutput() = default;

void MidiOutput::Send(std::span<const std::uint8_t> message) {
  if (!client_) throw MidiError(PortText(port_) + " is closed");
  client_->out->Send(message);
}

bool MidiOutput::Present() { return client_ && DeviceOf(*Winmm(), PortKind::Output, port_.name).has_value(); }

void MidiOutput::Close() { client_.reset(); }

MidiInput::MidiInput(MidiPorts& ports, const MidiPort& port, const std::string& /*own_name*/, Receiver receiver)
    : client_(ports.Take(port)), port_(port) {
  client_->in = std::make_unique<WinmmInput>(*Winmm(), DeviceOrGone(PortKind::Input, port), PortText(port),
                                             std::move(receiver));
}

MidiInput::~MidiInput() = default;

bool MidiInput::Present() {
  return client_ && !client_->in->Failed() && DeviceOf(*Winmm(), PortKind::Input, port_.name).has_value();
}

}  // namespace orvanel
