/*
 * Tests EditDistance and NearestNames. EditDistance counts an insertion, a deletion, a change, or
 * a swap of two neighbouring letters as one edit each. NearestNames returns indices into a name
 * list for what was typed.
 */
#include "bank/nearest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvanel {
namespace {

TEST(EditDistance, CountsEditsAndSwapsOfNeighbours) {
  struct Case {
    std::string_view a;
    std::string_view b;
    std::size_t distance;
  };
  // From ca to abc is 3, not 2: once two letters are swapped, neither is edited again.
  const Case cases[] = {
      {"", "", 0},
      {"send", "send", 0},
      {"", "show", 4},
      {"chekc", "check", 1},
      {"genrate", "generate", 1},
      {"gen", "send", 2},
      {"solo", "sloo", 1},
      {"ab", "ba", 1},
      {"abcdef", "badcfe", 3},
      {"ca", "abc", 3},
      {"soloswitch", "soloswitchxxx", 3},
  };
  // Each pair is tried both ways round, so the distance must be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(NearestNames, PreferTheNamesATypedWordBeginsThenTheFewestEdits) {
  const std::vector<std::string_view> commands = {"generate", "check",    "show",    "extract", "merge", "ports",
                                                  "send",     "audition", "receive", "export",  "name"};
  const std::vector<std::string_view> parameters = {"lfo1rate",   "lfo2rate",  "soloswitch",
                                                    "sololegato", "tvfcutoff", "tvfresonance"};
  struct Case {
    std::vector<std::string_view> names;
    std::string typed;
    std::size_t most;
    std::vector<std::string_view> nearest;
  };
  // Names that the typed text begins are taken in list order when there are no more of them than
  // most allows. Otherwise, names within a few edits are kept, ties in list order, at most most of
  // them. Empty text matches nothing, and the edits allowed grow with length: two edits of a
  // two-letter name are refused, as are three of a ten-letter one.
  const Case cases[] = {
      // Begun, though send is fewer edits away.
      {commands, "gen", 3, {"generate"}},
      {commands, "gene", 3, {"generate"}},
      {commands, "genrate", 3, {"generate"}},
      {commands, "chekc", 3, {"check"}},
      {commands, "sned", 3, {"send"}},
      {commands, "e", 3, {"extract", "export"}},
      // More begun than asked for: the edits decide.
      {commands, "s", 1, {}},
      {commands, "se", 1, {"send"}},
      {commands, "frobnicate", 3, {}},
      {commands, "", 3, {}},
      {parameters, "soloswich", 3, {"soloswitch"}},
      {parameters, "lfo3rate", 3, {"lfo1rate", "lfo2rate"}},
      {parameters, "lfo3rate", 1, {"lfo1rate"}},
      {parameters, "tvfcut", 3, {"tvfcutoff"}},
      {parameters, "tvf", 3, {"tvfcutoff", "tvfresonance"}},
      {parameters, "solo", 1, {}},
      // Two edits of a two-letter name would be any name.
      {{"ab", "abcd"}, "xy", 3, {}},
      // Far longer than any name: near none, whatever its letters.
      {parameters, std::string(1 << 20, 'x'), 3, {}},
      {parameters, "soloswitchx", 3, {"soloswitch"}},
      {parameters, "soloswitchxxx", 3, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> found;
    // Indices are mapped back to names so the expected lists read as names.
    for (const std::size_t i : NearestNames(c.typed, c.names, c.most)) found.push_back(c.names[i]);
    EXPECT_EQ(found, c.nearest) << "'" << c.typed << "', at most " << c.most;
  }
}

}  // namespace
}  // namespace orvanel
