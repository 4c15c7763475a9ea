// Settings as `show` speaks: the names it prints, the values as it writes
// them, in any order, and what is refused with its reason.
#include "bank/patch_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bank/parameter_table.h"
#include "bank/patch_image.h"
#include "bank/patch_randomizer.h"
#include "bank/shown_value.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

using Bytes = std::vector<std::pair<std::size_t, std::uint8_t>>;  // patch offset, value

constexpr std::size_t Tone(std::size_t tone, std::size_t offset) {
  return CommonBlockSize + tone * ToneBlockSize + offset;
}

// In all four tones.
Bytes EveryTone(std::size_t offset, std::uint8_t value) {
  Bytes bytes;
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) bytes.push_back({Tone(tone, offset), value});
  return bytes;
}

Bytes BytesOf(const PatchSettings& settings) {
  Bytes bytes;
  for (const ByteSetting& setting : settings.bytes) bytes.push_back({setting.offset, setting.value});
  return bytes;
}

std::string NameOf(const PatchSettings& settings) {
  return settings.name ? std::string(settings.name->begin(), settings.name->end()) : "";
}

std::string Refusal(const std::vector<std::string>& texts) {
  try {
    ReadSettings(texts);
  } catch (const SettingError& error) {
    return error.what();
  }
  return "taken";
}

struct Taken {
  std::vector<std::string> texts;
  Bytes bytes;  // by ascending offset
  std::string name = "";
};

const Taken TakenCases[] = {
    {{"Solo Switch=OFF"}, {{28, 0}}},
    {{"portamento-switch=off"}, {{30, 0}}},
    {{"SOLO SWITCH = on"}, {{28, 1}}},
    {{"Bender Range Down=12"}, {{25, 12}}},
    {{"Bender Range Down=+12"}, {{25, 12}}},
    {{"Distortion Type=cry drive"}, {{60, 2}}},
    // A unit with or without its blank, or left out.
    {{"Phaser Rate=6.0 Hz"}, {{64, 59}}},
    {{"Phaser Rate=6.0Hz"}, {{64, 59}}},
    {{"Phaser Rate=6.0 hz"}, {{64, 59}}},
    {{"Phaser Rate=6.0"}, {{64, 59}}},
    {{"Delay Feedback=98 %"}, {{83, 98}}},
    {{"Delay Feedback=98%"}, {{83, 98}}},
    {{"Chorus Feedback=+2 %"}, {{87, 50}}},
    {{"Chorus Feedback=-98%"}, {{87, 0}}},
    {{"Delay Center Tap=600ms"}, {{77, 125}}},
    // '+' is a value.
    {{"LFO1 Offset=+"}, EveryTone(6, 0)},
    {{"A:LFO2 Offset=-"}, {{Tone(0, 12), 2}}},
    {{"TVA Bias Direction=UP&LOW"}, EveryTone(55, 2)},
    // The waveform as the text shows it, by its number alone, and as the TSV
    // names its byte.
    {{"WG Waveform=46 Kalimba"}, EveryTone(16, 45)},
    {{"B:WG Waveform=46"}, {{Tone(1, 16), 45}}},
    {{"b:wg waveform lsb=72 EP Hard"}, {{Tone(1, 16), 71}}},
    {{"C:wg-waveform=72ep hard"}, {{Tone(2, 16), 71}}},
    // By its name alone, which no other waveform has.
    {{"WG Waveform=Syn Saw 1"}, EveryTone(16, 0)},
    {{"D:WG Waveform=kalimba"}, {{Tone(3, 16), 45}}},
    {{"A:WG Waveform= EP Hard "}, {{Tone(0, 16), 71}}},
    {{"WG Lever Sens=LFO2 50"}, EveryTone(25, 0)},
    {{"TVF Filter Mode=HP", "A:TVF Filter Mode=HP"}, EveryTone(36, 0)},
    {{"TVF Filter Mode=LP", "D:TVF Cutoff=50"},
     {{Tone(0, 36), 2}, {Tone(1, 36), 2}, {Tone(2, 36), 2}, {Tone(3, 36), 2}, {Tone(3, 37), 50}}},
    {{"Solo Switch=OFF", "solo switch=off"}, {{28, 0}}},
    // A display that hangs on another byte, that byte set too, in any order.
    {{"Reverb Type=HALL2", "Reverb Time=8.0 s"}, {{89, 3}, {93, 79}}},  // two show 8.0 s: the lower is meant
    {{"Reverb Time=2.0 s", "Reverb Type=HALL1"}, {{89, 2}, {93, 19}}},
    {{"Reverb Time=100 ms", "Reverb Type=GATE"}, {{89, 6}, {93, 19}}},
    {{"Reverb Time=100ms", "Reverb Type=FLYING2"}, {{89, 9}, {93, 19}}},
    // The name, as it stands after '='.
    {{"Patch Name=Fat Bass"}, {}, "Fat Bass        "},
    {{"patch name=Bass 91:2/3 = 1"}, {}, "Bass 91:2/3 = 1 "},
    {{"Patch Name (bytes 0-15)=www.orvanel.org"}, {}, "www.orvanel.org "},
    {{"Patch Name= Lead"}, {}, " Lead           "},
    {{"Patch Name=", "Solo Switch=ON"}, {{28, 1}}, "                "},
};

