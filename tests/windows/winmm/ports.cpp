// The port glue: WinMM's MIDI calls as Windows and a driver answer them, over
// the ports of the setup. Outputs give each header back once its bytes have
// had their wire time; inputs fill the program's buffers at the wire's pace,
// a message too long for one running on into the next. Callbacks come from
// the stand-in's own threads, as a driver's do; a call that Windows forbids
// inside one is recorded as a fault, and so is a header that is misused.
#define _WINMM_  // these are the definitions, not imports
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "instrument.h"
#include "setup.h"
#include "wire_clock.h"

namespace orvanel::stand_in {
namespace {

constexpr Microseconds WireTimePerByte{320};

std::mutex state;  // guards every port and header below
thread_local bool in_callback = false;

// Windows allows a driver's callback a handful of calls; of WinMM's, only
// sending.
bool Forbidden(const char* call) {
  if (!in_callback) return false;
  Record(std::string("fault ") + call + " inside a driver's callback");
  return true;
}

struct Callback {
  DWORD type;
  DWORD_PTR target;
  DWORD_PTR instance;

  // `handle` as a number: the program's to compare, perhaps after the port
  // behind it is gone.
  void Call(std::uintptr_t handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) const {
    if (type == CALLBACK_EVENT) {
      SetEvent(reinterpret_cast<HANDLE>(target));
    } else if (type == CALLBACK_FUNCTION && target != 0) {
      in_callback = true;
      reinterpret_cast<LPDRVCALLBACK>(target)(reinterpret_cast<HDRVR>(handle), message, instance, param1, param2);
      in_callback = false;
    }
  }
};

std::optional<Callback> CallbackOf(DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  const DWORD type = flags & CALLBACK_TYPEMASK;
  if (type != CALLBACK_NULL && type != CALLBACK_EVENT && type != CALLBACK_FUNCTION) return std::nullopt;
  return Callback{type, target, instance};
}

// Ports pulled out in this process, by kind and number from 1.
std::set<std::size_t> unplugged[2];
enum Kind { OutputKind, InputKind };

const std::vector<PortSetup>& Ports(Kind kind) {
  return kind == OutputKind ? TheSetup().outputs : TheSetup().inputs;
}

// The numbers of the ports that Windows lists now, by device ID.
std::vector<std::size_t> Listed(Kind kind) {
  std::vector<std::size_t> numbers;
  const std::lock_guard lock(state);
  for (std::size_t number = 1; number <= Ports(kind).size(); ++number) {
    if (unplugged[kind].count(number) == 0) numbers.push_back(number);
  }
  return numbers;
}

const char* KindName(Kind kind) { return kind == OutputKind ? "output" : "input"; }

void Unplug(Kind kind, std::size_t number) {  // under the lock
  unplugged[kind].insert(number);
  Record(std::string("unplugged ") + KindName(kind) + " " + std::to_string(number));
}

DWORD& Flags(MIDIHDR* header) { return header->dwFlags; }

class OutputPort {
 public:
  OutputPort(std::uintptr_t handle, std::size_t number, Callback callback)
      : handle_(handle), number_(number), callback_(callback) {
    thread_ = std::thread([this] { Run(); });
  }
  ~OutputPort() {
    {
      const std::lock_guard lock(state);
      closing_ = true;
    }
    clock_.Nudge();
    thread_.join();
  }

  std::uintptr_t Handle() const { return handle_; }
  std::size_t Number() const { return number_; }
  const Callback& CallbackTo() const { return callback_; }

  MMRESULT Hand(MIDIHDR* header) {  // under the lock
    if (unplugged[OutputKind].count(number_) != 0) return MMSYSERR_NODRIVER;
    const std::optional<std::size_t> after = TheSetup().outputs[number_ - 1].unplug_after;
    if (after && handed_ == *after) {
      Unplug(OutputKind, number_);
      return MMSYSERR_NODRIVER;
    }
    ++handed_;
    const Microseconds now = Now();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(header->lpData);
    const Microseconds done = std::max(now, wire_free_) + WireTimePerByte * header->dwBufferLength;
    wire_free_ = done;
    Flags(header) = (Flags(header) | MHDR_INQUEUE) & ~MHDR_DONE;
    queue_.push_back({header, now, done, {bytes, bytes + header->dwBufferLength}});
    clock_.Nudge();
    return MMSYSERR_NOERROR;
  }
  std::vector<MIDIHDR*> TakeAll() {  // under the lock
    std::vector<MIDIHDR*> headers;
    for (const Pending& pending : queue_) headers.push_back(pending.header);
    queue_.clear();
    return headers;
  }
  bool Busy() const { return !queue_.empty(); }  // under the lock
  // How late the stand-in itself gave headers back, for a benchmark to
  // tell its own time from the program's.
  std::string Lateness() const {  // under the lock
    if (handed_ == 0) return "";
    return " late " + std::to_string(late_total_.count() / static_cast<long long>(handed_)) + " us on average, " +
           std::to_string(late_most_.count()) + " us at most";
  }

