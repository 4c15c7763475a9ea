// A file to the instrument: its messages at the wire's pace, then, to verify,
// every part it wrote read back and held against what was sent, byte for
// byte, and with a retry, what did not take sent once more and read back
// again. The command line and the page make one alike for a file: split and
// stamped here, and retried here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/sysex_check.h"
#include "midi/asker.h"
#include "midi/paced_sender.h"
#include "midi/pacing.h"
#include "midi/transfer.h"
#include "midi/written_parts.h"

namespace orvanel {

// Once asked, the JD-800 answers at once; a pause this long ends the answer.
inline constexpr MidiTime AnswerQuiet = std::chrono::seconds(2);

// How a file goes to the instrument.
struct SendSettings {
  // Every message to this unit; none: each to the unit it names.
  std::optional<std::uint8_t> device = std::nullopt;
  Microseconds interval = DefaultInterval;
  bool verify = false;  // every part it writes is read back and judged
  bool retry = false;   // with verify: what did not take goes once more
};

// The unit a file goes to, and is read back from: `given`, or else the first
// that the file names; unit 17 for a file that names none.
std::uint8_t DeviceFor(const SysexCheck& file, std::optional<std::uint8_t> given);

enum class Verdict {
  Taken,     // the instrument holds what was sent
  NotTaken,  // it holds other bytes there
  NoAnswer,  // no whole answer, however often asked
};

struct PartVerdict {
  WrittenPart part;
  Verdict verdict;
};

class SendJob : public Transfer {
 public:
  enum class Phase { Sending, ReadingBack };

  // What the driver tells the user as the job goes on, in order.
  struct News {
    enum class Kind {
      Sent,       // a sending went whole: `messages`, `bytes`
      Verdicts,   // a read-back is judged: `verdicts`
      Resending,  // `again` goes once more; `unanswered`: some of it gave no answer
    };
    Kind kind;
    std::size_t messages = 0;
    std::size_t bytes = 0;
    std::vector<PartVerdict> verdicts;
    std::vector<WrittenPart> again;
    bool unanswered = false;

    static News SentAll(std::size_t messages, std::size_t bytes) {
      return {Kind::Sent, messages, bytes, {}, {}, false};
    }
    static News Judged(std::vector<PartVerdict> verdicts) {
      return {Kind::Verdicts, 0, 0, std::move(verdicts), {}, false};
    }
    static News Again(std::vector<WrittenPart> again, bool unanswered) {
      return {Kind::Resending, 0, 0, {}, std::move(again), unanswered};
    }
  };

  // A job for `file`, a valid SysEx file, as `settings` say: its messages
  // as they go, each of at most 256 data bytes (a longer one split, as
  // Dt1OfAtMost256 splits it), to `settings.device` where one is given.
  SendJob(std::span<const std::uint8_t> file, const SendSettings& settings);

  Step Next(MidiTime now) override;
  void Sent(MidiTime at) override;
  void Received(std::span<const std::uint8_t> message, MidiTime at) override;
  void Stop(Outcome why, const std::string& text = {}) override;

  std::vector<News> TakeNews();

  bool Over() const { return end_.has_value(); }
  // Done: all went, and with a read-back all took; NoAnswer: the instrument
  // answered nothing at all; TookNone, NotAllTook; or how the driver stopped it.
  Outcome Ending() const { return end_.value_or(Outcome::Done); }
  // Where it is, or where it ended.
  Phase CurrentPhase() const { return phase_; }
  // What paces the messages out, in the sending under way or the last: how
  // far it went.
  const PacedSender& Sender() const { return *sender_; }
  // The reading back under way, if any.
  const Asker* ReadingBack() const { return asker_ ? &*asker_ : nullptr; }
  const std::string& Refusal() const { return refusal_; }

  bool ReadsBack() const { return settings_.verify; }
  // The unit asked when reading back.
  std::uint8_t Device() const { return device_; }
  const SysexCheck& Check() const { return sent_; }
  const std::vector<WrittenPart>& Parts() const { return parts_; }
  const std::vector<WrittenPart>& NotTaken() const { return not_taken_; }
  const std::vector<WrittenPart>& Unanswered() const { return unanswered_; }
  bool Retried() const { return retried_; }
  // What did not take or gave no whole answer, by address: what a retry
  // sends once more, here or as a job of its own.
  std::vector<WrittenPart> Again() const;
  // What the instrument held as it was read back: of each byte, what the last
  // whole answer for its part said.
  const AddressSpace& HeldWhenReadBack() const { return held_; }
  // `parts` as they were sent, once more: DT1 messages to the unit read back.
  std::vector<std::uint8_t> MessagesFor(std::span<const WrittenPart> parts) const;

 private:
  void StartReadBack(std::vector<WrittenPart> parts);
  void Judge();

  SendSettings settings_;
  SysexCheck sent_;
  std::uint8_t device_;
  std::vector<WrittenPart> parts_;
  Phase phase_ = Phase::Sending;
  std::optional<PacedSender> sender_;
  std::optional<Asker> asker_;
  std::vector<WrittenPart> judged_;  // what the reading back under way asks for
  std::vector<WrittenPart> not_taken_;
  std::vector<WrittenPart> unanswered_;
  bool retried_ = false;
  AddressSpace held_;
  std::vector<News> news_;
  std::optional<Outcome> end_;
  std::string refusal_;
};

}  // namespace orvanel
