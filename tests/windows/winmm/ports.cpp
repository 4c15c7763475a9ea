// The port glue: WinMM's MIDI calls as Windows and a driver answer them, over
// the ports of the setup (output_port.h, input_port.h). Callbacks come from
// the stand-in's own threads, as a driver's do; a call that Windows forbids
// inside one is recorded as a fault, and so is a header that is misused.
#define _WINMM_  // these are the definitions, not imports
#include <windows.h>

#include <mmsystem.h>

#include <map>
#include <string>

#include "input_port.h"
#include "output_port.h"

namespace orvanel::stand_in {
namespace {

// Handles are numbers of the stand-in's own, never pointers: a program that
// uses one after closing it finds nothing.
std::map<std::uintptr_t, void*> open_ports;  // under the lock
// Each open adds 0x10 before use, so the first handle is 0x0DEC0010 and handles are not reused
// while the process runs.
std::uintptr_t last_handle = 0x0DEC0000;

template <typename Port>
Port* Live(void* handle) {  // under the lock
  const auto found = open_ports.find(reinterpret_cast<std::uintptr_t>(handle));
  // Null for a handle that was never opened or is already closed, which the callers turn into
  // MMSYSERR_INVALHANDLE.
  return found == open_ports.end() ? nullptr : static_cast<Port*>(found->second);
}

template <typename Caps>
MMRESULT CapsOf(Kind kind, UINT_PTR device, Caps* caps, UINT size) {
  if (Forbidden("midi...GetDevCapsW")) return MMSYSERR_ERROR;
  // Device IDs index the listed ports, not the setup, so unplugging a port moves the ports after
  // it down by one; Listed takes the lock itself, before anything here does.
  const std::vector<std::size_t> listed = Listed(kind);
  if (device >= listed.size()) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr || size < sizeof(Caps)) return MMSYSERR_INVALPARAM;
  *caps = Caps{};
  caps->wMid = 0xFFFF;  // no maker: a stand-in
  caps->vDriverVersion = 0x0100;
  const std::wstring& name = Ports(kind)[listed[device] - 1].name;
  // At most MAXPNAMELEN - 1 characters are copied, and the zeroed struct supplies the terminator
  // after them; a longer name is cut short.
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
  // No room even for the terminator.
  if (text == nullptr || size == 0) return MMSYSERR_INVALPARAM;
  for (const auto& known : Texts) {
    if (known.code != code) continue;
    const std::wstring_view words = known.text;
    // Cut to size - 1 characters: with size 10, the first nine characters and a null are written.
    const std::size_t copied = words.copy(text, size - 1);
    text[copied] = L'\0';
    return MMSYSERR_NOERROR;
  }
  // A code that is not in the table.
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
  // A port that the setup marks busy is refused before any handle is made.
  if (Ports(kind)[number - 1].busy) return MMSYSERR_ALLOCATED;
  Port* port = nullptr;
  {
    const std::lock_guard lock(state);
    // The port is built under the lock, so its thread cannot touch the shared state until the port
    // is in open_ports.
    last_handle += 0x10;
    port = new Port(last_handle, number, *callback);
    open_ports[last_handle] = port;
  }
  Record(std::string("open ") + KindName(kind) + " " + std::to_string(number));
  // MOM_OPEN or MIM_OPEN reaches the program before the call returns, and with the lock released,
  // so a callback that sends does not block on it.
  callback->Call(port->Handle(), kind == OutputKind ? MOM_OPEN : MIM_OPEN, 0, 0);
  *opened = port;
  return MMSYSERR_NOERROR;
}

template <typename Port>
MMRESULT Prepare(const char* call, void* handle, MIDIHDR* header, UINT size) {
  if (Forbidden(call)) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<Port>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  // Overwrites every flag with MHDR_PREPARED, so DONE and INQUEUE left from earlier use are
  // cleared.
  header->dwFlags = MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

template <typename Port>
MMRESULT Unprepare(const char* call, void* handle, MIDIHDR* header, UINT size) {
  if (Forbidden(call)) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  if (Live<Port>(handle) == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  // A header that the port still holds keeps its PREPARED flag and gets MIDIERR_STILLPLAYING.
  if ((header->dwFlags & MHDR_INQUEUE) != 0) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// A header that may go into a port's queue: prepared, and not there yet.
MMRESULT Queueable(const char* call, const MIDIHDR* header, UINT size) {  // under the lock
  // Only the program's misuse of a header is recorded as a fault; a null or short header just gets
  // the error code.
  if (header == nullptr || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_PREPARED) == 0) {
    Record(std::string("fault ") + call + " with a header that is not prepared");
    return MIDIERR_UNPREPARED;
  }
  if ((header->dwFlags & MHDR_INQUEUE) != 0) {
    Record(std::string("fault ") + call + " with a header already in the queue");
    return MIDIERR_STILLPLAYING;
  }
  return MMSYSERR_NOERROR;
}

// Every queued header given back done at once.
template <typename Port>
MMRESULT Reset(const char* call, void* handle) {
  if (Forbidden(call)) return MMSYSERR_ERROR;
  std::vector<MIDIHDR*> returned;
  Port* port = nullptr;
  {
    const std::lock_guard lock(state);
    port = Live<Port>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    // TakeAll empties the port's queue (and stops an input), so the port's thread finds none of
    // these headers again.
    returned = port->TakeAll();
    // The flags change under the lock; the callbacks follow after it is released, one per header
    // in queue order, and an input's header keeps whatever bytes were recorded so far.
    for (MIDIHDR* header : returned) header->dwFlags = (header->dwFlags | MHDR_DONE) & ~MHDR_INQUEUE;
  }
  Record(std::string("reset ") + KindName(Port::kind) + " " + std::to_string(port->Number()));
  for (MIDIHDR* header : returned) {
    port->CallbackTo().Call(port->Handle(), Port::Done, reinterpret_cast<DWORD_PTR>(header), 0);
  }
  return MMSYSERR_NOERROR;
}

template <typename Port>
MMRESULT Close(const char* call, void* handle) {
  if (Forbidden(call)) return MMSYSERR_ERROR;
  Port* port = nullptr;
  std::string lateness;
  {
    const std::lock_guard lock(state);
    port = Live<Port>(handle);
    if (port == nullptr) return MMSYSERR_INVALHANDLE;
    // Closing with headers still queued is refused and recorded; the program has to reset or wait
    // for them first.
    if (port->Holds()) {
      Record(std::string("fault ") + call + " with headers still in the queue");
      return MIDIERR_STILLPLAYING;
    }
    // Taken out of open_ports first, so any later call with this handle finds nothing, even while
    // the port's thread is still being joined.
    open_ports.erase(port->Handle());
    lateness = port->Lateness();
    // This runs under the lock, so the instrument drops this input's wire before the port is
    // destroyed.
    if constexpr (Port::kind == InputKind) TheInstrument().Closing(port->Number());
  }
  Record(std::string("close ") + KindName(Port::kind) + " " + std::to_string(port->Number()) + lateness);
  // Callback and handle are copied before the delete, which joins the port's thread, so the close
  // message follows every callback that thread made.
  const Callback callback = port->CallbackTo();
  const std::uintptr_t port_handle = port->Handle();
  delete port;
  callback.Call(port_handle, Port::Closed, 0, 0);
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
  return Prepare<OutputPort>("midiOutPrepareHeader", handle, header, size);
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  return Unprepare<OutputPort>("midiOutUnprepareHeader", handle, header, size);
}

// No Forbidden check here: sending is the one WinMM call that is allowed inside a driver's
// callback.
MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size) {
  const std::lock_guard lock(state);
  auto* port = Live<OutputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  // Checked under the same lock that Hand runs under, so two threads cannot both queue the same
  // header.
  if (const MMRESULT refused = Queueable("midiOutLongMsg", header, size); refused != MMSYSERR_NOERROR) return refused;
  return port->Hand(header);
}

MMRESULT WINAPI midiOutReset(HMIDIOUT handle) { return Reset<OutputPort>("midiOutReset", handle); }

MMRESULT WINAPI midiOutClose(HMIDIOUT handle) { return Close<OutputPort>("midiOutClose", handle); }

MMRESULT WINAPI midiInOpen(LPHMIDIIN handle, UINT device, DWORD_PTR target, DWORD_PTR instance, DWORD flags) {
  InputPort* port = nullptr;
  const MMRESULT result = Open(InputKind, &port, device, target, instance, flags);
  if (result == MMSYSERR_NOERROR) *handle = reinterpret_cast<HMIDIIN>(port->Handle());
  return result;
}

MMRESULT WINAPI midiInPrepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  return Prepare<InputPort>("midiInPrepareHeader", handle, header, size);
}

MMRESULT WINAPI midiInUnprepareHeader(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  return Unprepare<InputPort>("midiInUnprepareHeader", handle, header, size);
}

MMRESULT WINAPI midiInAddBuffer(HMIDIIN handle, LPMIDIHDR header, UINT size) {
  if (Forbidden("midiInAddBuffer")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  auto* port = Live<InputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (const MMRESULT refused = Queueable("midiInAddBuffer", header, size); refused != MMSYSERR_NOERROR) return refused;
  // Marked as queued and emptied before the port sees it, so PlayLong fills it from its first
  // byte.
  header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~MHDR_DONE;
  header->dwBytesRecorded = 0;
  port->Add(header);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStart(HMIDIIN handle) {
  if (Forbidden("midiInStart")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  auto* port = Live<InputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  // Start comes before Listening, so anything the instrument plays at once is delivered; the port
  // stays the instrument's wire until Close calls Closing.
  port->Start();
  Record("start input " + std::to_string(port->Number()));
  TheInstrument().Listening(port->Number(), *port);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStop(HMIDIIN handle) {
  if (Forbidden("midiInStop")) return MMSYSERR_ERROR;
  const std::lock_guard lock(state);
  auto* port = Live<InputPort>(handle);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  // Messages that are waiting stay queued, and buffers stay held, until a later Start; a SysEx
  // message already being delivered carries on.
  port->Stop();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInReset(HMIDIIN handle) { return Reset<InputPort>("midiInReset", handle); }

MMRESULT WINAPI midiInClose(HMIDIIN handle) { return Close<InputPort>("midiInClose", handle); }

// The system's tick is Wine's own to keep; the program may ask all the same.
MMRESULT WINAPI timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
MMRESULT WINAPI timeEndPeriod(UINT) { return TIMERR_NOERROR; }

}  // extern "C"