 private:
  struct Pending {
    MIDIHDR* header;
    Microseconds handed;
    Microseconds done;
    std::vector<std::uint8_t> bytes;
  };

  // Gives each header back once its last byte is off the wire.
  void Run() {
    for (;;) {
      std::unique_lock lock(state);
      if (closing_) return;
      if (queue_.empty()) {
        lock.unlock();
        clock_.WaitForNudge();
        continue;
      }
      const Microseconds done = queue_.front().done;
      if (Now() < done) {
        lock.unlock();
        clock_.WaitUntil(done);
        continue;
      }
      Pending pending = std::move(queue_.front());
      queue_.pop_front();
      const Microseconds late = Now() - pending.done;
      late_total_ += late;
      late_most_ = std::max(late_most_, late);
      TheInstrument().Heard(number_, pending.handed, pending.done, pending.bytes);
      Flags(pending.header) = (Flags(pending.header) | MHDR_DONE) & ~MHDR_INQUEUE;
      lock.unlock();
      callback_.Call(handle_, MOM_DONE, reinterpret_cast<DWORD_PTR>(pending.header), 0);
    }
  }

  std::uintptr_t handle_;
  std::size_t number_;
  Callback callback_;
  std::deque<Pending> queue_;
  Microseconds wire_free_{0};
  std::size_t handed_ = 0;
  Microseconds late_total_{0};
  Microseconds late_most_{0};
  bool closing_ = false;
  WireClock clock_;
  std::thread thread_;
};

class InputPort : public InputWire {
 public:
  InputPort(std::uintptr_t handle, std::size_t number, Callback callback)
      : handle_(handle), number_(number), callback_(callback) {
    thread_ = std::thread([this] { Run(); });
  }
  ~InputPort() override {
    {
      const std::lock_guard lock(state);
      closing_ = true;
    }
    clock_.Nudge();
    thread_.join();
  }

  std::uintptr_t Handle() const { return handle_; }
  std::size_t Number() const { return number_; }
  const Callback& CallbackTo() const { return callback_; }

  void Play(std::vector<std::uint8_t> message, Delivery delivery) override {
    {
      const std::lock_guard lock(state);
      to_play_.push_back({std::move(message), delivery});
    }
    clock_.Nudge();
  }

  void Add(MIDIHDR* header) { buffers_.push_back(header); }  // under the lock
  bool Holds() const { return !buffers_.empty(); }           // under the lock
  void Start() {  // under the lock
    started_ = true;
    start_time_ = Now();
    clock_.Nudge();
  }
  void Stop() { started_ = false; }  // under the lock
  std::vector<MIDIHDR*> TakeAll() {  // under the lock
    std::vector<MIDIHDR*> headers(buffers_.begin(), buffers_.end());
    buffers_.clear();
    started_ = false;
    return headers;
  }

 private:
  struct ToPlay {
    std::vector<std::uint8_t> bytes;
    Delivery delivery;
  };

  DWORD_PTR Timestamp() const { return static_cast<DWORD_PTR>((Now() - start_time_).count() / 1000); }

  void Run() {
    for (;;) {
      std::unique_lock lock(state);
      if (closing_) return;
      if (!started_ || to_play_.empty() || unplugged[InputKind].count(number_) != 0) {
        lock.unlock();
        clock_.WaitForNudge();
        continue;
      }
      ToPlay message = std::move(to_play_.front());
      to_play_.pop_front();
      const Microseconds start = std::max(Now(), line_free_);
      line_free_ = start + WireTimePerByte * message.bytes.size();
      lock.unlock();
      if (message.bytes.front() == 0xF0 || message.delivery == Delivery::LongError) {
        PlayLong(message, start);
      } else {
        PlayShort(message, start);
      }
      lock.lock();
      ++played_;
      const std::optional<std::size_t> after = TheSetup().inputs[number_ - 1].unplug_after;
      if (after && played_ == *after) {
        Unplug(InputKind, number_);
        to_play_.clear();
      }
      if (to_play_.empty()) Record("played input " + std::to_string(number_) + " " + std::to_string(played_));
    }
  }

