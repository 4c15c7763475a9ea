// When listening to the instrument is over: what was asked for has come, its
// answer has ended, it has been quiet for long enough, or nothing came at all.
// Clock and active sensing never count as something that came, nor, while an
// answer is awaited, anything but the asked unit's DT1 messages.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "bank/addresses.h"
#include "midi/received_dump.h"
#include "midi/transfer.h"

namespace orvanel {

// What a Listener is told: when what it listens for is over.
struct ListenerSettings {
  // Once something came: the end, when nothing more comes for this long.
  MidiTime quiet;
  // Before anything came: as long as it takes, or this long.
  std::optional<MidiTime> first_within;
  // What was asked for: all of it come is the end. With nothing asked for,
  // a dump that has brought the whole bank is over after QuietAfterBank.
  std::vector<AddressRange> wanted;
  // The answer to a request comes in address order: once the last byte
  // asked for has come, what has not will not.
  bool in_order = false;
};

// A dump that has brought the whole bank is over once the instrument has been
// quiet this long: what it sends besides, the special setup before or after
// the patches, comes without such a pause.
inline constexpr MidiTime QuietAfterBank = std::chrono::seconds(1);

class Listener {
 public:
  Listener(ListenerSettings settings, MidiTime start) : settings_(std::move(settings)), start_(start) {}
  // Counts the wait for the first message from `start` on.
  void Begin(MidiTime start) { start_ = start; }

  // Takes `message` into `dump`; the end, when it is one: Done, or
  // Incomplete where an answer in order has come to its last byte short.
  std::optional<Outcome> Take(std::span<const std::uint8_t> message, MidiTime at, ReceivedDump& dump);
  // When, with nothing more coming, the listening ends; none: never.
  std::optional<MidiTime> Deadline(const ReceivedDump& dump) const;
  // The end at `now`, if it has come: Done, Incomplete, or NoAnswer where
  // nothing came.
  std::optional<Outcome> EndAt(MidiTime now, const ReceivedDump& dump) const;

 private:
  bool AllCame(const ReceivedDump& dump) const;

  ListenerSettings settings_;
  MidiTime start_;
  std::optional<MidiTime> last_;  // the last message that was no real-time one
};

}  // namespace orvanel
