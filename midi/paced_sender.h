// Messages to the instrument at the pace its MIDI IN takes them: each one
// leaves no sooner than the one before it has had its wire time and the
// interval after it, counted from when that one really left, so that one a
// busy machine sent late never has the next catch up with it on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "midi/pacing.h"
#include "midi/sysex_messages.h"
#include "midi/transfer.h"

namespace orvanel {

class PacedSender : public Transfer {
 public:
  // The messages of `bytes`, with `interval` after each.
  PacedSender(std::vector<std::uint8_t> bytes, Microseconds interval);

  Step Next(MidiTime now) override;
  void Sent(MidiTime at) override;
  void Received(std::span<const std::uint8_t> /*message*/, MidiTime /*at*/) override {}
  void Stop(Outcome why, const std::string& text = {}) override;

  bool Over() const { return over_; }
  // Every message is handed over; what is left is the last one's wire time
  // and pause, during which the port may close.
  bool AllHandedOver() const { return sent_ == messages_.size(); }
  // Done, or how the driver stopped it before the last message went.
  Outcome Ending() const { return end_; }
  const std::string& Refusal() const { return refusal_; }

  std::span<const SysexMessage> Messages() const { return messages_; }
  std::size_t SentMessages() const { return sent_; }
  std::size_t SentBytes() const { return sent_bytes_; }
  std::size_t TotalBytes() const { return total_bytes_; }
  // The message being handed over, or next to go.
  std::size_t Current() const { return sent_; }
  // How long the rest takes at the planned pace, from the current message on.
  Microseconds Left() const { return departures_.back() - departures_[sent_]; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<SysexMessage> messages_;
  std::vector<Microseconds> departures_;  // planned, from the first
  std::size_t total_bytes_ = 0;
  std::size_t sent_ = 0;
  std::size_t sent_bytes_ = 0;
  bool handed_ = false;  // a message is out and its Sent not yet told
  bool started_ = false;
  MidiTime next_{0};  // when the next may leave, or the end once all went
  bool over_ = false;
  Outcome end_ = Outcome::Done;
  std::string refusal_;
};

}  // namespace orvanel
