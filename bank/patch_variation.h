// Variations of a patch: a share of the bytes that the rules draw moved, with
// draws from the process generator. Everything else, the name and every fixed
// byte, keeps the source's own value: the patch the user made stays theirs.
//
// A byte on a scale moves a short way about as often as the amount says; a
// byte that chooses a kind of sound (the waveform, an effect's type, a switch:
// the parameter table's `varies` column) may become any other, but far less
// often at a low amount, so that a variation keeps the sound's character.
//
// For each drawn byte that is not locked, by ascending offset, with maximum m,
// old value s and amount a (0..100): on a scale, the chance c = 100 a (of
// 10,000) and the radius r = ceil(m a / 100); choosing a kind, c = a a and
// r = m. The window is max(0, s - r) .. min(m, s + r), n values. If
// c n >= 10,000 (n - 1), one draw from 0..n-1 picks the new value in the
// window, counted from its low end. Otherwise one draw x from
// 0..10,000 (n - 1) - 1 decides: if x mod 10,000 < c the byte moves to value
// number x div 10,000 of the window without s, else it stays. So each such
// byte takes one draw and changes with probability c / 10,000 (or (n - 1)/n
// where the window is too small for that), and only within r of where it
// was. At 100 the window is all of 0..m and the draw is RandomPatch's own; at
// 0 nothing moves.
//
// A source byte above its maximum (a card waveform, say) has the window
// max(0, m - r) .. m, n values, none of them s: one draw x from
// 0..10,000 n - 1 moves it to value number x div 10,000 if x mod 10,000 < c,
// and otherwise it keeps its value.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bank/bank.h"
#include "bank/patch_image.h"
#include "bank/patch_locks.h"
#include "bank/patch_rules.h"

namespace orvanel {

inline constexpr unsigned MaxAmount = 100;
// A byte's chance to move, in ten-thousandths: the amount's square is one.
inline constexpr unsigned Chances = MaxAmount * MaxAmount;

class PatchVariation {
 public:
  // `amount` 0..100.
  PatchVariation(unsigned amount, const PatchLocks& locks);

  // Patch I11 of `bank` is `parent` itself; I12..I88 are variations of it,
  // in that order.
  void FromPatch(std::span<const std::uint8_t, PatchSize> parent, Bank& bank) const;
  // The k parents (1 to 64) themselves first, in their order, then a
  // variation of each in turn until the bank is full: with three, I11..I13
  // are the parents, I14 varies the first, I15 the second, I16 the third,
  // I17 the first again, and so on to I88.
  void FromPatches(std::span<const PatchImage> parents, Bank& bank) const;
  // Patch k of `bank` a variation of patch k of `source`, k = 1..64 in order.
  void FromBank(const Bank& source, Bank& bank) const;
  // `child` as a variation of `parent`: one draw for each byte that moves.
  void Vary(const PatchImage& parent, Patch child) const;

 private:

  // Where a byte of some maximum may go from each old value, worked out once,
  // so that a variation costs little more than a fresh patch.
  struct Window {
    std::uint8_t low;      // its first value
    std::uint8_t whole;    // 1: drawn uniformly from the window
    std::uint16_t chance;  // of moving, in ten-thousandths
    std::uint32_t count;   // of the one draw: the window's values, or 10,000 x those but the old one
  };
  struct Step {
    std::uint16_t offset;   // in the patch
    std::uint16_t windows;  // the windows of its maximum and way in windows_, one an old value
  };
  std::vector<Window> windows_;  // for each maximum and way, one a value 0..127
  std::array<Step, DrawsPerPatch> steps_{};
  std::size_t step_count_ = 0;
};

}  // namespace orvanel
