// The far end of orvanel-bank's MIDI on a JACK server of the tests: a client
// with a MIDI "in" and "out", the interface and the JD-800 behind it. It
// records every message that reaches "in", with when it arrived, and hands
// it through the virtual interface to the virtual JD-800; what the
// instrument answers, and what a test gives it to play, leaves "out" at the
// wire's pace, each message no sooner than the one before it has had its wire
// time, as the instrument's own MIDI OUT sends it, and as the interface
// passes it on.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "midi/pacing.h"
#include "support/virtual_interface.h"
#include "support/virtual_jd800.h"

namespace orvanel::testing {

struct Arrival {
  // When JACK ran the cycle that brought it, in microseconds of JACK's clock.
  // Not the cycle's frame: after a cycle that a busy machine made late, the
  // dummy driver counts its frames afresh and loses that time.
  std::chrono::microseconds time;
  // When this client's cycle two before began. The sender's cycle before the
  // one that brought the message did not find it yet, and that cycle began
  // after this one ended: the message left after this time.
  std::chrono::microseconds sent_after;
  std::vector<std::uint8_t> bytes;
};

class JackJd800 {
 public:
  JackJd800(const std::string& name, VirtualJd800::Setup setup, VirtualInterface::Faults faults = {})
      : instrument_(setup), interface_(std::move(faults)) {
    jack_status_t status{};
    client_ =
        jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client_ == nullptr) throw std::runtime_error("no JACK client " + name + ", status " + std::to_string(status));
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, Process, this);
    jack_set_xrun_callback(client_, XRun, this);
    if (in_ == nullptr || out_ == nullptr || jack_activate(client_) != 0) {
      jack_client_close(client_);
      throw std::runtime_error("JACK client " + name + " cannot start");
    }
  }
  ~JackJd800() { jack_client_close(client_); }
  JackJd800(const JackJd800&) = delete;
  JackJd800& operator=(const JackJd800&) = delete;

  // Reads or loads its memory while nothing plays.
  std::vector<std::uint8_t> Read(std::uint32_t address, std::uint32_t size) {
    const std::lock_guard lock(mutex_);
    return instrument_.Read(address, size);
  }
  void Load(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    const std::lock_guard lock(mutex_);
    instrument_.Load(address, bytes);
  }
  // Messages that left "out", answers and played ones alike.
  std::size_t Played() {
    const std::lock_guard lock(mutex_);
    return played_;
  }

  // When JACK said that a cycle overran: a client, the sender perhaps, did
  // not finish in time, and what it held waited for a later cycle.
  std::vector<std::chrono::microseconds> XRuns() {
    const std::lock_guard lock(mutex_);
    return xruns_;
  }

  std::vector<Arrival> Arrivals() {
    const std::lock_guard lock(mutex_);
    return arrivals_;
  }
  // Once `count` messages have arrived, or `timeout` has passed.
  std::vector<Arrival> WaitFor(std::size_t count, std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return arrivals_.size() >= count; });
    return arrivals_;
  }

  // Messages the instrument sends of its own, as a dump started on its panel.
  void Play(const std::vector<std::vector<std::uint8_t>>& messages) {
    const std::lock_guard lock(mutex_);
    const std::chrono::microseconds now(jack_get_time());
    for (const std::vector<std::uint8_t>& message : messages) Queue(message, now);
  }
  bool Playing() {
    const std::lock_guard lock(mutex_);
    return !to_play_.empty();
  }

  // Takes the "in" port away, as an interface pulled out.
  void DropIn() {
    jack_port_t* in = in_;
    {
      const std::lock_guard lock(mutex_);
      in_ = nullptr;
    }
    jack_port_unregister(client_, in);
  }

  // Something listens on "out".
  bool Listened() { return jack_port_connected(out_) > 0; }

  // Waits until something listens on "out".
  bool WaitForListener(std::chrono::seconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    for (; std::chrono::steady_clock::now() < give_up; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      if (jack_port_connected(out_) > 0) return true;
    }
    return false;
  }

 private:
  struct Departure {
    std::chrono::microseconds at;
    VirtualJd800::Message bytes;
  };

  // On JACK's notification thread, soon after the cycle.
  static int XRun(void* self) {
    auto& jd800 = *static_cast<JackJd800*>(self);
    const std::lock_guard lock(jd800.mutex_);
    jd800.xruns_.emplace_back(jack_get_time());
    return 0;
  }

  static int Process(jack_nframes_t frames, void* self) {
    static_cast<JackJd800*>(self)->Cycle(frames);
    return 0;
  }

  void Queue(VirtualJd800::Message message, std::chrono::microseconds now) {
    next_ = std::max(next_, now);
    const Microseconds wire = WireTime(message.size());
    to_play_.push_back({next_, std::move(message)});
    next_ += wire;
  }

  // On JACK's thread. A lock here would be a fault in an instrument's
  // software; in a test, the other side holds it for a copy at most.
  void Cycle(jack_nframes_t frames) {
    const std::lock_guard lock(mutex_);
    const std::chrono::microseconds now(jack_get_time());
    if (in_ != nullptr) {
      void* in = jack_port_get_buffer(in_, frames);
      const std::uint32_t count = jack_midi_get_event_count(in);
      for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) != 0) continue;
        const std::span<const std::uint8_t> message(event.buffer, event.size);
        arrivals_.push_back({now, two_cycles_ago_, {message.begin(), message.end()}});
        if (const auto echo = interface_.Echo(message)) Queue(*echo, now);
        const std::optional<VirtualJd800::Message> passed = interface_.ToInstrument(message);
        if (!passed) continue;
        for (VirtualInterface::Passed& answer : interface_.ToProgram(instrument_.Receive(*passed))) {
          Queue(std::move(answer.bytes), now + instrument_.AnswersAfter());
        }
      }
      if (count != 0) arrived_.notify_all();
    }
    two_cycles_ago_ = last_cycle_;
    last_cycle_ = now;
    void* out = jack_port_get_buffer(out_, frames);
    jack_midi_clear_buffer(out);
    while (!to_play_.empty() && to_play_.front().at <= now) {
      const VirtualJd800::Message& message = to_play_.front().bytes;
      if (jack_midi_event_write(out, 0, message.data(), message.size()) != 0) break;  // the next cycle
      to_play_.pop_front();
      ++played_;
    }
  }

  VirtualJd800 instrument_;
  VirtualInterface interface_;
  jack_client_t* client_;
  jack_port_t* in_;
  jack_port_t* out_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Arrival> arrivals_;
  std::vector<std::chrono::microseconds> xruns_;
  std::chrono::microseconds last_cycle_{0}, two_cycles_ago_{0};
  std::deque<Departure> to_play_;
  std::chrono::microseconds next_{0};  // when its MIDI OUT is free
  std::size_t played_ = 0;
};

}  // namespace orvanel::testing
