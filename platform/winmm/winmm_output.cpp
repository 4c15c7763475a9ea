#include "platform/winmm/winmm_output.h"

#include <chrono>
#include <vector>

#include "midi/pacing.h"

namespace orvanel {
namespace {

using Clock = std::chrono::steady_clock;

// Beyond the wire time, how long a driver may take to give a header back
// before it counts as stuck: USB interfaces buffer a little, none seconds.
constexpr std::chrono::seconds DriverGrace{3};

DWORD MillisecondsTo(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<DWORD>(left);
}

// The driver writes the flags from its own thread.
DWORD Flags(const MIDIHDR& header) { return static_cast<const volatile DWORD&>(header.dwFlags); }

}  // namespace

// One message and the header that points into it, on the heap: should a
// driver never give the header back, both are left to it rather than freed
// under it.
struct WinmmOutput::LongMessage {
  std::vector<char> bytes;
  MIDIHDR header{};
  Clock::time_point give_up;  // the wire time and the grace after handing over
};

WinmmOutput::WinmmOutput(const WinmmLibrary& winmm, UINT device, std::string port_text)
    : winmm_(winmm), port_text_(std::move(port_text)), returned_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  if (returned_ == nullptr) throw MidiError("cannot open " + port_text_ + ": no event for it");
  const MMRESULT opened =
      winmm_.midiOutOpen(&handle_, device, reinterpret_cast<DWORD_PTR>(returned_), 0, CALLBACK_EVENT);
  if (opened != MMSYSERR_NOERROR) {
    CloseHandle(returned_);
    if (opened == MMSYSERR_ALLOCATED) throw MidiPortInUse(port_text_ + " is in use by another program");
    throw MidiError("cannot open " + port_text_ + ": " + WinmmErrorText(winmm_, PortKind::Output, opened));
  }
  ResetEvent(returned_);  // set once for the opening
}

WinmmOutput::~WinmmOutput() {
  try {
    while (!handed_.empty()) TakeBack();
  } catch (const MidiError&) {
    // Reset and left to the driver: the port closes all the same.
  }
  winmm_.midiOutClose(handle_);
  CloseHandle(returned_);
}

void WinmmOutput::Send(std::span<const std::uint8_t> message) {
  // The pace is the caller's clock: the message before this one may still
  // be on its way, which a driver that gives headers back late would
  // otherwise add to every message.
  while (handed_.size() > 1) TakeBack();
  auto sent = std::make_unique<LongMessage>();
  sent->bytes.assign(message.begin(), message.end());
  MIDIHDR& header = sent->header;
  header.lpData = sent->bytes.data();
  header.dwBufferLength = static_cast<DWORD>(sent->bytes.size());
  const auto refused = [&](MMRESULT code) {
    return MidiError("cannot send to " + port_text_ + ": " + WinmmErrorText(winmm_, PortKind::Output, code));
  };
  if (const MMRESULT prepared = winmm_.midiOutPrepareHeader(handle_, &header, sizeof header);
      prepared != MMSYSERR_NOERROR) {
    throw refused(prepared);
  }
  if (const MMRESULT handed = winmm_.midiOutLongMsg(handle_, &header, sizeof header); handed != MMSYSERR_NOERROR) {
    winmm_.midiOutUnprepareHeader(handle_, &header, sizeof header);
    throw refused(handed);
  }
  sent->give_up = Clock::now() + WireTime(message.size()) + DriverGrace;
  handed_.push_back(std::move(sent));
}

void WinmmOutput::TakeBack() {
  LongMessage& oldest = *handed_.front();
  MIDIHDR& header = oldest.header;
  // A driver that keeps a header past all reason is told to give back
  // everything it holds.
  bool stuck = false;
  Clock::time_point give_up = oldest.give_up;
  const auto leave_to_driver = [&] {
    for (std::unique_ptr<LongMessage>& message : handed_) message.release();
    handed_.clear();
    return MidiError(port_text_ + " does not give a message back");
  };
  while ((Flags(header) & MHDR_DONE) == 0) {
    if (Clock::now() >= give_up) {
      if (stuck) throw leave_to_driver();
      stuck = true;
      winmm_.midiOutReset(handle_);
      give_up = Clock::now() + DriverGrace;
    }
    WaitForSingleObject(returned_, MillisecondsTo(give_up));
  }
  // Some drivers mark the header done a moment before they let it go.
  while (winmm_.midiOutUnprepareHeader(handle_, &header, sizeof header) == MIDIERR_STILLPLAYING) {
    if (Clock::now() >= give_up) throw leave_to_driver();
    WaitForSingleObject(returned_, 1);
  }
  handed_.pop_front();
  if (stuck) throw MidiError(port_text_ + " took a message and did not send it");
}

}  // namespace orvanel
