// Finds the JD-800 and tests the way to it in one step, as `orvanel-bank
// doctor` and the page's Test connection run it. It asks for the temporary
// patch's name at every unit from 17 to 32, on each output in turn, and
// listens on every input: the first answer says which output and input
// reach a JD-800, its unit, and how soon it answers. Each output asks for a
// name of another length (16 bytes, 15, ...), so that the outputs are asked
// one after the other and waited for once: an answer says by its length
// which output it was asked through. Then it reads the
// temporary patch whole, in the JD-800's own messages of up to 266 bytes;
// writes it back with a name of its own, to see a message of 266 bytes take
// (and, where none does, the largest that does); writes it back as it was
// read; and reads it again. On the way it sees what the interface does to
// SysEx: cut at a size, lost, joined, or sent back (an echo). The temporary
// patch is the only memory written, and it is left as it was read; the
// sound never changes, the name for a moment.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/addresses.h"
#include "midi/paced_sender.h"
#include "midi/pacing.h"
#include "midi/received_dump.h"
#include "midi/transfer.h"

namespace orvanel {

// How long the test waits for a first answer: longer than the transfers do
// (AnswerQuiet), so that an answer too slow for them is found, and said.
inline constexpr MidiTime DoctorPatience = std::chrono::seconds(4);
// Once an answer has come, how long more the others may take to come: other
// units, the same answer on other inputs.
inline constexpr MidiTime DoctorGathering = std::chrono::milliseconds(50);
// An answer that has begun is over when nothing more comes for this long.
inline constexpr MidiTime DoctorQuiet = std::chrono::milliseconds(300);
// An answer this slow is said to be slow; one slower than AnswerQuiet is too
// slow for the transfers.
inline constexpr MidiTime SlowAnswer = std::chrono::milliseconds(500);
// The largest message the test writes and reads: a DT1 message of 256 data
// bytes, as the JD-800 answers and Orvanel writes.
inline constexpr std::size_t LongestMessage = 266;

// The ports the test runs over, as the front end names them, in the order
// the driver numbers them; and those it could not open.
struct DoctorPorts {
  std::vector<std::string> outputs;  // tried in this order
  std::vector<std::string> inputs;   // all listened on
  std::vector<std::string> in_use;   // held by another program: not opened
};

struct DoctorSettings {
  DoctorPorts ports;
  Microseconds interval = DefaultInterval;  // after each DT1 message it writes
};

// What the test found, as far as it went.
struct DoctorFindings {
  // The output that reached a JD-800, the input that its answer came on,
  // its device ID, and how long after the request its answer had come.
  std::optional<std::size_t> output;
  std::optional<std::size_t> input;
  std::uint8_t device = 0;
  MidiTime answer_time{0};
  std::vector<std::uint8_t> other_units;  // that answered too
  std::vector<std::size_t> other_inputs;  // where its answer came too
  // What was sent through an output and came back on an input.
  struct Echo {
    std::size_t output;
    std::size_t input;
    bool operator==(const Echo&) const = default;
  };
  std::vector<Echo> echoes;
  // Of `echoes`, what the way to the JD-800 found sends back to its input.
  bool EchoOnTheWay() const;
  std::vector<std::size_t> heard;    // inputs where something else came
  bool heard_real_time_only = true;  // all that came besides was clock, active sensing

  // From the JD-800.
  bool read = false;                  // the temporary patch came whole, asked as often as it took
  std::optional<std::size_t> cut_in;  // its SysEx came cut at this many bytes
  std::size_t joined_in = 0;          // messages that came joined to the one before
  std::size_t lost_in = 0;            // runs of its answers that did not come, nor were cut
  // To the JD-800.
  bool write_tested = false;              // the test's name went
  bool longest_took = false;              // a message of LongestMessage bytes took
  bool lost_out = false;                  // it took only when sent once more
  std::optional<std::size_t> took_up_to;  // with !longest_took: the largest message that took; 0 for none
  // The temporary patch.
  bool marked = false;    // its name was written, and may still be the test's
  bool restored = false;  // it was read again as it was first read
};

class Doctor : public Transfer {
 public:
  enum class Stage {
    Finding,    // asking at every unit, output after output
    Reading,    // the temporary patch
    Writing,    // it, with the test's name
    Sizing,     // the largest message that takes, where the longest did not
    Restoring,  // it, as it was read
    Rereading,  // it, to compare
  };

  explicit Doctor(DoctorSettings settings);

