#include "web/paced_send.h"

#include <algorithm>
#include <utility>

namespace orvanel {
namespace {

constexpr double Milliseconds(Microseconds time) { return static_cast<double>(time.count()) / 1000.0; }

}  // namespace

PacedSend::PacedSend(std::vector<std::uint8_t> bytes, Microseconds interval, double not_before)
    : bytes_(std::move(bytes)),
      messages_(SplitMessages(bytes_)),
      departures_(Departures(messages_, interval)),
      free_at_(not_before) {}

TransferStep PacedSend::Next(double now) {
  if (stopped_) return {TransferStep::Kind::Done, now, {}};
  if (sent_ == messages_.size()) {
    if (now >= free_at_) return {TransferStep::Kind::Done, now, {}};
    return {TransferStep::Kind::Wait, free_at_, {}};
  }
  // Each message leaves once the one before it has had its wire time and its
  // pause, counted from when it really left.
  const double at = std::max(free_at_, now);
  if (at > now + LeadMs) return {TransferStep::Kind::Wait, at - LeadMs, {}};
  return {TransferStep::Kind::Send, at, messages_[sent_]};
}

void PacedSend::Sent(double at) {
  free_at_ = at + Milliseconds(departures_[sent_ + 1] - departures_[sent_]);
  ++sent_;
}

void PacedSend::Stop(End why, std::string text) {
  if (stopped_) return;
  stopped_ = true;
  end_ = why;
  refusal_ = std::move(text);
}

}  // namespace orvanel
