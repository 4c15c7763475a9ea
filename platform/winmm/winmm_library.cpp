/*
 * Loads winmm.dll's MIDI calls into one WinmmLibrary on first use, and reads port names and error
 * text through them. Winmm() loads once and keeps the answer, a null pointer included, so every
 * later call sees the same library or none; WinmmPortNames and WinmmErrorText only call through
 * the pointers of a library already loaded.
 */
#include "platform/winmm/winmm_library.h"

#include "platform/win32/system_function.h"
#include "platform/win32/utf16.h"

namespace orvanel {
namespace {

template <typename Function>
bool Load(Function*& function, const char* name) {
  function = SystemFunction<Function>(L"winmm.dll", name);
  return function != nullptr;
}

// Every call, or nothing: a winmm.dll without one of them is none to use.
bool LoadAll(WinmmLibrary& w) {
  // The && chain stops at the first call not found, so LoadAll returns false and Winmm() hands out
  // no library at all, even though the pointers loaded before it stay set.
  return Load(w.midiOutGetNumDevs, "midiOutGetNumDevs") && Load(w.midiOutGetDevCapsW, "midiOutGetDevCapsW") &&
         Load(w.midiOutGetErrorTextW, "midiOutGetErrorTextW") && Load(w.midiOutOpen, "midiOutOpen") &&
         Load(w.midiOutClose, "midiOutClose") && Load(w.midiOutPrepareHeader, "midiOutPrepareHeader") &&
         Load(w.midiOutUnprepareHeader, "midiOutUnprepareHeader") && Load(w.midiOutLongMsg, "midiOutLongMsg") &&
         Load(w.midiOutReset, "midiOutReset") && Load(w.midiInGetNumDevs, "midiInGetNumDevs") &&
         Load(w.midiInGetDevCapsW, "midiInGetDevCapsW") && Load(w.midiInGetErrorTextW, "midiInGetErrorTextW") &&
         Load(w.midiInOpen, "midiInOpen") && Load(w.midiInClose, "midiInClose") &&
         Load(w.midiInPrepareHeader, "midiInPrepareHeader") &&
         Load(w.midiInUnprepareHeader, "midiInUnprepareHeader") && Load(w.midiInAddBuffer, "midiInAddBuffer") &&
         Load(w.midiInStart, "midiInStart") && Load(w.midiInReset, "midiInReset");
}

}  // namespace

const WinmmLibrary* Winmm() {
  // A function-local static, initialised once even when threads race; a load that failed is not
  // tried again.
  static const WinmmLibrary* const loaded = [] {
    static WinmmLibrary library{};
    return LoadAll(library) ? &library : nullptr;
  }();
  return loaded;
}

std::vector<std::string> WinmmPortNames(const WinmmLibrary& winmm, PortKind kind) {
  std::vector<std::string> names;
  if (kind == PortKind::Output) {
    const UINT count = winmm.midiOutGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
      MIDIOUTCAPSW caps{};
      // A device whose capabilities cannot be read keeps its place with an empty name, so each
      // name's index stays its device number, which DeviceOf relies on.
      if (winmm.midiOutGetDevCapsW(device, &caps, sizeof caps) != MMSYSERR_NOERROR) caps.szPname[0] = L'\0';
      names.push_back(Utf8(caps.szPname));
    }
  } else {
    const UINT count = winmm.midiInGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
      MIDIINCAPSW caps{};
      if (winmm.midiInGetDevCapsW(device, &caps, sizeof caps) != MMSYSERR_NOERROR) caps.szPname[0] = L'\0';
      names.push_back(Utf8(caps.szPname));
    }
  }
  return names;
}

std::string WinmmErrorText(const WinmmLibrary& winmm, PortKind kind, MMRESULT code) {
  wchar_t text[MAXERRORLENGTH] = {};
  const MMRESULT found = kind == PortKind::Output ? winmm.midiOutGetErrorTextW(code, text, MAXERRORLENGTH)
                                                  : winmm.midiInGetErrorTextW(code, text, MAXERRORLENGTH);
  // A failed lookup leaves the words empty, which gives the numbered fallback below.
  std::wstring_view words = found == MMSYSERR_NOERROR ? text : L"";
  // Trailing full stops, spaces, line breaks and exclamation marks go: "no driver.\r\n" becomes
  // "no driver".
  while (!words.empty() && (words.back() == L'.' || words.back() == L' ' || words.back() == L'\n' ||
                            words.back() == L'\r' || words.back() == L'!')) {
    words.remove_suffix(1);
  }
  // For example, code 11 with no words gives "WinMM error 11".
  if (words.empty()) return "WinMM error " + std::to_string(code);
  return Utf8(words);
}

}  // namespace orvanel
