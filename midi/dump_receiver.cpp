/*
 * Feeds the dump through a Listener made on the first Next or Received call; the first ending
 * found, by the listener or by Stop, is kept for good.
 */
#include "midi/dump_receiver.h"

namespace orvanel {

DumpReceiver::DumpReceiver(MidiTime quiet) : settings_{quiet, std::nullopt, {}, false} {}

Step DumpReceiver::Next(MidiTime now) {
  if (!listener_) listener_.emplace(settings_, now);
  if (!end_) {
    if (const std::optional<Outcome> end = listener_->EndAt(now, dump_)) end_ = *end;
  }
  if (end_) return Step::Done();
  // With no first message yet there is no deadline, so the wait has no end.
  return Step::Wait(listener_->Deadline(dump_).value_or(MidiTime::max()));
}

void DumpReceiver::Received(std::span<const std::uint8_t> message, MidiTime at) {
  if (end_) return;
  if (!listener_) listener_.emplace(settings_, at);
  if (const std::optional<Outcome> end = listener_->Take(message, at, dump_)) end_ = *end;
}

void DumpReceiver::Stop(Outcome why, const std::string& /*text*/) {
  if (!end_) end_ = why;
}

}  // namespace orvanel
