// A bulk dump that the owner starts on the instrument, taken as it comes:
// over once the bank is whole and a second has passed with nothing more, or
// `quiet` after the last message when it stops short.
#pragma once

#include <optional>

#include "midi/listener.h"
#include "midi/received_dump.h"
#include "midi/transfer.h"

namespace orvanel {

class DumpReceiver : public Transfer {
 public:
  explicit DumpReceiver(MidiTime quiet);

  Step Next(MidiTime now) override;
  void Sent(MidiTime /*at*/) override {}
  void Received(std::span<const std::uint8_t> message, MidiTime at) override;
  void Stop(Outcome why, const std::string& text = {}) override;

  bool Over() const { return end_.has_value(); }
  // Done (the dump is over), Incomplete (its timeout), Interrupted or PortGone.
  Outcome Ending() const { return end_.value_or(Outcome::Done); }
  // How long it waits, once something came, for more.
  MidiTime Quiet() const { return settings_.quiet; }
  const ReceivedDump& Dump() const { return dump_; }

 private:
  ListenerSettings settings_;
  std::optional<Listener> listener_;  // from the first call on
  ReceivedDump dump_;
  std::optional<Outcome> end_;
};

}  // namespace orvanel
