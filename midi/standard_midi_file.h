// SysEx messages as a Standard MIDI File, for MIDI that goes through a DAW or
// a hardware sequencer; and the SysEx such a file holds, for banks shared
// that way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bank/sysex_check.h"
#include "midi/pacing.h"
#include "midi/sysex_messages.h"

namespace orvanel {

// 120 beats a minute and 500 ticks a beat: one tick is one millisecond.
inline constexpr std::uint32_t SmfTempo = 500'000;  // microseconds a beat
inline constexpr std::uint16_t SmfTicksPerBeat = 500;
inline constexpr Microseconds SmfTick{SmfTempo / SmfTicksPerBeat};

// Format 0, one track: the tempo, then each message as a SysEx event on the
// first tick no sooner than its departure, then the end of the track at the
// last departure. `departures` is as Departures gives it, one entry more than
// `messages`.
std::vector<std::uint8_t> StandardMidiFile(std::span<const SysexMessage> messages,
                                           std::span<const Microseconds> departures);

// The largest Standard MIDI File read: room for each message's time and
// length beside the largest SysEx file that is checked.
inline constexpr std::uint64_t MaxMidiFileSize = 2 * SysexCheck::MaxValidFileSize;

// Whether `file` starts as a Standard MIDI File does: "MThd".
bool IsStandardMidiFile(std::span<const std::uint8_t> file);

// What a Standard MIDI File says to send: each SysEx event as its message,
// F0 and all, with the F7 events that carry on a message split across
// events or hold one whole; track after track, each in the order it comes.
// Notes, tempo and everything else are passed over. A file that breaks its
// format stops there, `problem` saying where, with the SysEx before it.
struct MidiFileSysex {
  std::vector<std::uint8_t> bytes;
  std::size_t events = 0;  // SysEx events read
  std::string problem;     // "" for a whole file: "offset 1234: an event runs past the end of its track"
};
MidiFileSysex SysexOfStandardMidiFile(std::span<const std::uint8_t> file);

// What is said first of a file read so: "a Standard MIDI File: its 96 SysEx
// events are read as they would be sent".
std::string MidiFileWords(std::size_t events);
// What is said of one that is no JD-800 file: "a Standard MIDI File that
// breaks its format (offset 14: ...)", one that holds no SysEx, or nothing
// where it holds some; and of one too large to read, "a Standard MIDI File of
// 50000000 bytes, more than 46137344 that any JD-800 SysEx needs".
std::string MidiFileProblem(const MidiFileSysex& sysex);
std::string LargeMidiFileWords(std::uint64_t size);

}  // namespace orvanel
