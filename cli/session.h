// What a command of orvanel-bank meets beyond its arguments: the MIDI systems
// it may talk to, the links its transfers run over, and the person at the
// terminal. The program's own session is the machine it runs on; a test's
// has a virtual instrument, a virtual clock and a scripted person.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "midi/midi_backend.h"
#include "midi/transfer_driver.h"

namespace orvanel {

// The ports a transfer runs over; either may be absent.
struct PortsToOpen {
  MidiPorts* outputs = nullptr;
  const MidiPort* output = nullptr;
  MidiPorts* inputs = nullptr;
  const MidiPort* input = nullptr;
  std::string own_name;  // the program's own port, as the MIDI system shows it
};

// A link that also says when the sending is over, so that the output may
// close while the last message is still on the wire.
class PortLink : public Link {
 public:
  virtual void SendingOver() = 0;
};

class Session {
 public:
  virtual ~Session() = default;

  // The command talks MIDI: from now on Ctrl-C is a request that its
  // transfers take between two messages. Before any MIDI system is asked.
  virtual void TalkMidi() = 0;
  virtual MidiBackend& Midi() = 0;
  // Opens the ports and links them for a transfer; MidiError when one cannot
  // be opened.
  virtual std::unique_ptr<PortLink> Connect(const PortsToOpen& ports) = 0;

  // Someone at a terminal can be asked.
  virtual bool CanAsk() = 0;
  // Puts `question` to them and reads one line; nothing at the end of the
  // input or on Ctrl-C.
  virtual std::optional<std::string> Ask(std::string_view question) = 0;
  // Someone at a terminal reads a progress line.
  virtual bool ShowsProgress() = 0;
  // The program's folder in the user's data folder, where backups are kept;
  // nothing where the system names none.
  virtual std::optional<std::string> DataFolder() = 0;
};

}  // namespace orvanel
