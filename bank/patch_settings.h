// Settings held in every patch of a bank: a parameter at a value, both as
// `show` writes them ("Solo Switch=OFF", "WG Waveform=46 Kalimba"), or the
// patch's name ("Patch Name=Fat Bass").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.h"
#include "bank/patch_name.h"

namespace orvanel {

// A setting that cannot be read or cannot hold, with the reason in the user's
// words.
class SettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One byte of a patch at a value.
struct ByteSetting {
  std::size_t offset;  // in the patch
  std::uint8_t value;
  std::size_t row;    // its parameter
  std::string asked;  // "Reverb Time=2.0 s", as given, for what is said of it
};

struct PatchSettings {
  std::vector<ByteSetting> bytes;  // by ascending offset, each offset once
  std::optional<std::array<std::uint8_t, PatchNameSize>> name;

  bool Empty() const { return bytes.empty() && !name; }
};

// Reads each "NAME=VALUE". NAME is a parameter as `show` names it ("WG
// Waveform", "WG Waveform LSB"), in any case, its blanks and hyphens aside;
// "A:NAME" for one tone, a tone parameter alone for all four; "Patch Name"
// for the name. VALUE is as `show` writes it: "OFF", "12", "+", "CRY DRIVE",
// "6.0 Hz", "6.0Hz" or "6.0", "46 Kalimba", "46" or, where no other value has
// that name, "Kalimba"; a name as its up to 16
// characters. Only a byte that Orvanel's rules draw, only a value within its
// range, and only one value a byte; a value whose display hangs on another
// byte only where that byte is known, from the rules or another setting. The
// order of the texts does not matter. Anything else is a SettingError.
PatchSettings ReadSettings(std::span<const std::string> texts);

// What ReadSettings takes, for suggesting as a setting is typed: the names,
// "Patch Name" first, then each parameter that can be set, as show prints
// it, in the table's order; and the values of the parameter `name` (as
// ReadSettings takes it, "A:" and all) where the panel shows them as words
// ("OFF", "1 Syn Saw 1"): none for a number or a note, nor for a name that
// is no parameter that can be set.
std::vector<std::string_view> SettableNames();
std::vector<std::string> WordValues(std::string_view name);

// Writes the settings into `patch`, the patch that `where` names ("I23").
// A SettingError where the patch's own bytes make a set value show otherwise
// than asked (a tone on a card's waveform, say), and `patch` is then half set.
void ApplySettings(const PatchSettings& settings, Patch patch, std::string_view where);
// Into every patch of `bank`, I11 to I88.
void ApplySettings(const PatchSettings& settings, Bank& bank);

}  // namespace orvanel
