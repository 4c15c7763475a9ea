// Where a patch lies in the JD-800's memory, or goes to: the temporary patch,
// which sounds at once and overwrites no memory, or one of the 64 internal
// slots, I11 to I88.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

class PatchPlace {
 public:
  static constexpr PatchPlace Temporary() { return PatchPlace(TemporaryIndex); }
  // Slot 0 (I11) to 63 (I88).
  static constexpr PatchPlace Slot(std::size_t slot) { return PatchPlace(static_cast<int>(slot)); }
  // "temporary" or I11 to I88, in any case; nothing for any other text.
  static std::optional<PatchPlace> Parse(std::string_view text);
  // The place whose patch starts at `address`, if any.
  static std::optional<PatchPlace> At(std::uint32_t address);

  constexpr bool IsTemporary() const { return index_ == TemporaryIndex; }
  // The slot of an internal patch, 0 to 63.
  constexpr std::size_t SlotIndex() const { return static_cast<std::size_t>(index_); }
  std::uint32_t Address() const;
  // "temporary", "I23"
  std::string Text() const;
  // "the temporary patch", "patch I23"
  std::string Description() const;

  // The temporary patch first, then the slots in order, as in memory.
  constexpr auto operator<=>(const PatchPlace&) const = default;

 private:
  static constexpr int TemporaryIndex = -1;
  constexpr explicit PatchPlace(int index) : index_(index) {}
  int index_;
};

// Whether `text` is meant as a patch's place, well formed or not:
// "temporary", or "I" and two digits.
bool LooksLikePatchPlace(std::string_view text);

}  // namespace orvanel
