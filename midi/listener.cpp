/*
 * Take checks for completeness as each message arrives; Deadline and EndAt judge the silence since
 * the last counted message, or the wait from start_ before any.
 */
#include "midi/listener.h"

#include <algorithm>

namespace orvanel {

bool Listener::AllCame(const ReceivedDump& dump) const {
  return !settings_.wanted.empty() &&
         std::all_of(settings_.wanted.begin(), settings_.wanted.end(),
                     [&](const AddressRange& range) { return dump.Holds(range.first, range.Size()); });
}

std::optional<Outcome> Listener::Take(std::span<const std::uint8_t> message, MidiTime at, ReceivedDump& dump) {
  // Only messages the dump accepts move last_, so they alone push the deadline back.
  if (dump.Take(message)) last_ = at;
  if (AllCame(dump)) return Outcome::Done;
  // In order, holding the last wanted byte while something earlier is still missing means the gap
  // will not be filled.
  if (settings_.in_order && !settings_.wanted.empty() && dump.Holds(settings_.wanted.back().last, 1)) {
    return Outcome::Incomplete;
  }
  return std::nullopt;
}

std::optional<MidiTime> Listener::Deadline(const ReceivedDump& dump) const {
  if (last_) return *last_ + (settings_.wanted.empty() && dump.WholeBank() ? QuietAfterBank : settings_.quiet);
  if (settings_.first_within) return start_ + *settings_.first_within;
  return std::nullopt;
}

std::optional<Outcome> Listener::EndAt(MidiTime now, const ReceivedDump& dump) const {
  const std::optional<MidiTime> deadline = Deadline(dump);
  if (!deadline || now < *deadline) return std::nullopt;
  if (!last_) return Outcome::NoAnswer;
  return settings_.wanted.empty() && dump.WholeBank() ? Outcome::Done : Outcome::Incomplete;
}

}  // namespace orvanel
