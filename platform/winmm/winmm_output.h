// A WinMM output port, open: each message goes out in a header of its own,
// and every header is given back by the driver before it is unprepared.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "platform/winmm/winmm_library.h"

namespace orvanel {

class WinmmOutput {
 public:
  // MidiPortInUse when another program holds the port, MidiError for any
  // other refusal; `port_text` names the port in either.
  WinmmOutput(const WinmmLibrary& winmm, UINT device, std::string port_text);
  // Once the driver has given back every message it was handed.
  ~WinmmOutput();
  WinmmOutput(const WinmmOutput&) = delete;
  WinmmOutput& operator=(const WinmmOutput&) = delete;

  // Hands `message` to the driver. The caller paces the messages; one may
  // still be with a driver that gives headers back late, the one before it
  // not. MidiError with Windows' words when the driver refuses the message
  // or keeps one past all reason.
  void Send(std::span<const std::uint8_t> message);

 private:
  struct LongMessage;
  // Waits until the driver gives the oldest message back, and unprepares it.
  void TakeBack();

  const WinmmLibrary& winmm_;
  std::string port_text_;
  HANDLE returned_;  // set by the driver as it gives a header back
  HMIDIOUT handle_ = nullptr;
  std::deque<std::unique_ptr<LongMessage>> handed_;  // oldest first
};

}  // namespace orvanel