  void PlayShort(const ToPlay& message, Microseconds start) {
    while (!clock_.WaitUntil(line_end(start, message.bytes.size()))) {
    }
    DWORD packed = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(message.bytes.size(), 3); ++i) packed |= DWORD{message.bytes[i]} << (8 * i);
    callback_.Call(handle_, message.delivery == Delivery::Error ? MIM_ERROR : MIM_DATA, packed, Timestamp());
  }

  // Into the front buffer, as much as it holds, when the wire has brought
  // it; given back when full or at the message's end.
  void PlayLong(const ToPlay& message, Microseconds start) {
    const std::size_t size = message.bytes.size();
    std::size_t offset = 0;
    while (offset < size) {
      std::unique_lock lock(state);
      if (closing_ || buffers_.empty()) {
        if (!closing_) Record("lost input " + std::to_string(number_) + " " + std::to_string(size - offset));
        return;
      }
      MIDIHDR* header = buffers_.front();
      const std::size_t chunk = std::min<std::size_t>(size - offset, header->dwBufferLength - header->dwBytesRecorded);
      lock.unlock();
      while (!clock_.WaitUntil(line_end(start, offset + chunk))) {
      }
      lock.lock();
      if (buffers_.empty() || buffers_.front() != header) continue;  // reset meanwhile
      std::copy_n(message.bytes.begin() + static_cast<std::ptrdiff_t>(offset), chunk,
                  header->lpData + header->dwBytesRecorded);
      header->dwBytesRecorded += static_cast<DWORD>(chunk);
      offset += chunk;
      const bool last = offset == size;
      if (!last && header->dwBytesRecorded < header->dwBufferLength) continue;
      buffers_.pop_front();
      Flags(header) = (Flags(header) | MHDR_DONE) & ~MHDR_INQUEUE;
      lock.unlock();
      const UINT kind = last && message.delivery == Delivery::LongError ? MIM_LONGERROR : MIM_LONGDATA;
      callback_.Call(handle_, kind, reinterpret_cast<DWORD_PTR>(header), Timestamp());
    }
  }

  static Microseconds line_end(Microseconds start, std::size_t bytes) { return start + WireTimePerByte * bytes; }

  std::uintptr_t handle_;
  std::size_t number_;
  Callback callback_;
  std::deque<MIDIHDR*> buffers_;
  std::deque<ToPlay> to_play_;
  bool started_ = false;
  bool closing_ = false;
  std::size_t played_ = 0;
  Microseconds line_free_{0};
  Microseconds start_time_{0};
  WireClock clock_;
  std::thread thread_;
};

// Handles are numbers of the stand-in's own, never pointers: a program that
// uses one after closing it finds nothing.
std::map<std::uintptr_t, void*> open_ports;  // under the lock
std::uintptr_t last_handle = 0x0DEC0000;

template <typename Port>
Port* Live(void* handle) {  // under the lock
  const auto found = open_ports.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == open_ports.end() ? nullptr : static_cast<Port*>(found->second);
}

template <typename Caps>
MMRESULT CapsOf(Kind kind, UINT_PTR device, Caps* caps, UINT size) {
  if (Forbidden("midi...GetDevCapsW")) return MMSYSERR_ERROR;
  const std::vector<std::size_t> listed = Listed(kind);
  if (device >= listed.size()) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr || size < sizeof(Caps)) return MMSYSERR_INVALPARAM;
  *caps = Caps{};
  caps->wMid = 0xFFFF;  // no maker: a stand-in
  caps->vDriverVersion = 0x0100;
  const std::wstring& name = Ports(kind)[listed[device] - 1].name;
  name.copy(caps->szPname, MAXPNAMELEN - 1);
  return MMSYSERR_NOERROR;
}

