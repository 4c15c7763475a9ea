#include "bank/patch_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvanel {
namespace {

// Up to 16 characters of those the display shows, stored padded with blanks;
// anything else said with the characters a name takes.
TEST(PatchName, TakesWhatTheDisplayShowsAndSaysWhyNot) {
  struct Case {
    std::string name;
    std::string stored;  // or the start of the problem
    bool taken;
  };
  const std::string takes =
      "it takes the letters A-Z and a-z, the digits, the blank and ! \" # $ % & ' ( ) * + , "
      "- . / : ; < = > ? @ [ \\ ] ^ _ ` { | }";
  const Case cases[] = {
      {"Fat Bass", "Fat Bass        ", true},
      {"", "                ", true},
      {"Sixteen letters!", "Sixteen letters!", true},
      {" Lead", " Lead           ", true},
      {"{|}[\\]^_`@?>=<;:", "{|}[\\]^_`@?>=<;:", true},
      {"Seventeen letters", "a name has at most 16 characters, and 'Seventeen letters' has 17", false},
      // A name pasted by mistake is not said back whole.
      {std::string(100000, 'a'), "a name has at most 16 characters, and '" + std::string(24, 'a') + "...' has 100000",
       false},
      {"Arrow~", "the JD-800 shows no '~' in a name: " + takes, false},
      {"Del\x7F", "the JD-800 shows no '\x7F' in a name: ", false},
      {"Tab\tBass", "the JD-800 shows no '\t' in a name: ", false},
      {"Caf\u00e9 Bass", "the JD-800 shows no '\u00e9' in a name: ", false},
      {"\u266B Bass", "the JD-800 shows no '\u266B' in a name: ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> problem = PatchNameProblem(c.name);
    EXPECT_EQ(!problem, c.taken);
    if (problem) {
      EXPECT_TRUE(problem->starts_with(c.stored)) << *problem;
      continue;
    }
    const std::array<std::uint8_t, PatchNameSize> bytes = PatchNameBytes(c.name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.stored);
    EXPECT_EQ(ShownPatchName(bytes), c.stored);
  }
}

}  // namespace
}  // namespace orvanel
