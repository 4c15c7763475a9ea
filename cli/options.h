// The options that several commands take, each with the one function that
// reads its value: a bad value is a usage error that says what it takes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bank/patch_place.h"
#include "cli/arguments.h"
#include "midi/pacing.h"

namespace orvanel {

// --force, its help naming the file the command writes as its synopsis
// does: FILE, or OUT where FILE is what it reads. One switch under either
// row, so that Has(ForceOption) asks of both.
inline constexpr Option ForceOption{"--force", "", "",
                                    "replace FILE if it exists; without it, an existing file is kept"};
inline constexpr Option ForceOutOption{"--force", "", "",
                                       "replace OUT if it exists; without it, an existing file is kept"};

inline constexpr Option SeedOption{"--seed", "N", "a whole number from 0 to 18446744073709551615",
                                   "the generator's seed, 0 to 18446744073709551615 (default: from the clock; "
                                   "the seed used is printed)"};
// The seed given, if any.
std::optional<std::uint64_t> ReadSeed(const Arguments& arguments);

// An internal patch, I11 to I88 (bank then number, as the instrument counts),
// as its slot 0..63; a usage error for any other text.
std::size_t ParseSlot(std::string_view text);
// A patch of a file as a user names it: "temporary", or I11 to I88 in any
// case. A usage error for any other text.
PatchPlace ParsePatch(std::string_view text);

// The slot that a slot option (--to, --at) names, if it is given.
std::optional<std::size_t> ReadSlot(const Arguments& arguments, const Option& option);

inline constexpr Option PortOption{"--port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                                   "the MIDI port: its number in orvanel-bank ports, or a part of its name "
                                   "(default: the only one; with several, asked)"};

// --in-port as audition takes it, and as send and undo do: one option under
// three rows, so that Has and Value ask of all.
inline constexpr Option InPortOption{"--in-port", "P", "a port's number in orvanel-bank ports, or a part of its name",
                                     "with --verify: the MIDI input to read back through (default: the one of the "
                                     "output's interface)"};
inline constexpr Option SendInPortOption{"--in-port", "P",
                                         "a port's number in orvanel-bank ports, or a part of its name",
                                         "the MIDI input that the backup and --verify read through (default: the "
                                         "one of the output's interface)"};
inline constexpr Option UndoInPortOption{"--in-port", "P",
                                         "a port's number in orvanel-bank ports, or a part of its name",
                                         "the MIDI input that the backup and the reading back read through "
                                         "(default: the one of the output's interface)"};
inline constexpr Option VerifyOption{"--verify", "", "",
                                     "then read back what the JD-800 holds and say of each patch whether it took "
                                     "(default: send alone)"};

inline constexpr Option YesOption{"--yes", "", "",
                                  "send without asking, also where the file replaces internal patches (default: ask "
                                  "on a terminal; refuse without one)"};
inline constexpr Option NoBackupOption{"--no-backup", "", "",
                                       "take no backup of what the file replaces (default: ask the JD-800 for it "
                                       "first, through the input beside the output, and keep it)"};
inline constexpr Option RetryOption{"--retry", "", "",
                                    "with --verify: send once more what did not take, and read it back again"};
inline constexpr Option UndoRetryOption{"--retry", "", "", "send once more what did not take, and read it back again"};

inline constexpr Option IntervalOption{"--interval", "MS", "whole milliseconds from 0 to 60000",
                                       "the pause after each message, 0 to 60000 ms, on top of its wire time "
                                       "(default: 50 ms)"};
Microseconds ReadInterval(const Arguments& arguments);

inline constexpr Option DeviceIdOption{"--device-id", "N", "the unit number that the JD-800 shows, 17 to 32",
                                       "the unit number that the JD-800 shows, 17 to 32, written into every "
                                       "message (default: as the file has it, 17 in Orvanel's files)"};
// For a command that writes a file of patches from others.
inline constexpr Option WrittenDeviceIdOption{"--device-id", "N", "the unit number that the JD-800 shows, 17 to 32",
                                              "the unit number of the JD-800 that OUT is for, 17 to 32, written into "
                                              "every message (default: the source's own)"};
// The device ID byte, 10..1F, when the option (either of the two) is given.
std::optional<std::uint8_t> ReadDeviceId(const Arguments& arguments, const Option& option = DeviceIdOption);

inline constexpr Option NameOption{"--name", "NAME", "a name of up to 16 characters that the JD-800 shows",
                                   "the name of the patch it writes, up to 16 characters that the JD-800 shows "
                                   "(default: the patch's own)"};
// `text` as a patch's name; a usage error that says why it cannot be one,
// after `what`: "--name: a name has at most 16 characters, ...".
std::string CheckedPatchName(std::string_view text, std::string_view what);
// The name that --name gives, if it is given.
std::optional<std::string> ReadPatchName(const Arguments& arguments);

inline constexpr Option TimeoutOption{"--timeout", "S", "whole seconds from 1 to 3600",
                                      "end after S seconds with no message, 1 to 3600 (default: 10 s)"};
std::chrono::seconds ReadTimeout(const Arguments& arguments);

}  // namespace orvanel