// Windows' own words for the codes a driver gives.
MMRESULT ErrorText(MMRESULT code, LPWSTR text, UINT size) {
  static constexpr struct {
    MMRESULT code;
    const wchar_t* text;
  } Texts[] = {
      {MMSYSERR_NOERROR, L"The specified command was carried out."},
      {MMSYSERR_ERROR, L"Undefined external error."},
      {MMSYSERR_BADDEVICEID, L"A device ID has been used that is out of range for your system."},
      {MMSYSERR_ALLOCATED, L"The specified device is already in use. Wait until it is free, and then try again."},
      {MMSYSERR_INVALHANDLE, L"The specified device handle is invalid."},
      {MMSYSERR_NODRIVER, L"There is no driver installed on your system."},
      {MMSYSERR_INVALFLAG, L"An invalid flag was passed to a system function."},
      {MMSYSERR_INVALPARAM, L"An invalid parameter was passed to a system function."},
      {MIDIERR_UNPREPARED, L"The header has not been prepared. Use the Prepare function to prepare the header, and then try again."},
      {MIDIERR_STILLPLAYING, L"Cannot perform this operation while media data is still playing. Reset the device, or wait until the data is finished playing."},
  };
  if (text == nullptr || size == 0) return MMSYSERR_INVALPARAM;
  for (const auto& known : Texts) {
    if (known.code != code) continue;
    const std::wstring_view words = known.text;
    const std::size_t copied = words.copy(text, size - 1);
    text[copied] = L'\0';
    return MMSYSERR_NOERROR;
  }
  return MMSYSERR_BADERRNUM;
}

template <typename Port>
MMRESULT Open(Kind kind, Port** opened, UINT device, DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  if (Forbidden("midi...Open")) return MMSYSERR_ERROR;
  const std::vector<std::size_t> listed = Listed(kind);
  if (opened == nullptr) return MMSYSERR_INVALPARAM;
  if (device >= listed.size()) return MMSYSERR_BADDEVICEID;
  const std::optional<Callback> callback = CallbackOf(target, instance, flags);
  if (!callback) return MMSYSERR_INVALFLAG;
  const std::size_t number = listed[device];
  if (Ports(kind)[number - 1].busy) return MMSYSERR_ALLOCATED;
  Port* port = nullptr;
  {
    const std::lock_guard lock(state);
    last_handle += 0x10;
    port = new Port(last_handle, number, *callback);
    open_ports[last_handle] = port;
  }
  Record(std::string("open ") + KindName(kind) + " " + std::to_string(number));
  callback->Call(port->Handle(), kind == OutputKind ? MOM_OPEN : MIM_OPEN, 0, 0);
  *opened = port;
  return MMSYSERR_NOERROR;
}

}  // namespace
}  // namespace orvanel::stand_in

using namespace orvanel::stand_in;

extern "C" {

UINT WINAPI midiOutGetNumDevs() { return static_cast<UINT>(Listed(OutputKind).size()); }
UINT WINAPI midiInGetNumDevs() { return static_cast<UINT>(Listed(InputKind).size()); }

MMRESULT WINAPI midiOutGetDevCapsW(UINT_PTR device, LPMIDIOUTCAPSW caps, UINT size) {
  return CapsOf(OutputKind, device, caps, size);
}
MMRESULT WINAPI midiInGetDevCapsW(UINT_PTR device, LPMIDIINCAPSW caps, UINT size) {
  return CapsOf(InputKind, device, caps, size);
}

MMRESULT WINAPI midiOutGetErrorTextW(MMRESULT code, LPWSTR text, UINT size) { return ErrorText(code, text, size); }
MMRESULT WINAPI midiInGetErrorTextW(MMRESULT code, LPWSTR text, UINT size) { return ErrorText(code, text, size); }

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT handle, UINT device, DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  OutputPort* port = nullptr;
  const MMRESULT result = Open(OutputKind, &port, device, target, instance, flags);
  if (result == MMSYSERR_NOERROR) *handle = reinterpret_cast<HMIDIOUT>(port->Handle());
  return result;
}

MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiOutPrepareHeader")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<OutputPort>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  header->dwFlags = MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiOutUnprepareHeader")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<OutputPort>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_INQUEUE) != 0) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  const std::lock_guard lock(state);
  auto* port = Live<OutputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_PREPARED) == 0) {
    Record("fault midiOutLongMsg with a header that is not prepared");
    return MIDIERR_UNPREPARED;
  }
  if ((header->dwFlags & MHDR_INQUEUE) != 0) {
    Record("fault midiOutLongMsg with a header already in the queue");
    return MIDIERR_STILLPLAYING;
  }
  return port->Hand(header);
}

