// A WinMM input port, open and started: the driver fills SysEx buffers of
// ours and calls back on its own thread, where Windows allows next to nothing;
// a thread of ours hands each message on and gives every buffer back to the
// driver at once.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_backend.h"
#include "platform/winmm/winmm_library.h"

namespace orvanel {

class WinmmInput {
 public:
  // A dump arrives without a pause: 16 buffers hold 16 of the JD-800's
  // messages, more than a second of the wire, while each one that comes back
  // is queued again within a moment.
  static constexpr std::size_t BufferCount = 16;
  static constexpr std::size_t BufferSize = 1024;

  // `receiver` is called on the input's thread with each whole message.
  // MidiPortInUse when another program holds the port, MidiError for any other
  // refusal.
  WinmmInput(const WinmmLibrary& winmm, UINT device, std::string port_text, MidiReceiver receiver);
  ~WinmmInput();
  WinmmInput(const WinmmInput&) = delete;
  WinmmInput& operator=(const WinmmInput&) = delete;

  // The driver closed the port, or took no buffer back.
  bool Failed() const { return failed_; }

 private:
  struct Buffer {
    MIDIHDR header{};
    std::array<char, BufferSize> bytes{};
  };
  // What the driver's callback passed on.
  struct Event {
    UINT message;
    DWORD_PTR param1;
  };

  static void CALLBACK OnDriver(HMIDIIN handle, UINT message, DWORD_PTR self, DWORD_PTR param1, DWORD_PTR param2);
  void Run();
  void Handle(const Event& event);
  void TakeLong(const MIDIHDR& header, bool error);
  void Deliver(std::span<const std::uint8_t> message);
  void Stop();

  const WinmmLibrary& winmm_;
  std::string port_text_;
  MidiReceiver receiver_;
  CRITICAL_SECTION lock_;  // the driver's callback may take this and little else
  std::vector<Event> events_;
  HANDLE arrived_;
  std::atomic<bool> closing_{false};  // buffers that come back stay back
  std::atomic<bool> stopped_{false};  // the thread ends
  std::atomic<bool> failed_{false};
  HMIDIIN handle_ = nullptr;
  std::vector<Buffer> buffers_;
  std::vector<std::uint8_t> sysex_;  // a message that runs over several buffers
  std::thread thread_;
};

}  // namespace orvanel
