// The JD-800's patch parameters by position, in the instrument's words: one
// row per parameter, common block first, then the layout that all four tone
// blocks share. `shown` says how the instrument shows a byte of value v (see
// bank/shown_value.h), `varies` how a variation moves it.
// docs/jd800-parameters.tsv is the same table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bank/bank.h"

namespace orvanel {

// Common rows place bytes within the common block; Tone rows give offsets within a tone block and
// apply to every tone block alike.
enum class ParameterBlock : std::uint8_t { Common, Tone };

// How a variation moves a parameter: along a scale, a short way and about as
// often as the amount says, or as a choice between kinds of sound (a
// waveform, an effect's type, a switch such as the filter mode), which a low
// amount changes far less often. The name and the unused bytes are neither.
enum class Varies : std::uint8_t { Scale, Kind, None };

// A row stores only where it starts; ParameterEnd finds where it ends from the next row. The name
// row at 0, followed by a row at 16, covers bytes 0 to 15.
struct Parameter {
  ParameterBlock block;
  std::uint8_t offset;  // of its first byte within the block; it runs up to the next row
  // A short lowercase group such as "eq" or "tvf"; `name` is the label the instrument uses.
  std::string_view group;
  std::string_view name;
  // A formula string, not code. With "v-15" a byte of 15 shows 0, and with "2v-98 %" a byte of 49
  // shows 0 %.
  std::string_view shown;
  Varies varies;
};

// An immediately invoked constexpr lambda lets short aliases such as Common and Scale keep the
// rows brief without leaking into the namespace, and std::to_array takes its length from the rows.
inline constexpr auto Parameters = [] {
  constexpr ParameterBlock Common = ParameterBlock::Common;
  constexpr ParameterBlock Tone = ParameterBlock::Tone;
  constexpr Varies Scale = Varies::Scale;
  constexpr Varies Kind = Varies::Kind;
  constexpr Varies None = Varies::None;
  // Rows must stay in this order: every common row first, then the tone rows, each group ascending
  // by offset. The slices below, ParameterEnd and the static_asserts at the end all depend on it.
  return std::to_array<Parameter>({
      {Common, 0, "name", "Patch Name (bytes 0-15)", "text", None},
      {Common, 16, "patch", "Patch Level", "v", Scale},
      {Common, 17, "patch", "Key Range Low A", "note(v)", Scale},
      {Common, 18, "patch", "Key Range High A", "note(v)", Scale},
      {Common, 19, "patch", "Key Range Low B", "note(v)", Scale},
      {Common, 20, "patch", "Key Range High B", "note(v)", Scale},
      {Common, 21, "patch", "Key Range Low C", "note(v)", Scale},
      {Common, 22, "patch", "Key Range High C", "note(v)", Scale},
      {Common, 23, "patch", "Key Range Low D", "note(v)", Scale},
      {Common, 24, "patch", "Key Range High D", "note(v)", Scale},
      {Common, 25, "patch", "Bender Range Down", "v", Scale},
      {Common, 26, "patch", "Bender Range Up", "v", Scale},
      {Common, 27, "patch", "Aftertouch Bend Sens", "table(atouch-bend)", Scale},
      {Common, 28, "patch", "Solo Switch", "OFF/ON", Kind},
      {Common, 29, "patch", "Solo Legato", "OFF/ON", Kind},
      {Common, 30, "patch", "Portamento Switch", "OFF/ON", Kind},
      {Common, 31, "patch", "Portamento Mode", "NORMAL/LEGATO", Kind},
      {Common, 32, "patch", "Portamento Time", "v", Scale},
      {Common, 33, "patch", "Layer Tone", "tones (A=1 B=2 C=4 D=8)", Kind},
      {Common, 34, "patch", "Active Tone", "tones (A=1 B=2 C=4 D=8)", Kind},
      {Common, 35, "eq", "EQ Low Freq", "200 Hz/400 Hz", Scale},
      {Common, 36, "eq", "EQ Low Gain", "v-15", Scale},
      {Common, 37, "eq", "EQ Mid Freq", "table(eq-mid-freq)", Scale},
      {Common, 38, "eq", "EQ Mid Q", "table(eq-mid-q)", Scale},
      {Common, 39, "eq", "EQ Mid Gain", "v-15", Scale},
      {Common, 40, "eq", "EQ High Freq", "4 kHz/8 kHz", Scale},
      {Common, 41, "eq", "EQ High Gain", "v-15", Scale},
      {Common, 42, "midi-tx", "MIDI Tx Key Mode", "WHOLE/SPLIT/DUAL", Kind},
      {Common, 43, "midi-tx", "MIDI Tx Split Point", "note(v+24)", Scale},
      {Common, 44, "midi-tx", "MIDI Tx Lower Channel", "v+1", Kind},
      {Common, 45, "midi-tx", "MIDI Tx Upper Channel", "v+1", Kind},
      {Common, 46, "midi-tx", "MIDI Tx Lower Program", "v+1", Kind},
      {Common, 47, "midi-tx", "MIDI Tx Upper Program", "v+1", Kind},
      {Common, 48, "midi-tx", "MIDI Tx Hold Mode", "UPPER/LOWER/BOTH", Kind},
      {Common, 49, "midi-tx", "(unused)", "unused", None},
      {Common, 50, "effects", "FX Group A Sequence", "table(fx-a-sequence)", Kind},
      {Common, 51, "effects", "FX Group B Sequence",
       "CHO-DLY-REV/CHO-REV-DLY/DLY-CHO-REV/DLY-REV-CHO/REV-CHO-DLY/REV-DLY-CHO", Kind},
      {Common, 52, "effects", "FX Group A Block 1 Switch", "OFF/ON", Kind},
      {Common, 53, "effects", "FX Group A Block 2 Switch", "OFF/ON", Kind},
      {Common, 54, "effects", "FX Group A Block 3 Switch", "OFF/ON", Kind},
      {Common, 55, "effects", "FX Group A Block 4 Switch", "OFF/ON", Kind},
      {Common, 56, "effects", "FX Group B Block 1 Switch", "OFF/ON", Kind},
      {Common, 57, "effects", "FX Group B Block 2 Switch", "OFF/ON", Kind},
      {Common, 58, "effects", "FX Group B Block 3 Switch", "OFF/ON", Kind},
      {Common, 59, "effects", "FX Group B Balance", "table(fx-b-balance)", Scale},
      {Common, 60, "effects", "Distortion Type",
       "MELLOW DRIVE/OVERDRIVE/CRY DRIVE/MELLOW DIST/LIGHT DIST/FAT DIST/FUZZ DIST", Kind},
      {Common, 61, "effects", "Distortion Drive", "v", Scale},
      {Common, 62, "effects", "Distortion Level", "v", Scale},
      {Common, 63, "effects", "Phaser Manual", "table(phaser-manual)", Scale},
      {Common, 64, "effects", "Phaser Rate", "0.1+0.1v Hz", Scale},
      {Common, 65, "effects", "Phaser Depth", "v", Scale},
      {Common, 66, "effects", "Phaser Resonance", "v", Scale},
      {Common, 67, "effects", "Phaser Mix", "v", Scale},
      {Common, 68, "effects", "Spectrum Band 1", "v-15", Scale},
      {Common, 69, "effects", "Spectrum Band 2", "v-15", Scale},
      {Common, 70, "effects", "Spectrum Band 3", "v-15", Scale},
      {Common, 71, "effects", "Spectrum Band 4", "v-15", Scale},
      {Common, 72, "effects", "Spectrum Band 5", "v-15", Scale},
      {Common, 73, "effects", "Spectrum Band 6", "v-15", Scale},
      {Common, 74, "effects", "Spectrum Bandwidth", "v+1", Scale},
      {Common, 75, "effects", "Enhancer Sens", "v", Scale},
      {Common, 76, "effects", "Enhancer Mix", "v", Scale},
      {Common, 77, "effects", "Delay Center Tap", "table(delay-tap)", Scale},
      {Common, 78, "effects", "Delay Center Level", "v", Scale},
      {Common, 79, "effects", "Delay Left Tap", "table(delay-tap)", Scale},
      {Common, 80, "effects", "Delay Left Level", "v", Scale},
      {Common, 81, "effects", "Delay Right Tap", "table(delay-tap)", Scale},
      {Common, 82, "effects", "Delay Right Level", "v", Scale},
      {Common, 83, "effects", "Delay Feedback", "2v-98 %", Scale},
      {Common, 84, "effects", "Chorus Rate", "0.1+0.1v Hz", Scale},
      {Common, 85, "effects", "Chorus Depth", "v", Scale},
      {Common, 86, "effects", "Chorus Delay Time", "table(chorus-delay-time)", Scale},
      {Common, 87, "effects", "Chorus Feedback", "2v-98 %", Scale},
      {Common, 88, "effects", "Chorus Level", "v", Scale},
      {Common, 89, "effects", "Reverb Type", "ROOM1/ROOM2/HALL1/HALL2/HALL3/HALL4/GATE/REVERSE/FLYING1/FLYING2", Kind},
      {Common, 90, "effects", "Reverb Pre Delay", "v", Scale},
      {Common, 91, "effects", "Reverb Early Ref Level", "v", Scale},
      {Common, 92, "effects", "Reverb HF Damp", "table(reverb-hf-damp)", Scale},
      {Common, 93, "effects", "Reverb Time", "table(reverb-time) if Reverb Type <= 5 else table(reverb-time-gate)",
       Scale},
      {Common, 94, "effects", "Reverb Level", "v", Scale},
      {Common, 95, "effects", "(unused)", "unused", None},
      {Tone, 0, "control", "Velocity Curve", "v+1", Kind},
      {Tone, 1, "control", "Hold Control", "OFF/ON", Kind},
      {Tone, 2, "lfo", "LFO1 Rate", "v", Scale},
      {Tone, 3, "lfo", "LFO1 Delay", "table(lfo-delay)", Scale},
      {Tone, 4, "lfo", "LFO1 Fade", "v-50", Scale},
      {Tone, 5, "lfo", "LFO1 Waveform", "table(lfo-waveform)", Kind},
      {Tone, 6, "lfo", "LFO1 Offset", "+/0/-", Kind},
      {Tone, 7, "lfo", "LFO1 Key Trigger", "OFF/ON", Kind},
      {Tone, 8, "lfo", "LFO2 Rate", "v", Scale},
      {Tone, 9, "lfo", "LFO2 Delay", "table(lfo-delay)", Scale},
      {Tone, 10, "lfo", "LFO2 Fade", "v-50", Scale},
      {Tone, 11, "lfo", "LFO2 Waveform", "table(lfo-waveform)", Kind},
      {Tone, 12, "lfo", "LFO2 Offset", "+/0/-", Kind},
      {Tone, 13, "lfo", "LFO2 Key Trigger", "OFF/ON", Kind},
      {Tone, 14, "wg", "WG Wave Source", "INT/CARD", Kind},
      {Tone, 15, "wg", "WG Waveform MSB", "with(WG Waveform LSB)", Kind},
      {Tone, 16, "wg", "WG Waveform LSB", "table(waveform-int) if WG Wave Source = 0 else v+1", Kind},
      {Tone, 17, "wg", "WG Pitch Coarse", "v-48", Scale},
      {Tone, 18, "wg", "WG Pitch Fine", "v-50", Scale},
      {Tone, 19, "wg", "WG Pitch Random", "v", Scale},
      {Tone, 20, "wg", "WG Pitch Key Follow", "table(pitch-key-follow)", Scale},
      {Tone, 21, "wg", "WG Bender Switch", "OFF/ON", Kind},
      {Tone, 22, "wg", "WG Aftertouch Bend Switch", "OFF/ON", Kind},
      {Tone, 23, "wg", "WG LFO1 Sens", "v-50", Scale},
      {Tone, 24, "wg", "WG LFO2 Sens", "v-50", Scale},
      {Tone, 25, "wg", "WG Lever Sens", "table(lfo-sens)", Scale},
      {Tone, 26, "wg", "WG Aftertouch Mod Sens", "table(lfo-sens)", Scale},
      {Tone, 27, "pitch-env", "Pitch Env Velo", "v-50", Scale},
      {Tone, 28, "pitch-env", "Pitch Env Time Velo", "v-50", Scale},
      {Tone, 29, "pitch-env", "Pitch Env Time KF", "v-10", Scale},
      {Tone, 30, "pitch-env", "Pitch Env Level 0", "v-50", Scale},
      {Tone, 31, "pitch-env", "Pitch Env Time 1", "v", Scale},
      {Tone, 32, "pitch-env", "Pitch Env Level 1", "v-50", Scale},
      {Tone, 33, "pitch-env", "Pitch Env Time 2", "v", Scale},
      {Tone, 34, "pitch-env", "Pitch Env Time 3", "v", Scale},
      {Tone, 35, "pitch-env", "Pitch Env Level 2", "v-50", Scale},
      {Tone, 36, "tvf", "TVF Filter Mode", "HP/BP/LP", Kind},
      {Tone, 37, "tvf", "TVF Cutoff", "v", Scale},
      {Tone, 38, "tvf", "TVF Resonance", "v", Scale},
      {Tone, 39, "tvf", "TVF Key Follow", "table(tvf-key-follow)", Scale},
      {Tone, 40, "tvf", "TVF Aftertouch Sens", "v-50", Scale},
      {Tone, 41, "tvf", "TVF LFO Select", "LFO1/LFO2", Kind},
      {Tone, 42, "tvf", "TVF LFO Depth", "v-50", Scale},
      {Tone, 43, "tvf", "TVF Env Depth", "v-50", Scale},
      {Tone, 44, "tvf", "TVF Env Velo", "v-50", Scale},
      {Tone, 45, "tvf", "TVF Env Time Velo", "v-50", Scale},
      {Tone, 46, "tvf", "TVF Env Time KF", "v-10", Scale},
      {Tone, 47, "tvf", "TVF Env Time 1", "v", Scale},
      {Tone, 48, "tvf", "TVF Env Level 1", "v", Scale},
      {Tone, 49, "tvf", "TVF Env Time 2", "v", Scale},
      {Tone, 50, "tvf", "TVF Env Level 2", "v", Scale},
      {Tone, 51, "tvf", "TVF Env Time 3", "v", Scale},
      {Tone, 52, "tvf", "TVF Env Sustain Level", "v", Scale},
      {Tone, 53, "tvf", "TVF Env Time 4", "v", Scale},
      {Tone, 54, "tvf", "TVF Env Level 4", "v", Scale},
      {Tone, 55, "tva", "TVA Bias Direction", "UPPER/LOWER/UP&LOW", Kind},
      {Tone, 56, "tva", "TVA Bias Point", "note(v)", Scale},
      {Tone, 57, "tva", "TVA Bias Level", "v-10", Scale},
      {Tone, 58, "tva", "TVA Level", "v", Scale},
      {Tone, 59, "tva", "TVA Aftertouch Sens", "v-50", Scale},
      {Tone, 60, "tva", "TVA LFO Select", "LFO1/LFO2", Kind},
      {Tone, 61, "tva", "TVA LFO Depth", "v-50", Scale},
      {Tone, 62, "tva", "TVA Env Velo", "v-50", Scale},
      {Tone, 63, "tva", "TVA Env Time Velo", "v-50", Scale},
      {Tone, 64, "tva", "TVA Env Time KF", "v-10", Scale},
      {Tone, 65, "tva", "TVA Env Time 1", "v", Scale},
      {Tone, 66, "tva", "TVA Env Level 1", "v", Scale},
      {Tone, 67, "tva", "TVA Env Time 2", "v", Scale},
      {Tone, 68, "tva", "TVA Env Level 2", "v", Scale},
      {Tone, 69, "tva", "TVA Env Time 3", "v", Scale},
      {Tone, 70, "tva", "TVA Env Sustain Level", "v", Scale},
      {Tone, 71, "tva", "TVA Env Time 4", "v", Scale},
  });
}();

// One name row plus one row for each byte from 16 to 95 gives 81. Adding or removing a common row
// without changing this makes the first static_assert fail.
inline constexpr std::size_t CommonParameterCount = 81;
// Both spans view the constexpr array itself. The tone slice takes every remaining row: offsets 0
// to 71, 72 rows.
inline constexpr std::span<const Parameter> CommonParameters{Parameters.data(), CommonParameterCount};
inline constexpr std::span<const Parameter> ToneParameters{Parameters.data() + CommonParameterCount,
                                                           Parameters.size() - CommonParameterCount};

// With the asserts below holding, this is 96 for the common block and 72 for a tone block.
constexpr std::size_t BlockSize(ParameterBlock block) {
  return block == ParameterBlock::Common ? CommonBlockSize : ToneBlockSize;
}

// One past the last byte of row `row` within its block.
constexpr std::size_t ParameterEnd(std::size_t row) {
  // A block's last row ends at the block's size, because the next row's offset starts again at 0.
  // The common "(unused)" at 95 ends at 96, not at Velocity Curve's 0.
  const bool last_of_block = row + 1 == Parameters.size() || Parameters[row + 1].block != Parameters[row].block;
  return last_of_block ? BlockSize(Parameters[row].block) : Parameters[row + 1].offset;
}

// How a variation moves each byte of a patch, by its parameter: in every tone
// for a tone's parameter.
inline constexpr auto PatchByteVaries = [] {
  // The {} initializer sets every byte to Varies::Scale, the enumerator of value 0, which stays on
  // any byte that no row reaches.
  std::array<Varies, PatchSize> varies{};
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    const bool tone = Parameters[row].block == ParameterBlock::Tone;
    // Common rows are laid down once; each tone row is laid down once per tone block.
    for (std::size_t block = 0; block < (tone ? ToneBlockCount : 1); ++block) {
      // A tone block starts after the common block and the tones before it: tone index 2's
      // Velocity Curve is byte 96 + 2 × 72 = 240.
      const std::size_t start = tone ? CommonBlockSize + block * ToneBlockSize : 0;
      // Multi-byte rows mark every byte they span, so all 16 name bytes get None.
      for (std::size_t i = Parameters[row].offset; i < ParameterEnd(row); ++i)
        varies[start + i] = Parameters[row].varies;
    }
  }
  return varies;
}();

