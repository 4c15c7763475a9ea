// A few words that tell patches apart by their sound: the waveforms of the
// tones that sound, as the panel names them, and the shape of the loudness
// of the loudest of them: "Kalimba + Syn Saw 2, plucked".
//
// A tone sounds when Layer Tone and Active Tone both hold it, its TVA Level
// is above 0 and its TVA envelope rises above 0. Its waveform is the panel's
// name without the number ("46 Kalimba" is "Kalimba"), a card's "card" and
// the number; each waveform once, tone A's first. The shape is that of the
// loudest sounding tone (the first of equals), from its TVA envelope. Its
// loudest level is the highest of Level 1, Level 2 and the Sustain Level;
// its rise, the time until the first of them at least half that loud (Time
// 1, Time 1 + 2 or Time 1 + 2 + 3); its fall, the times after the loudest
// level up to the sustain:
//   a rise of 70 or more                         swells slowly
//   30 to 69                                     swells
//   less, and a Sustain Level at least half the loudest level
//                                                held
//   less, a lower sustain, a fall of 60 or more  fades slowly
//   less, a lower sustain, a shorter fall        plucked
// A patch with no sounding tone is "silent".
#pragma once

#include <string>

#include "bank/patch_image.h"

namespace orvanel {

std::string SoundDescription(const PatchImage& patch);

// A name from the description, up to 16 characters that the display shows:
// the loudest sounding tone's waveform and a word for the shape (Swell,
// Rise, Held, Fade, Pluck): "Kalimba Pluck"; "Silent" for a silent patch.
std::string NameFromSound(const PatchImage& patch);

}  // namespace orvanel
