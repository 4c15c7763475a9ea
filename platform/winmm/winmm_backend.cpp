// MIDI ports on Windows: WinMM, which every Windows has, one system beside
// none other. Its ports are numbered by Windows from 0 and named by their
// drivers; a port that another program holds cannot be opened at all.
#include <algorithm>
#include <optional>

#include "midi/midi_backend.h"
#include "platform/winmm/winmm_input.h"
#include "platform/winmm/winmm_library.h"
#include "platform/winmm/winmm_output.h"

namespace orvanel {
namespace {

constexpr const char* SystemName = "WinMM";

// The device number of the port named `name` now: Windows numbers them
// afresh when an interface comes or goes.
std::optional<UINT> DeviceOf(PortKind kind, const std::string& name) {
  const std::vector<std::string> names = WinmmPortNames(*Winmm(), kind);
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<UINT>(found - names.begin());
}

UINT DeviceOrGone(PortKind kind, const MidiPort& port) {
  const std::optional<UINT> device = DeviceOf(kind, port.name);
  if (!device) throw MidiError(PortText(port) + " has gone");
  return *device;
}

class OutputPort : public OpenOutput {
 public:
  explicit OutputPort(const MidiPort& port)
      : name_(port.name), out_(*Winmm(), DeviceOrGone(PortKind::Output, port), PortText(port)) {}
  void Send(std::span<const std::uint8_t> message) override { out_.Send(message); }
  bool Present() override { return DeviceOf(PortKind::Output, name_).has_value(); }

 private:
  std::string name_;
  WinmmOutput out_;
};

class InputPort : public OpenInput {
 public:
  InputPort(const MidiPort& port, MidiReceiver receiver)
      : name_(port.name), in_(*Winmm(), DeviceOrGone(PortKind::Input, port), PortText(port), std::move(receiver)) {}
  bool Present() override { return !in_.Failed() && DeviceOf(PortKind::Input, name_).has_value(); }

 private:
  std::string name_;
  WinmmInput in_;
};

class WinmmClient : public MidiClient {
 public:
  explicit WinmmClient(PortKind kind) : kind_(kind) {}
  std::vector<std::string> PortNames() override { return WinmmPortNames(*Winmm(), kind_); }
  std::unique_ptr<OpenOutput> OpenOutputPort(const MidiPort& port, const std::string& /*own_name*/) override {
    return std::make_unique<OutputPort>(port);
  }
  std::unique_ptr<OpenInput> OpenInputPort(const MidiPort& port, const std::string& /*own_name*/,
                                           MidiReceiver receiver) override {
    return std::make_unique<InputPort>(port, std::move(receiver));
  }

 private:
  PortKind kind_;
};

class WinmmBackend : public MidiBackend {
 public:
  std::vector<System> Systems(PortKind kind) override {
    std::vector<System> systems;
    if (Winmm() != nullptr) systems.push_back({SystemName, std::make_unique<WinmmClient>(kind)});
    return systems;
  }
  std::string_view NoMidiSystem() const override { return "Windows' MIDI cannot be reached: winmm.dll is not there"; }
};

}  // namespace

std::unique_ptr<MidiBackend> SystemMidi() { return std::make_unique<WinmmBackend>(); }

}  // namespace orvanel
