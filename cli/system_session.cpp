#include "cli/system_session.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/data_folder.h"
#include "runtime/terminal.h"

namespace orvanel {
namespace {

using Clock = Interrupts::Clock;

// The messages that a MIDI system's thread hands over, for the command's own.
class Inbox {
 public:
  void Put(std::span<const std::uint8_t> message, MidiTime at) {
    {
      const std::lock_guard lock(mutex_);
      arrived_.emplace_back(std::vector<std::uint8_t>(message.begin(), message.end()), at);
    }
    wake_.Raise();
  }
  std::vector<Link::Arrival> TakeAll() {
    wake_.Clear();
    const std::lock_guard lock(mutex_);
    return std::exchange(arrived_, {});
  }
  const WakeSignal& Arrived() const { return wake_; }

 private:
  std::mutex mutex_;
  std::vector<Link::Arrival> arrived_;
  WakeSignal wake_;
};

MidiTime SinceStart(Clock::time_point at) { return std::chrono::duration_cast<MidiTime>(at.time_since_epoch()); }

// The real clock, the real ports, and Ctrl-C.
class SystemLink : public PortLink {
 public:
  SystemLink(const PortsToOpen& ports, Interrupts& interrupts) : interrupts_(interrupts) {
    if (ports.input != nullptr) {
      input_.emplace(*ports.inputs, *ports.input, ports.own_name,
                     [this](std::span<const std::uint8_t> message) { inbox_.Put(message, Now()); });
    }
    if (ports.output != nullptr) output_.emplace(*ports.outputs, *ports.output, ports.own_name);
  }

  MidiTime Now() override { return SinceStart(Clock::now()); }

  Wake Wait(MidiTime until) override {
    // Whether the input is still there is looked at now and then.
    constexpr MidiTime LookAgain = std::chrono::seconds(1);
    for (;;) {
      const MidiTime look = Now() + LookAgain;
      const Clock::time_point deadline{std::chrono::duration_cast<Clock::duration>(std::min(until, look))};
      switch (interrupts_.Wait(&inbox_.Arrived(), deadline)) {
        case Interrupts::Wake::Interrupted:
          return Wake::Interrupted;
        case Interrupts::Wake::Ready:
          return Wake::Ready;
        case Interrupts::Wake::Deadline:
          break;
      }
      if (Now() >= until) return Wake::Ready;
      if (input_ && !input_->Present()) return Wake::PortGone;
    }
  }

  std::vector<Arrival> TakeArrived() override { return inbox_.TakeAll(); }

  Wake Send(std::span<const std::uint8_t> message) override {
    if (!output_ || !output_->Present()) return Wake::PortGone;
    output_->Send(message);
    return Wake::Ready;
  }

  void SendingOver() override {
    if (output_) output_->Close();
  }

 private:
  Interrupts& interrupts_;
  Inbox inbox_;  // made before the input, which fills it, and gone after it
  std::optional<MidiInput> input_;
  std::optional<MidiOutput> output_;
};

}  // namespace

SystemSession::SystemSession() = default;
SystemSession::~SystemSession() = default;

void SystemSession::TalkMidi() {
  if (!interrupts_) interrupts_.emplace();
}

MidiBackend& SystemSession::Midi() {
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
