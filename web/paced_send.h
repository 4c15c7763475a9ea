// A file's messages to the instrument at the wire's pace, driven by the page
// from the browser's event loop: asked what comes next, it says "send these
// bytes at time T", "wake me at T" or "done"; it is told when each message
// left, and when the port stopped. Times are the browser's, in milliseconds
// (performance.now(), Web MIDI's timestamps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "midi/pacing.h"
#include "midi/sysex_messages.h"

namespace orvanel {

struct TransferStep {
  enum class Kind { Send, Wake, Done };
  Kind kind;
  double at;                            // Send: when the bytes leave; Wake: when to ask again
  std::span<const std::uint8_t> bytes;  // Send: one message
};

class PacedSend {
 public:
  // How far ahead of its time a message is handed to the browser: soon
  // enough for a timer's lateness, late enough that a stop holds back all
  // the rest.
  static constexpr double LeadMs = 20;

  // `bytes` are whole messages; the first leaves no sooner than
  // `not_before`, when the wire is free of what went before.
  PacedSend(std::vector<std::uint8_t> bytes, Microseconds interval, double not_before);

  TransferStep Next(double now);
  // The message Next gave last left at `at`.
  void Left(double at);
  // The port went away: nothing more goes.
  void Stopped() { stopped_ = true; }

  std::size_t MessageCount() const { return messages_.size(); }
  std::size_t Sent() const { return sent_; }
  bool WasStopped() const { return stopped_; }
  // When the last message that left is off the wire and its pause is over.
  double FreeAt() const { return free_at_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<SysexMessage> messages_;
  std::vector<Microseconds> departures_;
  std::size_t sent_ = 0;
  double free_at_;
  bool stopped_ = false;
};

}  // namespace orvanel
