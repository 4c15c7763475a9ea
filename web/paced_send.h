// A file's messages to the instrument at the wire's pace, as a transfer that
// the page drives from the browser's event loop: asked what to do next, it
// says "send these bytes at time T", "wait until T" or "done"; it is told
// when each message left and when the transfer was stopped. Times are the
// browser's, in milliseconds (performance.now(), Web MIDI's timestamps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midi/pacing.h"
#include "midi/sysex_messages.h"

namespace orvanel {

struct TransferStep {
  enum class Kind { Send, Wait, Done };
  Kind kind;
  double at;                            // Send: when the bytes leave; Wait: when to ask again
  std::span<const std::uint8_t> bytes;  // Send: one message
};

class PacedSend {
 public:
  enum class End { Done, Interrupted, PortGone, Refused };

  // How far ahead of its time a message is handed to the browser: soon
  // enough for a timer's lateness, late enough that a stop holds back all
  // the rest.
  static constexpr double LeadMs = 20;

  // `bytes` are whole messages; the first leaves no sooner than
  // `not_before`, when the wire is free of what went before.
  PacedSend(std::vector<std::uint8_t> bytes, Microseconds interval, double not_before);

  TransferStep Next(double now);
  // The message Next gave last left at `at`.
  void Sent(double at);
  // Nothing more goes; `text` is the MIDI system's words for a refusal.
  void Stop(End why, std::string text = {});

  std::size_t MessageCount() const { return messages_.size(); }
  std::size_t SentMessages() const { return sent_; }
  End Ending() const { return end_; }
  const std::string& Refusal() const { return refusal_; }
  // When the last message that left is off the wire and its pause is over.
  double FreeAt() const { return free_at_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<SysexMessage> messages_;
  std::vector<Microseconds> departures_;
  std::size_t sent_ = 0;
  double free_at_;
  End end_ = End::Done;
  bool stopped_ = false;
  std::string refusal_;
};

}  // namespace orvanel
