/*
 * Applies the Faults of a VirtualInterface to messages in each direction, every path going through
 * Cut. Lost DT1 messages to the instrument and lost messages to the program are counted from 1 in
 * counters that last as long as the object, across calls. ToProgram may also hold back cut
 * messages and join neighbours.
 */
#include "support/virtual_interface.h"

#include <algorithm>
#include <utility>

#include "bank/sysex_format.h"

namespace orvanel::testing {
namespace {

// Checks only start, maker, model and command; the device byte at index 2 is not looked at.
bool IsDt1(std::span<const std::uint8_t> message) {
  return message.size() > 4 && message[0] == SysexStart && message[1] == RolandId && message[3] == Jd800ModelId &&
         message[4] == DataSet1;
}

bool Listed(const std::vector<std::size_t>& counts, std::size_t count) {
  return std::find(counts.begin(), counts.end(), count) != counts.end();
}

}  // namespace

VirtualInterface::Message VirtualInterface::Cut(std::span<const std::uint8_t> message) const {
  // Only SysEx is cut, and a message of exactly cut_at bytes passes whole.
  const bool cut =
      faults_.cut_at && !message.empty() && message.front() == SysexStart && message.size() > *faults_.cut_at;
  return cut ? Message(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(*faults_.cut_at))
             : Message(message.begin(), message.end());
}

std::optional<VirtualInterface::Message> VirtualInterface::ToInstrument(std::span<const std::uint8_t> message) {
  // The counter moves only for DT1 messages, so other SysEx does not shift which DT1 is lost.
  if (IsDt1(message) && Listed(faults_.drop_out, ++dt1_out_)) return std::nullopt;
  return Cut(message);
}

std::optional<VirtualInterface::Message> VirtualInterface::Echo(std::span<const std::uint8_t> message) const {
  if (!faults_.echo) return std::nullopt;
  return Cut(message);
}

std::vector<VirtualInterface::Passed> VirtualInterface::ToProgram(const std::vector<Message>& messages) {
  std::vector<Passed> passed;
  bool joined = false;  // the last one passed has one joined to it
  for (std::size_t k = 0; k < messages.size(); ++k) {
    if (Listed(faults_.drop_in, ++messages_in_)) continue;
    Message cut = Cut(messages[k]);
    if (faults_.hold_cut) {
      held_back_.insert(held_back_.end(), cut.begin(), cut.end());
      if (held_back_.back() != SysexEnd) continue;
      cut = std::exchange(held_back_, {});
    }
    // Joins a message to the one just passed only if its index follows that one's last, and only
    // once: messages 0, 1, 2 pass as {0+1, last 1} and {2, last 2}.
    if (faults_.merge && !passed.empty() && !joined && passed.back().last + 1 == k) {
      passed.back().bytes.insert(passed.back().bytes.end(), cut.begin(), cut.end());
      passed.back().last = k;
      joined = true;
      continue;
    }
    passed.push_back({std::move(cut), k});
    joined = false;
  }
  return passed;
}

}  // namespace orvanel::testing