TEST(PatchSettings, TakeWhatShowPrintsInAnyOrder) {
  for (const Taken& c : TakenCases) {
    SCOPED_TRACE(::testing::PrintToString(c.texts));
    std::vector<std::string> texts = c.texts;
    std::sort(texts.begin(), texts.end());
    do {
      PatchSettings settings;
      ASSERT_NO_THROW(settings = ReadSettings(texts)) << Refusal(texts);
      EXPECT_EQ(BytesOf(settings), c.bytes) << ::testing::PrintToString(texts);
      EXPECT_EQ(NameOf(settings), c.name);
    } while (std::next_permutation(texts.begin(), texts.end()));
  }
}

std::string Repeated(std::string_view text, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

struct Refused {
  std::vector<std::string> texts;
  std::string says;
};

const Refused RefusedCases[] = {
    {{"Solo Switch"}, "'Solo Switch' has no value: give NAME=VALUE as the panel shows them, as in Solo Switch=OFF"},
    {{"Solo Swich=OFF"}, "no parameter is called 'Solo Swich'; did you mean Solo Switch?"},
    {{"LFO3 Rate=5"}, "no parameter is called 'LFO3 Rate'; did you mean LFO1 Rate or LFO2 Rate?"},
    {{"TVF Cut=50"}, "no parameter is called 'TVF Cut'; did you mean TVF Cutoff?"},
    {{"Loudness=5"}, "no parameter is called 'Loudness'; the names are those that show lists"},
    // Blanks, hyphens and case, and nothing else.
    {{":TVF Filter Mode=LP"},
     "':TVF Filter Mode' holds ':', which no parameter's name does: a name holds letters, digits, blanks and "
     "hyphens; did you mean TVF Filter Mode?"},
    {{"Solo\u2665Switch=OFF"},
     "'Solo\u2665Switch' holds '\u2665', which no parameter's name does: a name holds letters, digits, blanks and "
     "hyphens; did you mean Solo Switch?"},
    {{"Solo_Switch=OFF"},
     "'Solo_Switch' holds '_', which no parameter's name does: a name holds letters, digits, blanks and hyphens; "
     "did you mean Solo Switch?"},
    // Tone letters.
    {{"A:=LP"}, "'A:' names tone A and no parameter: as in A:TVF Filter Mode=LP"},
    {{"d: =LP"}, "'d:' names tone D and no parameter: as in D:TVF Filter Mode=LP"},
    {{"E:TVF Cutoff=10"}, "'E:' is no tone: A:, B:, C: or D: names one"},
    {{"Z:TVF Cutoff=10"}, "'Z:' is no tone: A:, B:, C: or D: names one"},
    {{"1:TVF Cutoff=10"}, "'1:' is no tone: A:, B:, C: or D: names one"},
    {{"A:Solo Switch=ON"}, "Solo Switch is common to the patch, in no tone"},
    {{"A:Patch Name=Bass"}, "Patch Name is common to the patch, in no tone"},
    // Values.
    {{"Solo Switch=MAYBE"}, "Solo Switch takes OFF or ON, not 'MAYBE'"},
    {{"Bender Range Down=49"}, "Bender Range Down takes 0 to 48, not '49'"},
    {{"Bender Range Down=++12"}, "Bender Range Down takes 0 to 48, not '++12'"},
    {{"LFO1 Offset=plus"}, "LFO1 Offset takes +, 0 or -, not 'plus'"},
    {{"Distortion Type=LOUD"},
     "Distortion Type takes MELLOW DRIVE, OVERDRIVE, CRY DRIVE, MELLOW DIST, LIGHT DIST, FAT DIST or FUZZ DIST, not "
     "'LOUD'"},
    {{"WG Waveform=109"}, "WG Waveform takes 1 Syn Saw 1 to 108 "},
    {{"WG Waveform=Syn Saw"}, "WG Waveform takes 1 Syn Saw 1 to 108 Wind Chime, not 'Syn Saw'"},
    // A name alone answers only where one value has it: a unit never does.
    {{"Reverb Type=GATE", "Reverb Time=ms"}, "Reverb Time takes 5 ms to 505 ms, not 'ms'"},
    {{"Chorus Delay Time=ms"}, "Chorus Delay Time takes "},
    // What the rules hold.
    {{"Patch Level=90"},
     "Orvanel's rules hold Patch Level as it is, so that every bank has it alike: it cannot be set"},
    {{"A:WG Pitch Coarse=-12"}, "Orvanel's rules hold WG Pitch Coarse as it is"},
    {{"WG Waveform MSB=0"}, "Orvanel's rules hold WG Waveform MSB as it is"},
    {{"WG Wave Source=CARD"}, "Orvanel's rules hold WG Wave Source as it is"},
    // The name.
    {{"Patch Name=Seventeen letters"}, "Patch Name: a name has at most 16 characters, and 'Seventeen letters' has 17"},
    {{"Patch Name=Tilde~"}, "Patch Name: the JD-800 shows no '~' in a name: it takes the letters A-Z and a-z"},
    {{"Patch Name=Caf\u00e9"}, "Patch Name: the JD-800 shows no '\u00e9' in a name"},
    {{"Patch Name=Bass", "Patch Name=Lead"}, "Patch Name is set to two names: give one"},
    // A display that hangs on a byte still to be drawn.
    {{"Reverb Time=2.0 s"},
     "Reverb Time=2.0 s holds only where Reverb Type is ROOM1, ROOM2, HALL1, HALL2, HALL3 or HALL4: set Reverb Type "
     "too"},
    {{"Reverb Time=100 ms"},
     "Reverb Time=100 ms holds only where Reverb Type is GATE, REVERSE, FLYING1 or FLYING2: set Reverb Type too"},
    {{"Reverb Time=1 h"}, "Reverb Time takes 0.1 s to 21 s or 5 ms to 505 ms as Reverb Type has it, not '1 h'"},
    {{"Reverb Time=100 ms", "Reverb Type=HALL1"}, "Reverb Time takes 0.1 s to 21 s, not '100 ms'"},
    // One value a byte.
    {{"Solo Switch=OFF", "Solo Switch=ON"},
     "Solo Switch is set to two values, 'Solo Switch=OFF' and 'Solo Switch=ON': give one"},
    {{"TVF Filter Mode=LP", "A:TVF Filter Mode=HP"},
     "TVF Filter Mode in tone A is set to two values, 'TVF Filter Mode=LP' and 'A:TVF Filter Mode=HP': give one"},
    // A paste gone wrong, quoted by its start: a megabyte, 201 characters of
    // three bytes each; 200 are read.
    {{std::string(1 << 20, 'x') + "=1"},
     "a setting has at most 200 characters, and 'xxxxxxxxxxxxxxxxxxxxxxxx...' has 1048578"},
    {{"Solo Switch=" + std::string(1 << 20, 'N')},
     "a setting has at most 200 characters, and 'Solo Switch=NNNNNNNNNNNN...' has 1048588"},
    {{"Solo Switch=OFF", Repeated("\u2665", 201)},
     "a setting has at most 200 characters, and '" + Repeated("\u2665", 24) + "...' has 201"},
    {{std::string(198, 'x') + "=1"}, "no parameter is called '" + std::string(198, 'x') + "'"},
};

TEST(PatchSettings, RefuseWithTheReasonInAnyOrder) {
  for (const Refused& c : RefusedCases) {
    SCOPED_TRACE(::testing::PrintToString(c.texts));
    EXPECT_TRUE(Refusal(c.texts).starts_with(c.says)) << Refusal(c.texts);
    std::vector<std::string> reversed(c.texts.rbegin(), c.texts.rend());
    EXPECT_NE(Refusal(reversed), "taken");
  }
}

// Every name that show prints, in its text and its TSV, is a parameter's:
// set, or refused as the rules hold it, never unknown.
TEST(PatchSettings, KnowEveryNameShowPrints) {
  std::vector<std::string> names;
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    names.emplace_back(Parameters[row].name);
    names.emplace_back(ShownName(row));
  }
  for (const std::string& name : names) {
    const std::string says = Refusal({name + "=?"});
    EXPECT_FALSE(says.starts_with("no parameter") || says.starts_with("'")) << name << ": " << says;
  }
}

