// Windows' multimedia library, winmm.dll, loaded from the system folder when
// MIDI is first wanted: orvanel-bank.exe imports none of it, and a program
// that never talks to a port never loads it.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

#include <mmsystem.h>

#include "midi/midi_backend.h"

namespace orvanel {

// The calls orvanel-bank makes, each as winmm.dll exports it.
struct WinmmLibrary {
  decltype(&::midiOutGetNumDevs) midiOutGetNumDevs;
  decltype(&::midiOutGetDevCapsW) midiOutGetDevCapsW;
  decltype(&::midiOutGetErrorTextW) midiOutGetErrorTextW;
  decltype(&::midiOutOpen) midiOutOpen;
  decltype(&::midiOutClose) midiOutClose;
  decltype(&::midiOutPrepareHeader) midiOutPrepareHeader;
  decltype(&::midiOutUnprepareHeader) midiOutUnprepareHeader;
  decltype(&::midiOutLongMsg) midiOutLongMsg;
  decltype(&::midiOutReset) midiOutReset;
  decltype(&::midiInGetNumDevs) midiInGetNumDevs;
  decltype(&::midiInGetDevCapsW) midiInGetDevCapsW;
  decltype(&::midiInGetErrorTextW) midiInGetErrorTextW;
  decltype(&::midiInOpen) midiInOpen;
  decltype(&::midiInClose) midiInClose;
  decltype(&::midiInPrepareHeader) midiInPrepareHeader;
  decltype(&::midiInUnprepareHeader) midiInUnprepareHeader;
  decltype(&::midiInAddBuffer) midiInAddBuffer;
  decltype(&::midiInStart) midiInStart;
  decltype(&::midiInReset) midiInReset;
};

// The library, loaded on the first call; nullptr when winmm.dll or one of
// its calls is not there.
const WinmmLibrary* Winmm();

// The names of the ports of one kind, as Windows names them, by device
// number.
std::vector<std::string> WinmmPortNames(const WinmmLibrary& winmm, PortKind kind);

// Windows' own words for `code`, without the closing full stop; "WinMM
// error N" when it has none.
std::string WinmmErrorText(const WinmmLibrary& winmm, PortKind kind, MMRESULT code);

}  // namespace orvanel