  Step Next(MidiTime now) override;
  void Sent(MidiTime at) override;
  void Received(std::span<const std::uint8_t> message, MidiTime at) override { ReceivedOn(0, message, at); }
  void ReceivedOn(std::size_t input, std::span<const std::uint8_t> message, MidiTime at) override;
  void Stop(Outcome why, const std::string& text = {}) override;

  bool Over() const { return end_.has_value(); }
  // Done: a JD-800 answers and all goes through whole; NoAnswer: none
  // answered; Flawed: one answers, but the way to it cuts, loses, joins or
  // echoes messages, or it answers too slowly; or how the driver stopped it.
  Outcome Ending() const { return end_.value_or(Outcome::Done); }
  const std::string& Refusal() const { return refusal_; }
  Stage CurrentStage() const { return stage_; }
  // The outputs asked through now, while finding.
  std::vector<std::size_t> Asking() const;
  const DoctorSettings& Settings() const { return settings_; }
  const DoctorFindings& Findings() const { return findings_; }
  // What the test found amiss, in the order it is said; none: all sound.
  bool Flawless() const;

 private:
  using Bytes = std::vector<std::uint8_t>;

  // Asks through up to 16 outputs from `first` on.
  void Find(std::size_t first);
  // Reads `wanted` of the temporary patch afresh.
  void Read(std::vector<AddressRange> wanted);
  // Asks for `ranges` of what is read, in requests whose answers pass the
  // interface whole.
  void Ask(const std::vector<AddressRange>& ranges);
  void Send(std::size_t output, Bytes bytes, Microseconds interval);
  bool AllCame() const;
  std::vector<AddressRange> Missing() const;
  // Where listening to what came is over at `now`; else when it may be.
  std::optional<MidiTime> Listening(MidiTime now) const;
  void Advance(MidiTime now);
  void AfterFinding();
  void AfterReading();
  void AfterNameRead();
  void AfterRereading();
  // Writes the temporary patch as read, with the test's name, in a message
  // of `size` bytes: the first 256 data bytes and then the rest, for the
  // longest.
  void WriteMarked(std::size_t size);
  void Restore();
  void Found(std::size_t input, std::span<const std::uint8_t> answer, MidiTime at);
  void TakeAnswer(std::span<const std::uint8_t> message, MidiTime at);
  // `runs` of what was asked for did not come, and no cut explains it.
  void Lost(std::size_t runs);
  // The output of the message sent that `message` is, whole or cut.
  std::optional<std::size_t> EchoOf(std::span<const std::uint8_t> message) const;
  void Heard(std::size_t input, std::span<const std::uint8_t> message);
  // The data bytes of an answer that passes the interface whole.
  std::uint32_t Piece() const;
  MidiTime FirstWithin() const;
  // What was read from `first` on.
  Bytes ReadBytes(std::uint32_t first, std::uint32_t size) const;

  DoctorSettings settings_;
  DoctorFindings findings_;
  Stage stage_ = Stage::Finding;
  std::size_t first_ = 0;  // the first output asked through while finding

  // What goes out, output after output: the one now, and those to follow.
  struct Leg {
    std::size_t output;
    Bytes bytes;
    Microseconds interval;
  };
  std::vector<Leg> legs_;
  std::optional<PacedSender> sender_;
  std::size_t out_ = 0;
  struct SentMessage {
    std::size_t output;
    Bytes bytes;
  };
  std::vector<SentMessage> sent_;  // every message that went, for its echo
  // Finding: when each unit's request went, by output.
  std::vector<std::array<std::optional<MidiTime>, 16>> asked_at_;
  MidiTime listen_from_{0};  // when the last message of an exchange went, once it has
  bool listening_ = false;

  // Finding.
  std::optional<MidiTime> found_at_;
  // Reading: what is asked for, and how often.
  std::optional<ReceivedDump> answer_;
  std::vector<AddressRange> wanted_;
  int asks_ = 0;
  bool cut_this_ask_ = false;       // a cut message came in answer to the last ask
  std::size_t lost_this_read_ = 0;  // of findings_.lost_in, what the read under way found
  std::optional<MidiTime> last_heard_;
  Bytes read_;  // the temporary patch as first read
  // Writing and sizing.
  int marks_ = 0;
  Bytes mark_;          // the test's name, as written last
  bool again_ = false;  // the longest message went a second time
  std::size_t size_ = LongestMessage;
  std::size_t took_ = 0;     // sizing: the largest that took
  std::size_t refused_ = 0;  // sizing: the smallest that did not

  std::optional<Outcome> end_;
  std::string refusal_;
};

}  // namespace orvanel
