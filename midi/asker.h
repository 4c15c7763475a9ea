// Asks the instrument for parts of its memory with data requests (RQ1) and
// takes its answer: DT1 messages of the unit asked, within what was asked
// for, and nothing else that comes meanwhile. An answer can be lost on the
// way as a message can (a busy MIDI system drops what comes in a late cycle):
// what did not come is asked for again, up to TimesAsked in all, before the
// answer is judged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bank/addresses.h"
#include "midi/listener.h"
#include "midi/paced_sender.h"
#include "midi/received_dump.h"
#include "midi/transfer.h"

namespace orvanel {

inline constexpr int TimesAsked = 3;

// What an Asker is told: what to ask for, of which unit, and how long to wait.
struct AskerSettings {
  std::vector<AddressRange> wanted;
  std::uint8_t device;    // of the unit asked
  MidiTime quiet;         // the answer is over when nothing comes for this long
  MidiTime first_within;  // and there is none when nothing came this long after the request
};

class Asker : public Transfer {
 public:
  explicit Asker(AskerSettings settings);

  Step Next(MidiTime now) override;
  void Sent(MidiTime at) override;
  void Received(std::span<const std::uint8_t> message, MidiTime at) override;
  void Stop(Outcome why, const std::string& text = {}) override;

  bool Over() const { return end_.has_value(); }
  // Done; Incomplete when some never came whole, asked TimesAsked times;
  // NoAnswer when the first request had none; or how the driver stopped it.
  Outcome Ending() const { return end_.value_or(Outcome::Done); }
  const std::string& Refusal() const { return refusal_; }
  const ReceivedDump& Answer() const { return answer_; }
  // The unit asked.
  std::uint8_t Device() const { return settings_.device; }
  const std::vector<AddressRange>& Wanted() const { return settings_.wanted; }
  // What of the wanted has not come, in address order.
  std::vector<AddressRange> Missing() const;

 private:
  void Ask(std::vector<AddressRange> ranges);
  void Listened(Outcome end);

  AskerSettings settings_;
  int asked_ = 0;
  std::optional<PacedSender> requests_;  // while the requests go out
  std::optional<Listener> listener_;
  std::optional<Outcome> early_end_;  // came about while requests still went out
  ReceivedDump answer_;
  std::optional<Outcome> end_;
  std::string refusal_;
};

}  // namespace orvanel