MMRESULT WINAPI midiOutReset(HMIDIOUT handle) {
  if (Forbidden("midiOutReset")) return MMSYSERR_ERROR;
  std::vector<MIDIHDR*> returned;
  OutputPort* port = nullptr;
  {
    const std::lock_guard lock(state);
    port = Live<OutputPort>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    returned = port->TakeAll();
    for (MIDIHDR* header : returned) header->dwFlags = (header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
  }
  Record("reset output " + std::to_string(port->Number()));
  for (MIDIHDR* header : returned) port->CallbackTo().Call(port->Handle(), MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutClose(HMIDIOUT handle) {
  if (Forbidden("midiOutClose")) return MMSYSERR_ERROR;
  OutputPort* port = nullptr;
  std::string lateness;
  {
    const std::lock_guard lock(state);
    port = Live<OutputPort>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    if (port->Busy()) {
      Record("fault midiOutClose with headers still in the queue");
      return MIDIERR_STILLPLAYING;
    }
    open_ports.erase(port->Handle());
    lateness = port->Lateness();
  }
  Record("close output " + std::to_string(port->Number()) + lateness);
  const Callback callback = port->CallbackTo();
  const std::uintptr_t port_handle = port->Handle();
  delete port;
  callback.Call(port_handle, MOM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  InputPort* port = nullptr;
  const MMRESULT result = Open(InputKind, &port, device, target, instance, flags);
  if (result == MMSYSERR_NOERROR) *handle = reinterpret_cast<HMIDIIN>(port->Handle());
  return result;
}

MMRESULT WINAPI midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiInPrepareHeader")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<InputPort>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  header->dwFlags = MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiInUnprepareHeader")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<InputPort>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_INQUEUE) != 0) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiInAddBuffer")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  auto* port = Live<InputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_PREPARED) == 0) {
    Record("fault midiInAddBuffer with a header that is not prepared");
    return MIDIERR_UNPREPARED;
  }
  if ((header->dwFlags & MHDR_INQUEUE) != 0) {
    Record("fault midiInAddBuffer with a header already in the queue");
    return MIDIERR_STILLPLAYING;
  }
  header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
  header->dwBytesRecorded = 0;
  port->Add(header);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStart(HMIDIIN handle) {
  if (Forbidden("midiInStart")) return MMSYSERR_ERROR;
  InputPort* port = nullptr;
  {
    const std::lock_guard lock(state);
    port = Live<InputPort>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    port->Start();
  }
  Record("start input " + std::to_string(port->Number()));
  TheInstrument().Listening(port->Number(), *port);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStop(HMIDIIN handle) {
  if (Forbidden("midiInStop")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  auto* port = Live<InputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  port->Stop();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInReset(HMIDIIN handle) {
  if (Forbidden("midiInReset")) return MMSYSERR_ERROR;
  std::vector<MIDIHDR*> returned;
  InputPort* port = nullptr;
  {
    const std::lock_guard lock(state);
    port = Live<InputPort>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    returned = port->TakeAll();
    for (MIDIHDR* header : returned) header->dwFlags = (header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
  }
  Record("reset input " + std::to_string(port->Number()));
  for (MIDIHDR* header : returned) port->CallbackTo().Call(port->Handle(), MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInClose(HMIDIIN handle) {
  if (Forbidden("midiInClose")) return MMSYSERR_ERROR;
  InputPort* port = nullptr;
  {
    const std::lock_guard lock(state);
    port = Live<InputPort>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    if (port->Holds()) {
      Record("fault midiInClose with buffers still in the queue");
      return MIDIERR_STILLPLAYING;
    }
    open_ports.erase(port->Handle());
  }
  Record("close input " + std::to_string(port->Number()));
  const Callback callback = port->CallbackTo();
  const std::uintptr_t port_handle = port->Handle();
  delete port;
  callback.Call(port_handle, MIM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

// The system's tick is Wine's own to keep; the program may ask all the same.
MMRESULT WINAPI timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT WINAPI timeEndPeriod(UINT) { return TIMERR_NOERROR; }

}  // extern "C"
