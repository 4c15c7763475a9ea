/*
 * Maps between a patch's place, its text and its memory address. Parse and At build a PatchPlace
 * from text or an address; Address, Text and Description turn it back.
 */
#include "bank/patch_place.h"

#include "bank/patch_number.h"
#include "bank/sysex_format.h"
#include "bank/words.h"

namespace orvanel {
namespace {

constexpr std::string_view TemporaryText = "temporary";

}  // namespace

std::optional<PatchPlace> PatchPlace::Parse(std::string_view text) {
  if (SameLetters(text, TemporaryText)) return Temporary();
  if (const std::optional<std::size_t> slot = ParsePatchNumber(text)) return Slot(*slot);
  return std::nullopt;
}

std::optional<PatchPlace> PatchPlace::At(std::uint32_t address) {
  if (address == TemporaryPatchAddress) return Temporary();
  // Only an address on a patch boundary inside the bank is a slot: BankBaseAddress + 2 * PatchSize
  // is slot 2, one byte further is none.
  if (address < BankBaseAddress || address >= BankEndAddress || (address - BankBaseAddress) % PatchSize != 0) {
    return std::nullopt;
  }
  return Slot((address - BankBaseAddress) / PatchSize);
}

std::uint32_t PatchPlace::Address() const { return IsTemporary() ? TemporaryPatchAddress : SlotAddress(SlotIndex()); }

std::string PatchPlace::Text() const { return IsTemporary() ? std::string(TemporaryText) : PatchNumber(SlotIndex()); }

std::string PatchPlace::Description() const { return IsTemporary() ? "the temporary patch" : "patch " + Text(); }

bool LooksLikePatchPlace(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Only the shape is checked here; the two digits are not held to any range.
  return SameLetters(text, TemporaryText) ||
         (text.size() == 3 && LowerAscii(text[0]) == 'i' && digit(text[1]) && digit(text[2]));
}

}  // namespace orvanel
