// The session of orvanel-bank as it runs: the machine's MIDI systems through
// the platform's backend, its clock, Ctrl-C and the terminal.
#pragma once

#include <memory>
#include <optional>

#include "cli/session.h"
#include "runtime/interrupts.h"

namespace orvanel {

class SystemSession : public Session {
 public:
  SystemSession();
  ~SystemSession() override;

  void TalkMidi() override;
  MidiBackend& Midi() override;
  std::unique_ptr<PortLink> Connect(const PortsToOpen& ports) override;
  bool CanAsk() override;
  std::optional<std::string> Ask(std::string_view question) override;
  bool ShowsProgress() override;
  std::optional<std::string> DataFolder() override;

 private:
  // Made first and gone last: the MIDI systems' threads start with Ctrl-C
  // held back.
  std::optional<Interrupts> interrupts_;
  std::unique_ptr<MidiBackend> midi_;
};

}  // namespace orvanel
