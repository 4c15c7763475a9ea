// The port the user means: by --port, the only one there is, or the one a
// person at the terminal chooses; and its partner of the same interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/session.h"
#include "midi/midi_ports.h"

namespace orvanel {

// The port of `found` that `wanted` (--port) names, or else the only one;
// with several and no --port, asks which, refuses with no one to ask. A
// usage error when there is none to take.
MidiPort PickPort(const MidiPorts& found, const std::optional<std::string>& wanted, Session& session);

// The port of `others`, the other kind, that `wanted` names, or else the one
// of the same interface as `port`: the same name, or the same client of a
// "client:port" name. A usage error that names `option` when there is none,
// or several.
MidiPort PartnerPort(const MidiPort& port, const MidiPorts& others, const std::optional<std::string>& wanted,
                     std::string_view option, Session& session);

}  // namespace orvanel