// What the page suggests as a setting is typed is what ReadSettings takes:
// every name, and every value named in words.
TEST(PatchSettings, SuggestWhatTheyTake) {
  const std::vector<std::string_view> names = SettableNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Patch Name");
  EXPECT_NE(std::find(names.begin(), names.end(), "WG Waveform"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Patch Level"), names.end());  // the rules hold it
  std::size_t worded = 0;
  for (const std::string_view name : names) {
    if (name == "Patch Name") continue;
    const std::string setting = std::string(name) + "=";
    EXPECT_TRUE(Refusal({setting}).find("takes") != std::string::npos || Refusal({setting}) == "taken" ||
                Refusal({setting}).find("holds only where") != std::string::npos)
        << name << ": " << Refusal({setting});
    for (const std::string& value : WordValues(name)) {
      ++worded;
      EXPECT_EQ(Refusal({setting + value}), "taken") << setting << value;
    }
  }
  EXPECT_GT(worded, 300U);
  const std::vector<std::string> waveforms = WordValues("a:wg waveform");
  ASSERT_EQ(waveforms.size(), 108U);
  EXPECT_EQ(waveforms.front(), "1 Syn Saw 1");
  EXPECT_EQ(WordValues("Solo Switch"), (std::vector<std::string>{"OFF", "ON"}));
  EXPECT_EQ(WordValues("Bender Range Down"), std::vector<std::string>{});  // a number
  EXPECT_EQ(WordValues("Patch Level"), std::vector<std::string>{});        // the rules hold it
  // Seconds or milliseconds, as Reverb Type has it.
  EXPECT_EQ(WordValues("Reverb Time"), std::vector<std::string>{});
  EXPECT_EQ(WordValues("Solo Swich"), std::vector<std::string>{});
}

PatchImage RandomImage(std::uint64_t seed) {
  PatchImage patch{};
  RandSeed(seed);
  RandomPatch(patch);
  return patch;
}

TEST(PatchSettings, ApplySetTheirBytesAndTheNameAndLeaveTheRest) {
  const PatchSettings settings =
      ReadSettings(std::vector<std::string>{"Patch Name=Fat Bass", "A:TVF Filter Mode=LP", "Solo Switch=ON"});
  const PatchImage before = RandomImage(3);
  PatchImage after = before;
  ApplySettings(settings, after, "I11");
  EXPECT_EQ(std::string(after.begin(), after.begin() + 16), "Fat Bass        ");
  EXPECT_EQ(after[28], 1);
  EXPECT_EQ(after[Tone(0, 36)], 2);
  for (std::size_t i = 16; i < PatchSize; ++i) {
    if (i != 28 && i != Tone(0, 36)) {
      EXPECT_EQ(after[i], before[i]) << i;
    }
  }
}

// A patch from elsewhere may hold a byte otherwise than the rules do: a set
// value that would show otherwise there is refused, naming the patch.
TEST(PatchSettings, ApplyRefuseAValueThatThePatchsOwnBytesShowOtherwise) {
  struct Case {
    std::vector<std::string> texts;
    std::size_t offset;  // set in the patch before
    std::uint8_t value;
    std::string says;  // empty where it holds
  };
  const Case cases[] = {
      {{"WG Waveform=46 Kalimba"},
       Tone(1, 14),
       1,
       "WG Waveform=46 Kalimba does not hold in I23 tone B: it shows 46 there, where WG Wave Source is CARD"},
      {{"WG Waveform=46"}, Tone(1, 14), 1, ""},  // 46 of the card: the number alone, as shown
      {{"WG Waveform=46 Kalimba"},
       Tone(2, 15),
       1,
       "WG Waveform=46 Kalimba does not hold in I23 tone C: it shows ?173 there, where WG Wave Source is INT"},
      {{"A:WG Waveform=46 Kalimba"}, Tone(1, 14), 1, ""},
      // By its name alone: it holds where the patch shows it so, and only there.
      {{"WG Waveform=Kalimba"}, Tone(0, 0), 0, ""},
      {{"WG Waveform=Kalimba"},
       Tone(1, 14),
       1,
       "WG Waveform=Kalimba does not hold in I23 tone B: it shows 46 there, where WG Wave Source is CARD"},
      {{"Solo Switch=ON"}, Tone(1, 14), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.texts));
    PatchImage patch = RandomImage(4);
    patch[c.offset] = c.value;
    const PatchSettings settings = ReadSettings(c.texts);
    std::string says;
    try {
      ApplySettings(settings, patch, "I23");
    } catch (const SettingError& error) {
      says = error.what();
    }
    EXPECT_EQ(says, c.says);
  }
}

TEST(PatchSettings, ApplyToABankNamesItsPatch) {
  Bank bank{};
  RandSeed(5);
  GenerateBank(bank);
  bank[9 * PatchSize + Tone(3, 14)] = 1;  // I22, tone D on a card
  const PatchSettings settings = ReadSettings(std::vector<std::string>{"WG Waveform=2 Syn Saw 2"});
  try {
    ApplySettings(settings, bank);
    ADD_FAILURE() << "taken";
  } catch (const SettingError& error) {
    EXPECT_EQ(std::string(error.what()),
              "WG Waveform=2 Syn Saw 2 does not hold in I22 tone D: it shows 2 there, where WG Wave Source is CARD");
  }
  bank[9 * PatchSize + Tone(3, 14)] = 0;
  ApplySettings(settings, bank);
  for (std::size_t k = 1; k <= PatchCount; ++k) {
    for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) EXPECT_EQ(PatchOf(bank, k)[Tone(tone, 16)], 1);
  }
}

}  // namespace
}  // namespace orvanel
