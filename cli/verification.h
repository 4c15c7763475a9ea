// What the instrument took of a transfer: each patch and the special setup
// that the messages write, read back from the instrument with data requests
// and held against what was sent, byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/midi_session.h"

namespace orvanel {

// Sends `messages` through `output` as SendMessages does, then reads back
// every patch and the special setup they write through `input`, and says of
// each whether it took. With `retry`, what did not take goes once more and is
// read back again. A fault, saying the likely cause, unless everything took.
void SendAndVerify(MidiOutput& output, const MidiPort& port, MidiInput& input, Inbox& inbox,
                   std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                   std::uint8_t device, Microseconds interval, bool retry, Interrupts& interrupts);

// Picks the output as PickPort does and, to verify, the input of its
// interface (or --in-port), lets `confirm` (if any) refuse by throwing, and
// sends: verified as SendAndVerify does when `verify` is given.
struct Verify {
  std::optional<std::string> in_port;
  std::uint8_t device;
  Microseconds interval;
  bool retry;
};
void SendToInstrument(const std::optional<std::string>& wanted, const std::string& own_name,
                      std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                      const Confirm& confirm, const std::optional<Verify>& verify);

}  // namespace orvanel
