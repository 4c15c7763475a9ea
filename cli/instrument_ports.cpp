#include "cli/instrument_ports.h"

#include <iostream>
#include <vector>

#include "bank/whole_number.h"
#include "bank/words.h"
#include "cli/command_error.h"
#include "midi/port_choice.h"

namespace orvanel {
namespace {

const char* KindText(PortKind kind) { return kind == PortKind::Output ? "MIDI output" : "MIDI input"; }

// The port of `found` that `wanted` (--port) names, or else the only one;
// with several and no --port, asks which, refuses with no one to ask. A
// usage error when there is none to take.
MidiPort PickPort(const MidiPorts& found, const std::optional<std::string>& wanted, Session& session) {
  const PortKind kind = found.Kind();
  if (found.Running().empty()) throw UsageError(std::string(found.NoMidiSystem()));
  const std::vector<MidiPort>& ports = found.Ports();
  if (ports.empty()) throw UsageError(std::string("no ") + KindText(kind) + " on " + Joined(found.Running()));
  std::vector<std::string> names;
  for (const MidiPort& port : ports) names.push_back(PortText(port));
  if (ports.size() == 1 && !wanted) return ports.front();

  std::vector<std::size_t> matches;
  if (wanted) {
    // Both the name alone and the name with its system's, "JACK a:b", are the port's.
    std::vector<std::string> bare;
    for (const MidiPort& port : ports) bare.push_back(port.name);
    matches = ChoosePort(bare, *wanted).matches;
    if (matches.empty()) matches = ChoosePort(names, *wanted).matches;
  } else if (!session.CanAsk()) {
    throw UsageError(Plural(ports.size(), KindText(kind)) + ": choose one with --port (orvanel-bank ports lists them)");
  } else {
    for (std::size_t i = 0; i < names.size(); ++i) std::cerr << "  " << i + 1 << "  " << names[i] << "\n";
    const std::optional<std::string> answer =
        session.Ask(std::string("Which ") + KindText(kind) + "? [1-" + std::to_string(names.size()) + "] ");
    if (!answer) throw UsageError("no port chosen");
    if (const auto number = ParseWholeNumber(*answer); number && *number >= 1 && *number <= names.size()) {
      matches = {static_cast<std::size_t>(*number - 1)};
    }
    if (matches.empty()) throw UsageError("'" + *answer + "' is none of them");
  }
  if (matches.empty()) {
    throw UsageError(std::string("no ") + KindText(kind) + " matches '" + *wanted +
                     "' (orvanel-bank ports lists them)");
  }
  if (matches.size() > 1) {
    std::vector<std::string> matched;
    for (const std::size_t i : matches) matched.push_back(names[i]);
    throw UsageError("'" + *wanted + "' matches " + Plural(matches.size(), KindText(kind)) + ": " + Joined(matched) +
                     "; give more of the name, or its number");
  }
  return ports[matches.front()];
}

// The port of `others`, the other kind, that `wanted` names, or else the one
// of the same interface as `port`: the same name, or the same client of a
// "client:port" name. A usage error that names `option` when there is none,
// or several.
MidiPort PartnerPort(const MidiPort& port, const MidiPorts& others, const std::optional<std::string>& wanted,
                     std::string_view option, Session& session) {
  if (wanted) return PickPort(others, wanted, session);
  const auto client = [](const std::string& name) { return name.substr(0, name.find(':')); };
  std::vector<MidiPort> partners;
  for (const MidiPort& other : others.Ports()) {
    if (other.system == port.system && (other.name == port.name || client(other.name) == client(port.name))) {
      partners.push_back(other);
    }
  }
  if (partners.size() == 1) return partners.front();
  throw UsageError(std::string(partners.empty() ? "no " : "more than one ") + KindText(others.Kind()) +
                   " belongs with " + PortText(port) + ": name it with " + std::string(option) +
                   " (orvanel-bank ports lists them)");
}

PortKind OtherKind(PortKind kind) { return kind == PortKind::Output ? PortKind::Input : PortKind::Output; }

}  // namespace

InstrumentPorts::InstrumentPorts(Session& session, PortKind kind, const std::optional<std::string>& wanted,
                                 OtherPort other, const std::optional<std::string>& other_wanted,
                                 std::string_view other_option)
    : session_(session), kind_(kind), mains_(session.Midi(), kind), main_(PickPort(mains_, wanted, session)) {
  if (other == OtherPort::Unwanted) return;
  others_.emplace(session.Midi(), OtherKind(kind));
  try {
    other_ = PartnerPort(main_, *others_, other_wanted, other_option, session);
  } catch (const CommandError&) {
    if (other == OtherPort::Required || other_wanted) throw;
  }
}

std::unique_ptr<PortLink> InstrumentPorts::Connect(const std::string& own_name) {
  PortsToOpen ports{nullptr, nullptr, nullptr, nullptr, own_name};
  MidiPorts* others = others_ ? &*others_ : nullptr;
  const MidiPort* other = other_ ? &*other_ : nullptr;
  if (kind_ == PortKind::Output) {
    ports.outputs = &mains_;
    ports.output = &main_;
    ports.inputs = other ? others : nullptr;
    ports.input = other;
  } else {
    ports.inputs = &mains_;
    ports.input = &main_;
    ports.outputs = other ? others : nullptr;
    ports.output = other;
  }
  return session_.Connect(ports);
}

}  // namespace orvanel
