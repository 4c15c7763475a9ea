#include "bank/nearest.h"

#include <algorithm>

namespace orvanel {

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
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
    const std::size_t distance = EditDistance(typed, names[i]);
    if (distance >= names[i].size() || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (nearest.size() < most) nearest.push_back(i);
  }
  return nearest;
}

}  // namespace orvanel
