// The virtual JD-800 on a JACK server of the tests: a client with a MIDI
// "in" and "out". What reaches "in" goes to the instrument as a whole
// message; what it answers leaves "out" at the wire's pace, each message no
// sooner than the one before it has had its wire time, as the instrument's
// own MIDI OUT sends it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/pacing.h"
#include "support/virtual_jd800.h"

namespace orvanel::testing {

class JackJd800 {
 public:
  JackJd800(const std::string& name, VirtualJd800::Setup setup) : instrument_(setup) {
    jack_status_t status{};
    client_ = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client_ == nullptr) throw std::runtime_error("no JACK client " + name + ", status " + std::to_string(status));
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client_, Process, this);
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
  std::size_t Answered() {
    const std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  struct Departure {
    std::chrono::microseconds at;
    VirtualJd800::Message bytes;
  };

  static int Process(jack_nframes_t frames, void* self) {
    static_cast<JackJd800*>(self)->Cycle(frames);
    return 0;
  }

  // On JACK's thread; the lock is held by the test for a copy at most.
  void Cycle(jack_nframes_t frames) {
    const std::lock_guard lock(mutex_);
    const std::chrono::microseconds now(jack_get_time());
    void* in = jack_port_get_buffer(in_, frames);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, in, i) != 0) continue;
      for (VirtualJd800::Message& answer : instrument_.Receive({event.buffer, event.size})) {
        next_ = std::max(next_, now);
        const Microseconds wire = WireTime(answer.size());
        to_play_.push_back({next_, std::move(answer)});
        next_ += wire;
      }
    }
    void* out = jack_port_get_buffer(out_, frames);
    jack_midi_clear_buffer(out);
    while (!to_play_.empty() && to_play_.front().at <= now) {
      const VirtualJd800::Message& message = to_play_.front().bytes;
      if (jack_midi_event_write(out, 0, message.data(), message.size()) != 0) break;  // the next cycle
      to_play_.pop_front();
      ++answered_;
    }
  }

  VirtualJd800 instrument_;
  jack_client_t* client_;
  jack_port_t* in_;
  jack_port_t* out_;
  std::mutex mutex_;
  std::deque<Departure> to_play_;
  std::chrono::microseconds next_{0};  // when its MIDI OUT is free
  std::size_t answered_ = 0;           // messages played
};

}  // namespace orvanel::testing
