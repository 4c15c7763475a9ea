// A WinMM output port, open: each message goes out in a header of its own,
// and Send returns once the driver has given the header back.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/winmm/winmm_library.h"

namespace orvanel {

class WinmmOutput {
 public:
  // MidiPortInUse when another program holds the port, MidiError for any
  // other refusal; `port_text` names the port in either.
  WinmmOutput(const WinmmLibrary& winmm, UINT device, std::string port_text);
  ~WinmmOutput();
  WinmmOutput(const WinmmOutput&) = delete;
  WinmmOutput& operator=(const WinmmOutput&) = delete;

  // MidiError with Windows' words when the driver refuses the message or
  // never finishes it.
  void Send(std::span<const std::uint8_t> message);

 private:
  const WinmmLibrary& winmm_;
  std::string port_text_;
  HANDLE returned_;  // set by the driver as it gives a header back
  HMIDIOUT handle_ = nullptr;
};

}  // namespace orvanel
