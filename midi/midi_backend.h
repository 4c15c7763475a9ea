// The MIDI ports that a program can reach, behind one interface that each
// MIDI system's backend implements (ALSA and JACK through RtMidi on Linux,
// WinMM on Windows, a test's own in process), chosen when the program runs;
// and a connection to one of them that ends with its owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// An output takes what orvanel-bank sends; an input gives what it receives.
enum class PortKind { Output, Input };

struct MidiPort {
  std::string system;  // "ALSA", "JACK", "WinMM"
  std::string name;
  std::size_t client;  // which of MidiPorts' clients lists it
};

// "JACK recorder:in"
std::string PortText(const MidiPort& port);

class MidiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The port is held by another program: nothing has gone to it or come from
// it, and the user may choose another.
class MidiPortInUse : public MidiError {
 public:
  using MidiError::MidiError;
};

// Called on the MIDI system's own thread with each whole message.
using MidiReceiver = std::function<void(std::span<const std::uint8_t>)>;

// An open port of a backend.
class OpenOutput {
 public:
  virtual ~OpenOutput() = default;
  // One whole message, handed over at once; MidiError when it is refused.
  virtual void Send(std::span<const std::uint8_t> message) = 0;
  // The port is still offered by its system.
  virtual bool Present() = 0;
};

class OpenInput {
 public:
  virtual ~OpenInput() = default;
  virtual bool Present() = 0;
};

// A connection to one MIDI system that lists its ports of one kind, and
// opens one of them with the program's own port `own_name` on the other end.
// The port opened lives no longer than its client.
class MidiClient {
 public:
  virtual ~MidiClient() = default;
  virtual std::vector<std::string> PortNames() = 0;
  // MidiPortInUse when another program holds it, MidiError when it has gone
  // or cannot be reached.
  virtual std::unique_ptr<OpenOutput> OpenOutputPort(const MidiPort& port, const std::string& own_name) = 0;
  virtual std::unique_ptr<OpenInput> OpenInputPort(const MidiPort& port, const std::string& own_name,
                                                   MidiReceiver receiver) = 0;
};

// How a program reaches the MIDI systems of the machine it runs on.
class MidiBackend {
 public:
  struct System {
    std::string name;  // "ALSA"
    std::unique_ptr<MidiClient> client;
  };

  virtual ~MidiBackend() = default;
  // Each MIDI system that is running, with a client for ports of `kind`. A
  // system that is not running is not among them.
  virtual std::vector<System> Systems(PortKind kind) = 0;
  // What to do when no MIDI system answers, in this platform's words.
  virtual std::string_view NoMidiSystem() const = 0;
};

// The machine's own MIDI systems: RtMidi's ALSA and JACK on Linux, WinMM on
// Windows; each platform's backend defines it.
std::unique_ptr<MidiBackend> SystemMidi();

// The ports of one kind on every MIDI system that is running, each system
// asked through a client of its own, which the connection then takes over:
// one client less to start and stop.
class MidiPorts {
 public:
  MidiPorts(MidiBackend& backend, PortKind kind);
  MidiPorts(const MidiPorts&) = delete;
  MidiPorts& operator=(const MidiPorts&) = delete;

  PortKind Kind() const { return kind_; }
  std::string_view NoMidiSystem() const { return no_system_; }
  // The systems that answered, and their ports in that order.
  const std::vector<std::string>& Running() const { return running_; }
  const std::vector<MidiPort>& Ports() const { return ports_; }

  // The client that lists `port`, for its connection; every other one closes.
  std::unique_ptr<MidiClient> Take(const MidiPort& port);

 private:
  PortKind kind_;
  std::string_view no_system_;
  std::vector<std::string> running_;
  std::vector<MidiPort> ports_;
  std::vector<std::unique_ptr<MidiClient>> clients_;  // by running system
};

class MidiOutput {
 public:
  // Connects the program's own port `own_name` to `port`, one of `ports`'
  // outputs; MidiError when it has gone or cannot be reached.
  MidiOutput(MidiPorts& ports, const MidiPort& port, const std::string& own_name);
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  const MidiPort& Port() const { return port_; }
  // One whole message, handed over at once; MidiError when it is refused.
  void Send(std::span<const std::uint8_t> message);
  // The port is still offered by its system.
  bool Present();
  // Disconnects at once, once what was sent has been handed on; nothing more
  // can be sent.
  void Close();

 private:
  MidiPort port_;
  std::unique_ptr<MidiClient> client_;  // outlives its port
  std::unique_ptr<OpenOutput> open_;
};

class MidiInput {
 public:
  // Connects `port`, one of `ports`' inputs, to the program's own port
  // `own_name`, and hands every message that arrives to `receiver`: SysEx,
  // clock and active sensing too.
  MidiInput(MidiPorts& ports, const MidiPort& port, const std::string& own_name, MidiReceiver receiver);
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  const MidiPort& Port() const { return port_; }
  bool Present();

 private:
  MidiPort port_;
  std::unique_ptr<MidiClient> client_;
  std::unique_ptr<OpenInput> open_;
};

}  // namespace orvanel
