// What each fuzz target does with bytes that nobody vouches for: the
// fuzzers run it, and the replay of their corpora runs it again as ordinary
// tests. Each returns what went wrong, or nothing when every promise held.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

// Any bytes as a SysEx file, fed to the checker whole and in two pieces
// split where the first byte says: one verdict; a valid one, fed twice in a
// row, valid still, with a warning of the addresses written again.
std::string CheckSysexCase(std::span<const std::uint8_t> data);

// Any messages, each two bytes of length (most significant first) and that
// many bytes, as a MIDI input hands them to the dump assembler: what it keeps
// is framed JD-800 DT1 with true checksums, and its count of the bank adds up.
std::string AssembleDumpCase(std::span<const std::uint8_t> data);

// A SOURCE of extract, merge and generate --from: the first byte says how
// many of the next bytes are its text, the rest is the file. Whatever it
// stands for is one of the file's whole patches.
std::string ReadSourceCase(std::span<const std::uint8_t> data);

struct FuzzTarget {
  std::string_view name;  // its folder of seeds, under tests/fuzz/corpus
  std::string (*run)(std::span<const std::uint8_t> data);
};

inline constexpr FuzzTarget FuzzTargets[] = {
    {"sysex_check", CheckSysexCase},
    {"received_dump", AssembleDumpCase},
    {"patch_source", ReadSourceCase},
};

}  // namespace orvanel
