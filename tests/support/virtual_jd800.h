// The JD-800 as the tests meet it on MIDI. It holds the memory areas that
// Orvanel writes and reads: the temporary patch, the internal special setup
// and the internal patches. With Rx Exclusive on, it takes every DT1 message
// for its model and unit with a true checksum, as the instrument does, into
// internal memory only with its memory protect off, and answers a data
// request (RQ1) with DT1 messages of what it holds, at most 256 data bytes
// each, in address order. Anything else it ignores. What the interface on
// its cables does to messages is the interface's: VirtualInterface.
//
// Standard C++ alone: the port glue, a JACK client or the tests' winmm.dll,
// hands it what reaches its MIDI IN and plays its answers at the wire's pace,
// AnswersAfter() once a request has arrived.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bank/memory_areas.h"
#include "bank/sysex_format.h"

namespace orvanel::testing {

class VirtualJd800 {
 public:
  using Message = std::vector<std::uint8_t>;

  struct Setup {
    std::uint8_t device = DeviceId;  // unit 17
    bool memory_protect = false;
    bool rx_exclusive = true;  // off, it hears no SysEx at all
    // How long it takes to begin an answer, once a request has arrived.
    std::chrono::microseconds answers_after{0};
  };

  VirtualJd800();
  explicit VirtualJd800(Setup setup);

  // One whole message from MIDI IN; returns the messages it sends back.
  std::vector<Message> Receive(std::span<const std::uint8_t> message);

  // What it holds from `address` on; an address it has no memory for reads 0.
  std::vector<std::uint8_t> Read(std::uint32_t address, std::uint32_t size) const;
  // Makes it hold `bytes` from `address` on, as its owner would have.
  void Load(std::uint32_t address, std::span<const std::uint8_t> bytes);

  // All it holds, area after area in address order: what a port glue whose
  // instrument outlives a process keeps in a file.
  static constexpr std::size_t MemorySize =
      TemporaryPatchArea.size + InternalSpecialSetupArea.size + InternalPatchesArea.size;
  std::vector<std::uint8_t> Memory() const;
  // Holds `memory` as Memory gave it; false, and nothing changed, for bytes
  // of another size.
  bool Restore(std::span<const std::uint8_t> memory);

  std::size_t Dt1Received() const { return dt1_received_; }
  std::chrono::microseconds AnswersAfter() const { return setup_.answers_after; }

 private:
  void Take(std::uint32_t address, std::span<const std::uint8_t> data);
  std::vector<Message> Answer(std::uint32_t address, std::uint32_t size) const;

  Setup setup_;
  std::vector<std::uint8_t> memory_;
  std::size_t dt1_received_ = 0;
};

}  // namespace orvanel::testing
