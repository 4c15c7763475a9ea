// How a test and the stand-in winmm.dll talk: through files in a folder that
// the test names in an environment variable, which the programs it starts
// inherit. The test writes the setup and what the inputs play; the stand-in
// appends to the record, one line an event, each with its time.
#pragma once

namespace orvanel::stand_in {

// The folder, as a Windows path.
inline constexpr const wchar_t* FolderVariable = L"ORVANEL_WINMM_STAND_IN";

// One line each, ports numbered from 1 in the order they are named:
//   output NAME
//   input NAME
//   busy output|input N          another program holds it
//   unplug output N after K      pulled out as message K + 1 is handed over
//   unplug input N after K       pulled out once K messages have been played
//   jd800 output N input M [unit U] [protect] [lose K]
//                                a JD-800 behind output N and input M, of
//                                unit number U (17 unless named), its memory
//                                protect on, and the line losing its K-th
//                                DT1 message of each program's run
inline constexpr const wchar_t* SetupFile = L"setup.txt";

// The JD-800's memory between the programs of a test: what
// testing::VirtualJd800::Memory gives, read when the stand-in first wants it
// and replaced whole each time a message changes it.
inline constexpr const wchar_t* Jd800MemoryFile = L"jd800-memory.bin";

// What input N plays once it is started, one message a line, at the pace of
// the wire: "data F0 41 ... F7", or what a driver reports as broken:
// "error 3C" (MIM_ERROR), "longerror F0 41 10" (MIM_LONGERROR).
inline constexpr const wchar_t* PlayFilePrefix = L"play-input-";  // then N and ".txt"

// "TIME EVENT ...", TIME in microseconds of the system's steady clock:
//   open|close|reset output|input N, start input N; an output's close says
//   how late the stand-in gave its headers back, on average and at most
//   heard output N DONE HEX...   handed over at TIME, off the wire at DONE
//   played input N K             the last of K messages is in a buffer
//   unplugged output|input N
//   lost input N K               K bytes found no buffer
//   fault TEXT                   a call that Windows forbids or refuses
inline constexpr const wchar_t* RecordFile = L"record.txt";

}  // namespace orvanel::stand_in
