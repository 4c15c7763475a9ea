#include "bank/nearest.h"

#include <algorithm>

namespace orvanel {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Three rows of the table are all it looks back on: this one, the one
  // before, and the one before that for a swap.
  std::vector<std::size_t> two_back(b.size() + 1), one_back(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) one_back[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({one_back[j] + 1, row[j - 1] + 1, one_back[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], two_back[j - 2] + 1);
    }
    std::swap(two_back, one_back);
    std::swap(one_back, row);
  }
  return one_back[b.size()];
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
    // Each letter one text has beyond the other is an edit: a name far
    // longer or shorter than the typed one is never near, and costs nothing.
    const std::size_t longer = std::max(typed.size(), names[i].size());
    if (longer - std::min(typed.size(), names[i].size()) > best) continue;
    const std::size_t distance = EditDistance(typed, names[i]);
    if (distance >= names[i].size() || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < most) nearest.push_back(i);
  }
  return nearest;
}

}  // namespace orvanel
