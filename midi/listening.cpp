/*
 * Ends listening by completeness or by silence: Take reports Done once every wanted range is held,
 * and EndAt compares now with Deadline, the quiet after the last counted message or first_within
 * from start_.
 */
#include "midi/listening.h"

#include <algorithm>

namespace orvanel {

bool Listener::AllCame(const ReceivedDump& dump) const {
  return !listening_.wanted.empty() &&
         std::all_of(listening_.wanted.begin(), listening_.wanted.end(),
                     [&](const AddressRange& range) { return dump.Holds(range.first, range.Size()); });
}

std::optional<Outcome> Listener::Take(std::span<const std::uint8_t> message, MidiTime at, ReceivedDump& dump) {
  if (dump.Take(message)) last_ = at;
  if (AllCame(dump)) return Outcome::Done;
  if (listening_.in_order && !listening_.wanted.empty() && dump.Holds(listening_.wanted.back().last, 1)) {
    return Outcome::Incomplete;
  }
  return std::nullopt;
}

std::optional<MidiTime> Listener::Deadline(const ReceivedDump& dump) const {
  // With quiet at 2 s and the last counted message at 10 s, the deadline is 12 s; with nothing
  // wanted and the whole bank held, it is 11 s.
  if (last_) return *last_ + (listening_.wanted.empty() && dump.WholeBank() ? QuietAfterBank : listening_.quiet);
  if (listening_.first_within) return start_ + *listening_.first_within;
  return std::nullopt;
}

std::optional<Outcome> Listener::EndAt(MidiTime now, const ReceivedDump& dump) const {
  const std::optional<MidiTime> deadline = Deadline(dump);
  if (!deadline || now < *deadline) return std::nullopt;
  if (!last_) return Outcome::NoAnswer;
  return listening_.wanted.empty() && dump.WholeBank() ? Outcome::Done : Outcome::Incomplete;
}

}  // namespace orvanel
