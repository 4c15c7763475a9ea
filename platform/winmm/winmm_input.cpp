#include "platform/winmm/winmm_input.h"

#include <utility>

namespace orvanel {
namespace {

constexpr std::uint8_t SysexStart = 0xF0;
constexpr std::uint8_t SysexEnd = 0xF7;

// The bytes of a short message by its status byte, as MIM_DATA packs them:
// status in the low byte, then its data bytes.
std::size_t ShortSize(std::uint8_t status) {
  if (status < 0x80) return 1;  // a stray data byte, as a driver reports it
  if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2) return 3;
  if (status < 0xE0 || status == 0xF1 || status == 0xF3) return 2;
  return 1;
}

}  // namespace

WinmmInput::WinmmInput(const WinmmLibrary& winmm, UINT device, std::string port_text, MidiReceiver receiver)
    : winmm_(winmm),
      port_text_(std::move(port_text)),
      receiver_(std::move(receiver)),
      arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      buffers_(BufferCount) {
  InitializeCriticalSection(&lock_);
  if (arrived_ == nullptr) {
    DeleteCriticalSection(&lock_);
    throw MidiError("cannot open " + port_text_ + ": no event for it");
  }
  const MMRESULT opened = winmm_.midiInOpen(&handle_, device, reinterpret_cast<DWORD_PTR>(&OnDriver),
                                            reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  if (opened != MMSYSERR_NOERROR) {
    CloseHandle(arrived_);
    DeleteCriticalSection(&lock_);
    if (opened == MMSYSERR_ALLOCATED) throw MidiPortInUse(port_text_ + " is in use by another program");
    throw MidiError("cannot open " + port_text_ + ": " + WinmmErrorText(winmm_, PortKind::Input, opened));
  }
  thread_ = std::thread([this] { Run(); });
  MMRESULT result = MMSYSERR_NOERROR;
  for (Buffer& buffer : buffers_) {
    buffer.header.lpData = buffer.bytes.data();
    buffer.header.dwBufferLength = BufferSize;
    result = winmm_.midiInPrepareHeader(handle_, &buffer.header, sizeof buffer.header);
    if (result == MMSYSERR_NOERROR) result = winmm_.midiInAddBuffer(handle_, &buffer.header, sizeof buffer.header);
    if (result != MMSYSERR_NOERROR) break;
  }
  if (result == MMSYSERR_NOERROR) result = winmm_.midiInStart(handle_);
  if (result != MMSYSERR_NOERROR) {
    Stop();
    throw MidiError("cannot listen to " + port_text_ + ": " + WinmmErrorText(winmm_, PortKind::Input, result));
  }
}

WinmmInput::~WinmmInput() { Stop(); }

// The thread ended first, so that it gives no buffer back to the driver
// while the reset takes them all; then every buffer unprepared, the port
// closed.
void WinmmInput::Stop() {
  closing_ = true;
  stopped_ = true;
  SetEvent(arrived_);
  thread_.join();
  winmm_.midiInReset(handle_);
  for (Buffer& buffer : buffers_) {
    if ((buffer.header.dwFlags & MHDR_PREPARED) != 0) {
      winmm_.midiInUnprepareHeader(handle_, &buffer.header, sizeof buffer.header);
    }
  }
  winmm_.midiInClose(handle_);
  CloseHandle(arrived_);
  DeleteCriticalSection(&lock_);
}

// On the driver's thread: queue and wake, nothing more.
void CALLBACK WinmmInput::OnDriver(HMIDIIN, UINT message, DWORD_PTR self, DWORD_PTR param1, DWORD_PTR) {
  auto* input = reinterpret_cast<WinmmInput*>(self);
  EnterCriticalSection(&input->lock_);
  input->events_.push_back({message, param1});
  LeaveCriticalSection(&input->lock_);
  SetEvent(input->arrived_);
}

void WinmmInput::Run() {
  std::vector<Event> events;
  for (;;) {
    WaitForSingleObject(arrived_, INFINITE);
    EnterCriticalSection(&lock_);
    events.swap(events_);
    LeaveCriticalSection(&lock_);
    for (const Event& event : events) Handle(event);
    events.clear();
    if (stopped_) return;
  }
}

void WinmmInput::Handle(const Event& event) {
  switch (event.message) {
    case MIM_DATA:
    case MIM_MOREDATA:
    case MIM_ERROR: {
      // A short message, or one the driver found invalid: counted by its kind
      // all the same, and kept by no one.
      std::uint8_t bytes[3];
      for (int i = 0; i < 3; ++i) bytes[i] = static_cast<std::uint8_t>(event.param1 >> (8 * i));
      Deliver(std::span(bytes, ShortSize(bytes[0])));
      break;
    }
    case MIM_LONGDATA:
    case MIM_LONGERROR: {
      auto& header = *reinterpret_cast<MIDIHDR*>(event.param1);
      TakeLong(header, event.message == MIM_LONGERROR);
      if (!closing_ && winmm_.midiInAddBuffer(handle_, &header, sizeof header) != MMSYSERR_NOERROR) failed_ = true;
      break;
    }
    case MIM_CLOSE:
      if (!closing_) failed_ = true;
      break;
    default:
      break;
  }
}

// A buffer's bytes: the whole or a part of a SysEx message. One too long for
// a buffer comes in several, the last ending in F7.
void WinmmInput::TakeLong(const MIDIHDR& header, bool error) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(header.lpData);
  for (DWORD i = 0; i < header.dwBytesRecorded; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0xF8) {
      Deliver(std::span(&byte, 1));  // real-time, which may fall inside SysEx
    } else if (byte == SysexStart) {
      if (!sysex_.empty()) Deliver(sysex_);  // cut short: no F7, so counted as broken
      sysex_.assign(1, byte);
    } else if (!sysex_.empty()) {
      sysex_.push_back(byte);
      if (byte == SysexEnd) {
        if (error) sysex_.pop_back();  // the driver's word: the message is broken
        Deliver(sysex_);
        sysex_.clear();
      }
    }
  }
  // A message that the driver ended with an error goes as far as it came.
  if (error && !sysex_.empty()) {
    Deliver(sysex_);
    sysex_.clear();
  }
}

void WinmmInput::Deliver(std::span<const std::uint8_t> message) {
  if (!message.empty()) receiver_(message);
}

}  // namespace orvanel
