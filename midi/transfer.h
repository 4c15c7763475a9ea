// A MIDI transfer as a machine with no clock, no thread and no port inside:
// it is told what happened (a message left at T, a message came at T, it is
// now T, the transfer was stopped) and answers what to do next (hand this
// message over at T, wake me at T, done). A driver does the rest where it
// runs: the command line over the real clock and a port, the tests over a
// virtual clock, the browser on its event loop. So every transfer behaves
// alike, to the microsecond and to the word, wherever it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace orvanel {

// A transfer's time, in the driver's clock: any epoch, never going back.
using MidiTime = std::chrono::microseconds;

// What the driver does next.
struct Step {
  enum class Kind {
    Send,  // hand `message` over to leave at `at` (at once, when `at` has passed), then call Sent
    Wait,  // call Next again at `at`, or sooner with what comes in
    Done,  // the transfer is over: its result says how
  };
  Kind kind;
  MidiTime at{0};
  std::span<const std::uint8_t> message;  // Send: valid until the next call into the transfer

  static Step Send(MidiTime at, std::span<const std::uint8_t> message) { return {Kind::Send, at, message}; }
  static Step Wait(MidiTime until) { return {Kind::Wait, until, {}}; }
  static Step Done() { return {Kind::Done, MidiTime(0), {}}; }
};

// How a transfer ended: one outcome for every machine, a sending, an asking,
// a dump and a send with its read-back alike. The last three are also what a
// driver stops a transfer with.
enum class Outcome {
  Done,         // all went; all that was asked for came; all that was read back took
  Incomplete,   // what was listened for did not come whole: a dump stopped at its timeout, an
                // answer asked for TimesAsked times
  NoAnswer,     // no answer at all to a request
  TookNone,     // read back: not one part took
  NotAllTook,   // read back: some did not take, or gave no whole answer
  Interrupted,  // stopped: Ctrl-C, or the user's stop
  PortGone,     // stopped: the interface was pulled out, the MIDI system stopped
  Refused,      // stopped: the MIDI system refused a message; its words go with it
};

class Transfer {
 public:
  virtual ~Transfer() = default;

  // What to do now, at `now`. A transfer that has handed out a message
  // waits for Sent before it asks for another.
  virtual Step Next(MidiTime now) = 0;
  // The message of the last Send step left at `at`.
  virtual void Sent(MidiTime at) = 0;
  // A whole message came in at `at`.
  virtual void Received(std::span<const std::uint8_t> message, MidiTime at) = 0;
  // The driver ends the transfer, `why` Interrupted, PortGone or Refused;
  // Next answers Done from now on. `text` is the MIDI system's own words for
  // a refusal.
  virtual void Stop(Outcome why, const std::string& text = {}) = 0;
};

}  // namespace orvanel
