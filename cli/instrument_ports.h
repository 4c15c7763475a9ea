// The ports of the interface the JD-800 hangs on, as a MIDI command takes
// them: the one the command is about (--port, for send the output, for
// receive the input: the one it names, the only one, or the one a person at
// the terminal chooses) and, where the transfer wants it, the other of the
// same interface (or the one named), opened together as one link. What
// --port names is midi/port_choice's; the MIDI systems and their ports,
// midi/midi_backend's; the `ports` command that lists them, cli/ports.cpp.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/session.h"

namespace orvanel {

// Whether the transfer wants the other port.
enum class OtherPort {
  Unwanted,
  IfThere,   // where the interface has one: a backup before a send
  Required,  // a usage error without one: a read-back, a request
};

class InstrumentPorts {
 public:
  // `wanted`: the --port of the main port, of `kind`; `other_wanted` and
  // `other_option`: the other's option, "--in-port" say, and its value.
  InstrumentPorts(Session& session, PortKind kind, const std::optional<std::string>& wanted, OtherPort other,
                  const std::optional<std::string>& other_wanted, std::string_view other_option);
  InstrumentPorts(const InstrumentPorts&) = delete;
  InstrumentPorts& operator=(const InstrumentPorts&) = delete;

  const MidiPort& Main() const { return main_; }
  const MidiPort* Other() const { return other_ ? &*other_ : nullptr; }
  const MidiPort& Output() const { return kind_ == PortKind::Output ? main_ : *other_; }
  const MidiPort* Input() const { return kind_ == PortKind::Input ? &main_ : Other(); }

  // Opens them, the program's own ports named `own_name`.
  std::unique_ptr<PortLink> Connect(const std::string& own_name);

 private:
  Session& session_;
  PortKind kind_;
  MidiPorts mains_;
  MidiPort main_;
  std::optional<MidiPorts> others_;
  std::optional<MidiPort> other_;
};

}  // namespace orvanel
