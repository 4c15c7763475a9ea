// What the commands that talk to the instrument share: the port the user
// means and its partner of the same interface, messages sent at the pace the
// instrument takes them, and what the instrument sends back, asked or not.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bank/sysex_check.h"
#include "midi/midi_ports.h"
#include "midi/pacing.h"
#include "midi/received_dump.h"
#include "midi/sysex_messages.h"
#include "runtime/interrupts.h"

namespace orvanel {

// "JACK recorder:in"
std::string PortText(const MidiPort& port);

// The port of `found` that `wanted` (--port) names, or else the only one;
// with several and no --port, asks which on a terminal, refuses without one.
// A usage error when there is none to take.
MidiPort PickPort(const MidiPorts& found, const std::optional<std::string>& wanted, Interrupts& interrupts);

// The port of `others`, the other kind, that `wanted` names, or else the one
// of the same interface as `port`: the same name, or the same client of a
// "client:port" name. A usage error that names `option` when there is none,
// or several.
MidiPort PartnerPort(const MidiPort& port, const MidiPorts& others, const std::optional<std::string>& wanted,
                     std::string_view option, Interrupts& interrupts);

// Sends `messages` at their `departures`: between two it stops on Ctrl-C,
// when the port has gone or when the system refuses one, as a fault that says
// how far it went and which patches went. Then says how many went, and waits
// out the last one's wire time and pause; `keep_open` leaves the output open
// for what follows.
void SendMessages(MidiOutput& output, const MidiPort& port, std::span<const SysexMessage> messages,
                  std::span<const Microseconds> departures, Interrupts& interrupts, bool keep_open = false);

// Picks the output as PickPort does, lets `confirm` (if any) refuse by
// throwing, connects orvanel-bank's port `own_name` to it, and sends the
// messages as SendMessages does.
using Confirm = std::function<void(const MidiPort& port, Interrupts& interrupts)>;
void SendToOutput(const std::optional<std::string>& wanted, const std::string& own_name,
                  std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                  const Confirm& confirm = {});

// The messages that a MIDI system's thread hands over, for the command's own.
class Inbox {
 public:
  void Put(std::span<const std::uint8_t> message);
  std::vector<std::vector<std::uint8_t>> TakeAll();
  const WakeSignal& Arrived() const { return wake_; }

 private:
  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> messages_;
  WakeSignal wake_;
};

// How long to listen, and for what.
struct Listening {
  // Once something came: the end, when nothing more comes for this long.
  std::chrono::seconds quiet;
  // Before anything came: as long as it takes, or this long after a request.
  std::optional<std::chrono::seconds> first_within;
  // What was asked for: all of it come is the end. With nothing asked for,
  // a dump with the whole bank is over after a second of quiet.
  std::vector<AddressRange> wanted;
  bool show_progress = false;
  // The answer to a request comes in address order: once the last byte
  // asked for has come, what has not will not.
  bool in_order = false;
};

enum class ListenEnd {
  Over,         // all that was asked for came, or the dump is over
  TimedOut,     // it stopped short
  NothingCame,  // no answer to a request
  Interrupted,  // Ctrl-C
  Vanished,     // the port has gone
};

// Takes messages into `dump` until the listening is over; clock and active
// sensing do not count as something that came.
ListenEnd Listen(Inbox& inbox, MidiInput& input, ReceivedDump& dump, const Listening& listening,
                 Interrupts& interrupts);

// Asks the instrument for each of `wanted` with a data request (RQ1) for
// unit `device`, at the wire's pace.
void Request(MidiOutput& output, std::span<const AddressRange> wanted, std::uint8_t device, Interrupts& interrupts);

// Asks for `listening.wanted` and takes the answer into `answer`. An answer
// can be lost on the way as a message can (a busy MIDI system drops what
// comes in a late cycle): what did not come is asked for again, up to
// TimesAsked in all. NothingCame only when the first request had no answer.
inline constexpr int TimesAsked = 3;
ListenEnd Ask(MidiOutput& output, MidiInput& input, Inbox& inbox, ReceivedDump& answer, Listening listening,
              std::uint8_t device, Interrupts& interrupts);

// "the JD-800 did not answer: is Rx Exclusive on, and is its unit number 17?"
std::string NoAnswer(std::uint8_t device);

}  // namespace orvanel
