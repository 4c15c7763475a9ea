// Ctrl-C while a command talks to the instrument: a request that the command
// takes at its next wait, between two messages, never a kill in the middle of
// one. While an Interrupts lives, Ctrl-C is held back from every thread (the
// MIDI systems' own too) until one of its waits lets it in.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

namespace orvanel {

// One thread raises it, another that waits on it wakes: how a MIDI system's
// thread hands the command what it received.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Never blocks, from any thread; raised twice, it wakes once.
  void Raise();
  // Lowers it, so that the next wait sleeps until the next Raise.
  void Clear();

  struct Native;
  const Native& native() const { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

class Interrupts {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Wake { Ready, Deadline, Interrupted };

  // There is one for the process at a time: Ctrl-C is the process's.
  Interrupts();
  // Gives back the ways Ctrl-C had before; one still pending is dropped.
  ~Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  // Sleeps in the system, never spinning, until `signal` (if any) is raised,
  // the absolute `deadline` (if any) has come, or Ctrl-C is pressed.
  Wake Wait(const WakeSignal* signal, std::optional<Clock::time_point> deadline);
  // False when Ctrl-C came first.
  bool SleepUntil(Clock::time_point deadline) { return Wait(nullptr, deadline) != Wake::Interrupted; }
  // Ctrl-C has been pressed while this lives.
  bool Interrupted() const;

  struct Saved;

 private:
  std::unique_ptr<Saved> saved_;  // how the process took Ctrl-C before
};

}  // namespace orvanel
