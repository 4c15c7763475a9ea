// What stands behind the stand-in's ports, apart from the port glue that
// plays the part of WinMM and its driver: it hears each message that leaves an
// output, once the wire has carried it, and plays messages into an input
// through that input's wire. A scripted instrument records and plays files;
// a JD-800 with a memory answers requests through the same wire. The ports
// call an instrument under their lock, and it plays under it: what it hears
// and where it answers change together.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "record.h"

namespace orvanel::stand_in {

// How a driver hands a message to the program.
enum class Delivery {
  Data,       // MIM_DATA, or MIM_LONGDATA for SysEx
  Error,      // MIM_ERROR: an invalid short message
  LongError,  // MIM_LONGERROR: a broken SysEx message
};

// An input's wire, from the instrument to the program's buffers, at 320 us a
// byte; messages queue behind each other.
class InputWire {
 public:
  virtual ~InputWire() = default;
  virtual void Play(std::vector<std::uint8_t> message, Delivery delivery) = 0;  // under the lock
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  // Output N (from 1) carried `message`: the program handed it over at
  // `handed`, and its last byte left at `done`.
  virtual void Heard(std::size_t output, Microseconds handed, Microseconds done,
                     std::span<const std::uint8_t> message) = 0;
  // The program has started input N; the wire is good until it closes.
  virtual void Listening(std::size_t input, InputWire& wire) = 0;
  // The program closes input N: its wire is gone.
  virtual void Closing(std::size_t input) = 0;
};

// Records what every output carries, and plays each input's file.
Instrument& ScriptedInstrument();
// The JD-800 that the setup puts behind a pair of ports; none without one.
Instrument* Jd800Instrument();

// The instruments of this process together: the scripted one, and the JD-800.
Instrument& TheInstrument();

}  // namespace orvanel::stand_in
