// What the commands that talk to the instrument share: the port the user
// means, and messages sent at the pace the instrument takes them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "midi/midi_ports.h"
#include "midi/pacing.h"
#include "midi/sysex_messages.h"
#include "runtime/interrupts.h"

namespace orvanel {

// "JACK recorder:in"
std::string PortText(const MidiPort& port);

// The port of `found` that `wanted` (--port) names, or else the only one;
// with several and no --port, asks which on a terminal, refuses without one.
// A usage error when there is none to take.
MidiPort PickPort(const MidiPorts& found, const std::optional<std::string>& wanted, Interrupts& interrupts);

// Picks the output as PickPort does, lets `confirm` (if any) refuse by
// throwing, connects orvanel-bank's port `own_name` to it, and sends the
// messages spaced as `departures` spaces them: between two messages it stops
// on Ctrl-C, or when the port has gone, as a fault. Says how it went.
using Confirm = std::function<void(const MidiPort& port, Interrupts& interrupts)>;
void SendToOutput(const std::optional<std::string>& wanted, const std::string& own_name,
                  std::span<const SysexMessage> messages, std::span<const Microseconds> departures,
                  const Confirm& confirm = {});

}  // namespace orvanel
