// A patch's name: its first 16 bytes, in the characters that the JD-800's
// display shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

inline constexpr std::size_t PatchNameSize = 16;

// The characters a name may hold: ASCII from the blank to '}'. The display
// shows '~' and DEL as arrows, and has nothing for the rest.
inline constexpr char FirstNameCharacter = ' ';
inline constexpr char LastNameCharacter = '}';
constexpr bool IsNameCharacter(char c) { return c >= FirstNameCharacter && c <= LastNameCharacter; }

// The name at the start of a patch, every byte that is no printable ASCII
// shown as '.', so that nothing reaches a terminal as a control character.
std::string ShownPatchName(std::span<const std::uint8_t> patch);

// Why `name` cannot be a patch's name, or nothing when it can: at most 16
// characters, each one the display shows.
std::optional<std::string> PatchNameProblem(std::string_view name);

// Writes `name` into the first 16 bytes of `patch`, padded with blanks, as the
// instrument stores it. `name` is one that PatchNameProblem takes.
void SetPatchName(std::span<std::uint8_t> patch, std::string_view name);
// The same 16 bytes alone.
std::array<std::uint8_t, PatchNameSize> PatchNameBytes(std::string_view name);

}  // namespace orvanel
