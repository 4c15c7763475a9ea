// The MIDI interface between a program and the virtual JD-800, as the tests
// meet it: it passes every message on as it came, unless it is told to do
// what cheap or busy interfaces do to SysEx: cut it at a size, lose a
// message now and then, join two that come back to back into one, or send
// back to the program what the program sends (a MIDI thru loop). What the
// instrument itself is set to (its unit, Rx Exclusive, how soon it answers)
// is the instrument's: VirtualJd800::Setup.
//
// Standard C++ alone: each port glue (the tests' own session, the Web MIDI
// stand-in of the page's tests, the JACK client, the tests' winmm.dll) puts
// one between the program and the instrument, and keeps the wire's pace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvanel::testing {

class VirtualInterface {
 public:
  using Message = std::vector<std::uint8_t>;

  struct Faults {
    // SysEx longer than this, either way, passes as its first this many
    // bytes alone: what does not fit the interface's buffer is lost.
    std::optional<std::size_t> cut_at = std::nullopt;
    // The DT1 messages to the instrument, counted from 1, that it loses.
    std::vector<std::size_t> drop_out = {};
    // The instrument's messages to the program, counted from 1, that it loses.
    std::vector<std::size_t> drop_in = {};
    // The instrument's messages that come back to back reach the program two
    // as one, as a driver that hands its buffer over whole does.
    bool merge = false;
    // What the program sends comes back to it as it went.
    bool echo = false;
    // A message cut short of its F7 is held back by the driver until one
    // with an F7 comes, and handed over with it as one, as RtMidi's are.
    bool hold_cut = false;
  };

  VirtualInterface() = default;
  explicit VirtualInterface(Faults faults) : faults_(std::move(faults)) {}

  // What of `message`, from the program, reaches the instrument; none where
  // it is lost on the way.
  std::optional<Message> ToInstrument(std::span<const std::uint8_t> message);
  // What of `message`, from the program, comes back to it; none without an
  // echo.
  std::optional<Message> Echo(std::span<const std::uint8_t> message) const;
  // A message that reaches the program, and the last of those the
  // instrument sent that it holds: it comes as that one's last byte does.
  struct Passed {
    Message bytes;
    std::size_t last;
  };
  // What of `messages`, that the instrument sends back to back, reaches the
  // program, in order.
  std::vector<Passed> ToProgram(const std::vector<Message>& messages);

 private:
  Message Cut(std::span<const std::uint8_t> message) const;

  Faults faults_;
  std::size_t dt1_out_ = 0;
  std::size_t messages_in_ = 0;
  Message held_back_;  // with hold_cut: cut messages not yet handed over
};

}  // namespace orvanel::testing
