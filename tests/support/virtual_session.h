// orvanel-bank's surroundings in a test's own process: a MIDI interface with
// the virtual JD-800 on its cables, a virtual clock that jumps from one event
// to the next, and a person whose answers the test writes. A transfer of a
// whole bank takes no time, and every moment of it can be seen.
//
// The wire is MIDI's: a message takes 320 us a byte to arrive, the
// instrument answers once a request has arrived (and as long after as it is
// set to), and its answer comes back at the same pace, message after
// message, through the interface and what it is set to do to messages.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "cli/session.h"
#include "support/virtual_interface.h"
#include "support/virtual_jd800.h"

namespace orvanel::testing {

class VirtualSession : public Session {
 public:
  static constexpr std::string_view System = "Virtual";

  struct Setup {
    VirtualJd800::Setup jd800 = {};
    VirtualInterface::Faults interface = {};
    // The ports as the system lists them; the interface with the JD-800 on
    // its cables is the one whose ports' names begin with "JD-800".
    std::vector<std::string> outputs = {"JD-800:in"};
    std::vector<std::string> inputs = {"JD-800:out"};
    // Ports that another program holds: none of them opens.
    std::vector<std::string> busy = {};
    // Ctrl-C, once this many messages have gone, or at this time.
    std::optional<std::size_t> interrupt_after = std::nullopt;
    std::optional<MidiTime> interrupt_at = std::nullopt;
    // The interface is pulled out once this many messages have gone.
    std::optional<std::size_t> unplug_after = std::nullopt;
    // The system refuses the message after this many, in these words.
    std::optional<std::size_t> refuse_after = std::nullopt;
    std::string refusal = "the driver refused it";
    // The person at the terminal, and what they answer, in order.
    bool terminal = false;
    std::deque<std::string> answers = {};
    // The program's data folder, where backups are kept.
    std::optional<std::string> data_folder = std::nullopt;
  };

  // What reached the instrument, as the interface passed it: each message,
  // when it left the program, and when its last byte arrived.
  struct Heard {
    std::vector<std::uint8_t> bytes;
    MidiTime left;
    MidiTime arrived;
  };

  VirtualSession();
  explicit VirtualSession(Setup setup);
  ~VirtualSession() override;

  void TalkMidi() override {}
  MidiBackend& Midi() override;
  std::unique_ptr<PortLink> Connect(const PortsToOpen& ports) override;
  bool CanAsk() override { return setup_.terminal; }
  std::optional<std::string> Ask(std::string_view question) override;
  bool ShowsProgress() override { return false; }
  std::optional<std::string> DataFolder() override { return setup_.data_folder; }

  // Messages the instrument sends of its own, as a dump started on its
  // panel: the first leaves at `at`, each after the one before.
  void Play(const std::vector<std::vector<std::uint8_t>>& messages, MidiTime at = MidiTime(0));

  VirtualJd800& Jd800() { return jd800_; }
  const std::vector<Heard>& HeardByInstrument() const { return heard_; }
  const std::vector<std::string>& Questions() const { return questions_; }
  MidiTime Now() const { return now_; }

 private:
  class Backend;
  class VirtualLink;
  // A message on its way from the instrument.
  struct Coming {
    MidiTime at;
    std::vector<std::uint8_t> bytes;
  };

  // `bytes` reaches the program's inputs from the interface at `at`.
  void Arrive(std::vector<std::uint8_t> bytes, MidiTime at);
  // The instrument's `messages`, back to back from `leaves` on, through the
  // interface.
  void Schedule(const std::vector<std::vector<std::uint8_t>>& messages, MidiTime leaves);

  Setup setup_;
  VirtualJd800 jd800_;
  VirtualInterface interface_;
  std::unique_ptr<Backend> backend_;
  MidiTime now_{0};
  MidiTime line_free_{0};      // when the instrument's MIDI OUT has sent all it was given
  std::deque<Coming> coming_;  // by time
  std::vector<Heard> heard_;
  std::vector<std::string> questions_;
  std::size_t sent_ = 0;  // messages the program handed over, to any port
  bool interrupted_ = false;
};

}  // namespace orvanel::testing
