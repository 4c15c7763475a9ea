#include "midi/paced_sender.h"

namespace orvanel {

PacedSender::PacedSender(std::vector<std::uint8_t> bytes, Microseconds interval)
    : bytes_(std::move(bytes)), messages_(SplitMessages(bytes_)), departures_(Departures(messages_, interval)) {
  for (const SysexMessage message : messages_) total_bytes_ += message.size();
}

Step PacedSender::Next(MidiTime now) {
  if (over_) return Step::Done();
  if (!started_) {
    started_ = true;
    next_ = now;
  }
  if (sent_ < messages_.size()) {
    handed_ = true;
    return Step::Send(next_, messages_[sent_]);
  }
  // The last one is on the wire until its time and pause are over.
  if (now < next_) return Step::Wait(next_);
  over_ = true;
  return Step::Done();
}

void PacedSender::Sent(MidiTime at) {
  if (!handed_ || over_) return;
  handed_ = false;
  next_ = at + (departures_[sent_ + 1] - departures_[sent_]);
  sent_bytes_ += messages_[sent_].size();
  ++sent_;
}

void PacedSender::Stop(Outcome why, const std::string& text) {
  if (over_) return;
  over_ = true;
  // Once all went, a stop stops nothing: the transfer is whole.
  if (AllHandedOver() && !handed_) return;
  end_ = why;
  refusal_ = text;
}

}  // namespace orvanel