// The largest std::size_t, which no row index can equal, so callers must test for it before
// indexing Parameters.
inline constexpr std::size_t NoRow = static_cast<std::size_t>(-1);

// The row of the parameter named `name` in `block`, or NoRow.
constexpr std::size_t RowNamed(std::string_view name, ParameterBlock block) {
  // A linear, constexpr search that returns the first exact, case-sensitive match. "(unused)"
  // occurs twice in the common block, so RowNamed("(unused)", Common) finds the row at offset 49.
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    if (Parameters[row].block == block && Parameters[row].name == name) return row;
  }
  return NoRow;
}

namespace detail {

// Rows ascend without a gap from offset 0 to the block's end, the first row
// spanning up to `second`, every later row one byte.
constexpr bool LaysOutBlock(std::span<const Parameter> rows, ParameterBlock block, std::size_t second,
                            std::size_t size) {
  // The block's first row must exist, belong to the block and start at 0, or the slice is
  // misplaced.
  if (rows.empty() || rows.front().block != block || rows.front().offset != 0) return false;
  std::size_t next = second;
  // Every later row must sit exactly one byte past the one before it, starting at `second`. A gap,
  // an overlap or a row of the other block fails here.
  for (const Parameter& row : rows.subspan(1)) {
    if (row.block != block || row.offset != next) return false;
    ++next;
  }
  // For the common block, the rows 16 to 95 leave next at 96, which must equal CommonBlockSize.
  return next == size;
}

}  // namespace detail

// A misordered, added or removed row, or a wrong CommonParameterCount, stops the build here
// instead of shifting bytes at run time.
static_assert(detail::LaysOutBlock(CommonParameters, ParameterBlock::Common, 16, CommonBlockSize));
// `second` is 1 because Velocity Curve, the first tone row, is a single byte.
static_assert(detail::LaysOutBlock(ToneParameters, ParameterBlock::Tone, 1, ToneBlockSize));

}  // namespace orvanel
