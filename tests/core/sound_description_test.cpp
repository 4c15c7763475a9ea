/*
 * Tests SoundDescription and NameFromSound on patches from PatchOf, which starts from one seeded
 * random patch and overwrites each tone's waveform, TVA level and six envelope bytes. ShapeOf cuts
 * the description after its last ", " to get the shape word. The first test walks each threshold
 * of the shape rule from both sides. The second changes one thing per case and checks which tones
 * are listed and which waveform and shape make the name. The third puts every internal waveform
 * with five shapes through PatchNameProblem.
 */
#include "bank/sound_description.h"

#include <gtest/gtest.h>

#include <string>

#include "bank/patch_name.h"
#include "bank/patch_randomizer.h"
#include "runtime/random.h"

namespace orvanel {
namespace {

constexpr std::size_t WaveSource = 14;
constexpr std::size_t WaveformLsb = 16;
constexpr std::size_t TvaLevel = 58;
constexpr std::size_t TvaTime1 = 65;

// The offsets above are within one tone block; this adds the common block and the blocks of the
// earlier tones.
std::size_t ByteOf(std::size_t tone, std::size_t offset) { return CommonBlockSize + tone * ToneBlockSize + offset; }

struct Envelope {
  // Kept in the order of the six bytes from TvaTime1 on, so PatchOf can copy them by index.
  int time1, level1, time2, level2, time3, sustain;
};

// Four tones on internal waveforms 1 to 4, tone A the loudest with the
// envelope given, the others quieter and held.
PatchImage PatchOf(const Envelope& a) {
  PatchImage patch{};
  // A fixed seed makes every byte that PatchOf does not set the same on each call.
  RandSeed(5);
  RandomPatch(patch);
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    // Waveform LSB 0 to 3 are internal waveforms 1 to 4, which the expected texts show as Syn Saw
    // 1, Syn Saw 2, FAT Saw and FAT Square.
    patch[ByteOf(tone, WaveformLsb)] = static_cast<std::uint8_t>(tone);
    patch[ByteOf(tone, TvaLevel)] = tone == 0 ? 100 : 50;
    // B, C and D rise at once to 100 and hold, so only tone A's envelope varies between cases.
    const Envelope& e = tone == 0 ? a : Envelope{0, 100, 0, 100, 0, 100};
    const int bytes[] = {e.time1, e.level1, e.time2, e.level2, e.time3, e.sustain};
    for (std::size_t k = 0; k < 6; ++k) patch[ByteOf(tone, TvaTime1 + k)] = static_cast<std::uint8_t>(bytes[k]);
  }
  return patch;
}

std::string ShapeOf(const Envelope& e) {
  const std::string description = SoundDescription(PatchOf(e));
  // The waveforms are joined with " + ", so the last ", " comes before the shape: "Syn Saw 1 + FAT
  // Saw, plucked" gives "plucked".
  return description.substr(description.rfind(", ") + 2);
}

TEST(SoundDescription, TheShapeOfTheLoudnessFollowsTheRule) {
  struct Case {
    Envelope envelope;
    const char* shape;
  };
  const Case cases[] = {
      // Time to the first level at least half the loudest: 70 or more.
      {{70, 100, 0, 100, 0, 100}, "swells slowly"},
      {{69, 100, 0, 100, 0, 100}, "swells"},
      {{30, 100, 0, 100, 0, 100}, "swells"},
      {{29, 100, 0, 100, 0, 100}, "held"},
      // Level 1 under half the loudest: the rise runs on to Level 2.
      {{10, 49, 20, 100, 0, 100}, "swells"},
      {{10, 50, 20, 100, 0, 100}, "held"},
      {{40, 10, 40, 20, 10, 100}, "swells slowly"},
      // Fast, then the sustain: at least half the loudest level is held.
      {{0, 100, 10, 20, 10, 50}, "held"},
      {{0, 100, 10, 20, 10, 49}, "plucked"},
      {{5, 80, 0, 100, 30, 50}, "held"},
      // Lower: the times after the loudest level, up to the sustain.
      {{0, 100, 30, 20, 30, 0}, "fades slowly"},
      {{0, 100, 30, 20, 29, 0}, "plucked"},
      {{0, 60, 5, 100, 59, 0}, "plucked"},
      {{0, 60, 5, 100, 60, 0}, "fades slowly"},
  };
  for (const Case& c : cases) {
    const Envelope& e = c.envelope;
    EXPECT_EQ(ShapeOf(e), c.shape) << e.time1 << " " << e.level1 << " " << e.time2 << " " << e.level2 << " " << e.time3
                                   << " " << e.sustain;
  }
}

TEST(SoundDescription, NamesTheWaveformsOfTheTonesThatSound) {
  // Rises at once to 100, falls to 20 and sustains at 0. The time after the loudest level is 10 +
  // 10 = 20, under 60, so the shape is "plucked".
  const Envelope plucked{0, 100, 10, 20, 10, 0};
  struct Case {
    const char* what;
    void (*change)(PatchImage&);
    const char* description;
    const char* name;
  };
  const Case cases[] = {
      {"all four", [](PatchImage&) {}, "Syn Saw 1 + Syn Saw 2 + FAT Saw + FAT Square, plucked", "Syn Saw 1 Pluck"},
      {"a waveform twice", [](PatchImage& p) { p[ByteOf(2, WaveformLsb)] = 0; },
       "Syn Saw 1 + Syn Saw 2 + FAT Square, plucked", "Syn Saw 1 Pluck"},
      {"a card's", [](PatchImage& p) { p[ByteOf(1, WaveSource)] = 1, p[ByteOf(1, WaveformLsb)] = 11; },
       "Syn Saw 1 + card 12 + FAT Saw + FAT Square, plucked", "Syn Saw 1 Pluck"},
      {"B not active, C not layered, D at level 0",
       [](PatchImage& p) { p[34] = 0b1101, p[33] = 0b1011, p[ByteOf(3, TvaLevel)] = 0; }, "Syn Saw 1, plucked",
       "Syn Saw 1 Pluck"},
      {"A's envelope never rising",
       [](PatchImage& p) {
         // With level 1, level 2 and the sustain all at 0, tone A drops out of the list, and held
         // tone B gives the shape and the name.
         p[ByteOf(0, TvaTime1 + 1)] = 0, p[ByteOf(0, TvaTime1 + 3)] = 0, p[ByteOf(0, TvaTime1 + 5)] = 0;
       },
       "Syn Saw 2 + FAT Saw + FAT Square, held", "Syn Saw 2 Held"},
      {"the loudest on a card, held",
       [](PatchImage& p) { p[ByteOf(0, WaveSource)] = 1, p[ByteOf(0, TvaTime1 + 5)] = 100; },
       "card 1 + Syn Saw 2 + FAT Saw + FAT Square, held", "Card 1 Held"},
      {"the loudest the first of equals", [](PatchImage& p) { p[ByteOf(0, TvaLevel)] = 50; },
       "Syn Saw 1 + Syn Saw 2 + FAT Saw + FAT Square, plucked", "Syn Saw 1 Pluck"},
      {"none sounding", [](PatchImage& p) { p[34] = 0; }, "silent", "Silent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PatchImage patch = PatchOf(plucked);
    // A fresh patch for each case keeps one case's change out of the next.
    c.change(patch);
    EXPECT_EQ(SoundDescription(patch), c.description);
    EXPECT_EQ(NameFromSound(patch), c.name);
  }
}

// Every internal waveform with every shape makes a name the JD-800 takes.
TEST(SoundDescription, ANameFromTheSoundFitsTheDisplay) {
  // One envelope per shape word under the first test's rule: time 80 swells slowly, 40 swells, a
  // flat envelope is held, 40 + 40 after the top fades slowly and 10 + 10 is plucked.
  const Envelope shapes[] = {{80, 100, 0, 100, 0, 100},
                             {40, 100, 0, 100, 0, 100},
                             {0, 100, 0, 100, 0, 100},
                             {0, 100, 40, 20, 40, 0},
                             {0, 100, 10, 20, 10, 0}};
  for (const Envelope& shape : shapes) {
    for (int waveform = 0; waveform < 128; ++waveform) {
      PatchImage patch = PatchOf(shape);
      // Tone A is the loudest, so its waveform starts the name.
      patch[ByteOf(0, WaveformLsb)] = static_cast<std::uint8_t>(waveform);
      const std::string name = NameFromSound(patch);
      EXPECT_EQ(PatchNameProblem(name), std::nullopt) << name;
      EXPECT_NE(name.back(), ' ') << name;
    }
  }
}

}  // namespace
}  // namespace orvanel
