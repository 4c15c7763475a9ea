#include "cli/instrument_ports.h"

#include "cli/command_error.h"
#include "cli/port_picking.h"

namespace orvanel {
namespace {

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
