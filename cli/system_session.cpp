/*
 * Runs the session over the platform's MIDI backend. SystemLink opens the requested ports, and
 * each input's callback runs on a MIDI system thread. That callback stamps the message with Now
 * and puts it into an Inbox guarded by a mutex, whose WakeSignal wakes the command's thread inside
 * Interrupts::Wait. SystemSession makes Interrupts once, before any link or question, and makes
 * the backend on first use. Each link keeps a reference to the session's Interrupts.
 */
#include "cli/system_session.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/data_folder.h"
#include "runtime/terminal.h"

namespace orvanel {
namespace {

using Clock = Interrupts::Clock;

// The messages that the MIDI systems' threads hand over, for the command's
// own, each with the input it came on.
class Inbox {
 public:
  void Put(std::size_t input, std::span<const std::uint8_t> message, MidiTime at) {
    {
      const std::lock_guard lock(mutex_);
      arrived_.push_back({std::vector<std::uint8_t>(message.begin(), message.end()), at, input});
    }
    // The signal is raised after the lock is released, so the woken thread can take the messages
    // at once.
    wake_.Raise();
  }
  std::vector<Link::Arrival> TakeAll() {
    // Clearing before taking means that a message put after the take raises the signal again and
    // is not left waiting unseen.
    wake_.Clear();
    const std::lock_guard lock(mutex_);
    // All messages are handed over, and the list is left empty in one step under the lock.
    return std::exchange(arrived_, {});
  }
  const WakeSignal& Arrived() const { return wake_; }

 private:
  std::mutex mutex_;
  std::vector<Link::Arrival> arrived_;
  WakeSignal wake_;
};

// Now and the `until` of Wait are both times since the clock's epoch, so they compare directly.
MidiTime SinceStart(Clock::time_point at) { return std::chrono::duration_cast<MidiTime>(at.time_since_epoch()); }

// The real clock, the real ports, and Ctrl-C.
class SystemLink : public PortLink {
 public:
  SystemLink(const PortsToOpen& ports, Interrupts& interrupts) : interrupts_(interrupts) {
    for (const MidiPort& port : ports.input) {
      // The index is taken before opening, so it is the message's position in inputs_. A port that
      // fails to open is skipped, and the next port reuses its index.
      const std::size_t input = inputs_.size();
      Open(ports, port, PortKind::Input, [&] {
        inputs_.push_back(std::make_unique<MidiInput>(
            *ports.inputs, port, ports.own_name,
            [this, input](std::span<const std::uint8_t> message) { inbox_.Put(input, message, Now()); }));
      });
    }
    for (const MidiPort& port : ports.output) {
      Open(ports, port, PortKind::Output,
           [&] { outputs_.push_back(std::make_unique<MidiOutput>(*ports.outputs, port, ports.own_name)); });
    }
  }

  MidiTime Now() override { return SinceStart(Clock::now()); }

  Wake Wait(MidiTime until) override {
    // Whether the inputs are still there is looked at now and then.
    constexpr MidiTime LookAgain = std::chrono::seconds(1);
    for (;;) {
      const MidiTime look = Now() + LookAgain;
      // The earlier of `until` and one second from now, so the inputs' presence is checked at
      // least once a second.
      const Clock::time_point deadline{std::chrono::duration_cast<Clock::duration>(std::min(until, look))};
      switch (interrupts_.Wait(&inbox_.Arrived(), deadline)) {
        case Interrupts::Wake::Interrupted:
          return Wake::Interrupted;
        case Interrupts::Wake::Ready:
          return Wake::Ready;
        case Interrupts::Wake::Deadline:
          break;
      }
      // Reaching `until` counts as Ready; only an earlier wake goes on to check the inputs.
      if (Now() >= until) return Wake::Ready;
      for (const std::unique_ptr<MidiInput>& input : inputs_) {
        if (!input->Present()) return Wake::PortGone;
      }
    }
  }

  std::vector<Arrival> TakeArrived() override { return inbox_.TakeAll(); }

  Wake Send(std::size_t output, std::span<const std::uint8_t> message) override {
    // An index past the outputs, or a port that has gone, gives PortGone and sends nothing.
    if (output >= outputs_.size() || !outputs_[output]->Present()) return Wake::PortGone;
    outputs_[output]->Send(message);
    return Wake::Ready;
  }

  void SendingOver() override {
    for (const std::unique_ptr<MidiOutput>& output : outputs_) output->Close();
  }

  const std::vector<UnopenedPort>& Unopened() const override { return unopened_; }

 private:
  // Opens `port` with `open`; with open_what_opens, a port that does not
  // open is said and left out.
  template <typename Opening>
  void Open(const PortsToOpen& ports, const MidiPort& port, PortKind kind, const Opening& open) {
    try {
      open();
    } catch (const MidiError& error) {
      // Without open_what_opens, any port that fails ends the construction of the link.
      if (!ports.open_what_opens) throw;
      // The entry keeps whether the failure was MidiPortInUse, along with the error's text.
      unopened_.push_back({port, kind, dynamic_cast<const MidiPortInUse*>(&error) != nullptr, error.what()});
    }
  }

  Interrupts& interrupts_;
  Inbox inbox_;  // made before the inputs, which fill it, and gone after them
  std::vector<std::unique_ptr<MidiInput>> inputs_;
  std::vector<std::unique_ptr<MidiOutput>> outputs_;
  std::vector<UnopenedPort> unopened_;
};

}  // namespace

SystemSession::SystemSession() = default;
SystemSession::~SystemSession() = default;

void SystemSession::TalkMidi() {
  // Made once and kept; Connect and Ask both call this before they use the Interrupts.
  if (!interrupts_) interrupts_.emplace();
}

MidiBackend& SystemSession::Midi() {
  // The backend is made on the first call and reused afterwards.
  if (!midi_) midi_ = SystemMidi();
  return *midi_;
}

std::unique_ptr<PortLink> SystemSession::Connect(const PortsToOpen& ports) {
  TalkMidi();
  return std::make_unique<SystemLink>(ports, *interrupts_);
}

bool SystemSession::CanAsk() { return StdinIsTerminal(); }

std::optional<std::string> SystemSession::Ask(std::string_view question) {
  TalkMidi();
  return orvanel::Ask(question, *interrupts_);
}

bool SystemSession::ShowsProgress() { return StderrIsTerminal(); }

std::optional<std::string> SystemSession::DataFolder() { return UserDataFolder(); }

}  // namespace orvanel
