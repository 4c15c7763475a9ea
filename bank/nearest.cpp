#include "bank/nearest.h"

#include <algorithm>

namespace orvanel {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table are all it reads: the one before the last for a
  // swap, the last, and the one it fills.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> last(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::vector<std::size_t> NearestNames(std::string_view typed, std::span<const std::string_view> names,
                                      std::size_t most) {
  // A word cut short is the likelier slip: "gen" is generate, though it is
  // fewer edits from send.
  std::vector<std::size_t> begun;
  for (std::size_t i = 0; i < names.size() && !typed.empty(); ++i) {
    if (names[i].starts_with(typed)) begun.push_back(i);
  }
  if (!begun.empty() && begun.size() <= most) return begun;

  constexpr std::size_t Near = 2;
  std::vector<std::size_t> nearest;
  std::size_t best = Near;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names apart by more letters than that are as many edits apart at
    // least: a text of any length costs no more than the names it is held to.
    const std::size_t apart = std::max(typed.size(), names[i].size()) - std::min(typed.size(), names[i].size());
    if (apart > best) continue;
    const std::size_t distance = EditDistance(typed, names[i]);
    if (distance >= names[i].size() || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < most) nearest.push_back(i);
  }
  return nearest;
}

}  // namespace orvanel
