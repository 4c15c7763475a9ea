/*
 * Converts between a patch's first 16 bytes and a name: showing it, checking a wanted name against
 * the display's characters and length, and writing it back padded with blanks.
 */
#include "bank/patch_name.h"

#include <algorithm>

#include "bank/words.h"

namespace orvanel {
namespace {

constexpr const char* NameSigns = "! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ [ \\ ] ^ _ ` { | }";

}  // namespace

std::string ShownPatchName(std::span<const std::uint8_t> patch) {
  std::string name(PatchNameSize, '.');
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Bytes outside 0x20 to 0x7E keep the '.'.
    if (patch[i] >= 0x20 && patch[i] < 0x7F) name[i] = static_cast<char>(patch[i]);
  }
  return name;
}

std::optional<std::string> PatchNameProblem(std::string_view name) {
  // Characters are checked before length, so a name that is both too long and holds a bad
  // character reports the character.
  const auto wrong = std::find_if(name.begin(), name.end(), [](char c) { return !IsNameCharacter(c); });
  if (wrong != name.end()) {
    // The whole character, of however many UTF-8 bytes.
    const auto end = std::find_if(wrong + 1, name.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return "the JD-800 shows no '" + std::string(wrong, end) +
           "' in a name: it takes the letters A-Z and a-z, the digits, the blank and " + NameSigns;
  }
  if (name.size() > PatchNameSize) {
    // The name passed the character check and is ASCII, so its size in bytes is its count of
    // characters.
    return "a name has at most 16 characters, and " + QuotedStartOf(name, 24) + " has " + std::to_string(name.size());
  }
  return std::nullopt;
}

void SetPatchName(std::span<std::uint8_t> patch, std::string_view name) {
  for (std::size_t i = 0; i < PatchNameSize; ++i) {
    // Past the name's end come blanks: "Pad" is followed by 13 of them.
    patch[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
  }
}

std::array<std::uint8_t, PatchNameSize> PatchNameBytes(std::string_view name) {
  std::array<std::uint8_t, PatchNameSize> bytes;
  SetPatchName(bytes, name);
  return bytes;
}

}  // namespace orvanel
