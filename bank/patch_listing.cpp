/*
 * Turns a patch image into a listing, either aligned text for a reader or tab-separated rows.
 * Column widths are worked out at compile time from the parameter table and the display rules, so
 * the text rows line up without a first pass over the patch. Both forms walk the common rows first
 * and then the tone rows. BlockOf cuts the image into the common block or one tone's block, and
 * AppendShownParameter words each value.
 */
#include "bank/patch_listing.h"

#include <algorithm>

#include "bank/display_tables.h"
#include "bank/parameter_table.h"
#include "bank/shown_value.h"

namespace orvanel {
namespace {

// The longest entry of one string column of the parameter table; the member pointer lets one loop
// serve both the group and the name column.
constexpr std::size_t Widest(std::string_view Parameter::*column) {
  std::size_t widest = 0;
  for (const Parameter& row : Parameters) widest = std::max(widest, (row.*column).size());
  return widest;
}
// The longest word of the list or table a form shows.
constexpr std::size_t WidestWord(const ShownForm& form) {
  std::size_t widest = 0;
  for (const DisplayRow& row : form.table) widest = std::max(widest, row.shown.size());
  for (std::string_view items = form.items; !items.empty();) {
    // On the last word find gives npos, which min turns into the word's length: "OFF/ON" measures
    // 3, then 2, then stops.
    const std::size_t slash = std::min(items.find('/'), items.size());
    widest = std::max(widest, slash);
    items.remove_prefix(std::min(slash + 1, items.size()));
  }
  return widest;
}
// A tone's column fits the longest word a tone shows, a waveform's number and
// name; the numbers are shorter.
constexpr std::size_t WidestToneWord() {
  std::size_t widest = 0;
  // Starts at CommonParameterCount so only tone rows count, and measures both forms since either
  // may be shown.
  for (std::size_t row = CommonParameterCount; row < Parameters.size(); ++row) {
    widest = std::max({widest, WidestWord(ParameterRules[row].form), WidestWord(ParameterRules[row].otherwise)});
  }
  return widest;
}
// Two blanks before a group and after each column.
constexpr std::size_t GroupWidth = 2 + Widest(&Parameter::group) + 2;
constexpr std::size_t NameWidth = Widest(&Parameter::name) + 2;
constexpr std::size_t ValueWidth = WidestToneWord() + 2;
constexpr char ToneLetter[ToneBlockCount] = {'A', 'B', 'C', 'D'};

// The line began at line_start; one already at or past the column still gets one blank, so
// neighbouring values never touch.
void PadTo(std::string& out, std::size_t line_start, std::size_t column) {
  const std::size_t used = out.size() - line_start;
  out.append(used < column ? column - used : 1, ' ');
}

// Tone k lies after the common block, e.g. tone 2 at CommonBlockSize + 2 * ToneBlockSize.
std::size_t BlockStart(ParameterBlock block, std::size_t tone) {
  return block == ParameterBlock::Common ? 0 : CommonBlockSize + tone * ToneBlockSize;
}

// The group's name on its first row only, then the value's name.
void StartTextRow(std::string& out, std::string_view& group, std::size_t row) {
  const std::size_t start = out.size();
  out += "  ";
  if (Parameters[row].group != group) out += Parameters[row].group;
  // group carries the last group written from call to call, so a run of rows of one group names it
  // once.
  group = Parameters[row].group;
  PadTo(out, start, GroupWidth);
  out += ShownName(row);
  PadTo(out, start, GroupWidth + NameWidth);
}

std::span<const std::uint8_t> BlockOf(const PatchImage& patch, ParameterBlock block, std::size_t tone) {
  return std::span(patch).subspan(BlockStart(block, tone), BlockSize(block));
}

}  // namespace

void AppendPatchText(std::string& out, std::string_view where, const PatchImage& patch) {
  out += where;
  out += "  ";
  out += ShownPatchName(patch);
  out += '\n';
  // Not reset between the common and the tone rows, so it spans both loops.
  std::string_view group;
  for (std::size_t i = 0; i < CommonParameters.size(); ++i) {
    if (!ShowsAValue(ParameterRules[i].form)) continue;
    StartTextRow(out, group, i);
    AppendShownParameter(out, i, BlockOf(patch, ParameterBlock::Common, 0));
    out += '\n';
  }
  // A header row of tone letters, each where its value column starts.
  const std::size_t start = out.size();
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    PadTo(out, start, GroupWidth + NameWidth + tone * ValueWidth);
    out += ToneLetter[tone];
  }
  out += '\n';
  for (std::size_t i = CommonParameters.size(); i < Parameters.size(); ++i) {
    if (!ShowsAValue(ParameterRules[i].form)) continue;
    const std::size_t row_start = out.size();
    StartTextRow(out, group, i);
    for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
      // Tone A needs no pad, since StartTextRow already reached its column.
      if (tone != 0) PadTo(out, row_start, GroupWidth + NameWidth + tone * ValueWidth);
      AppendShownParameter(out, i, BlockOf(patch, ParameterBlock::Tone, tone));
    }
    out += '\n';
  }
}

void AppendPatchTsv(std::string& out, std::string_view where, const PatchImage& patch) {
  const auto row = [&](std::size_t i, std::size_t tone) {
    const Parameter& parameter = Parameters[i];
    const bool common = parameter.block == ParameterBlock::Common;
    out += where;
    out += common ? "\tcommon\t\t" : "\ttone\t";
    if (!common) {
      out += ToneLetter[tone];
      out += '\t';
    }
    AppendInteger(out, parameter.offset);
    out += '\t';
    out += parameter.name;
    out += '\t';
    // The name row has an empty value column and the whole name as its shown column.
    if (ParameterRules[i].form.kind == ShownKind::Text) {
      out += '\t';
      out += ShownPatchName(patch);
    } else {
      const std::span<const std::uint8_t> block = BlockOf(patch, parameter.block, tone);
      // The raw byte, read within its own block.
      AppendInteger(out, block[parameter.offset]);
      out += '\t';
      AppendShownParameter(out, i, block);
    }
    out += '\n';
  };
  for (std::size_t i = 0; i < CommonParameters.size(); ++i) row(i, 0);
  // Rows go tone by tone: all of A's, then all of B's.
  for (std::size_t tone = 0; tone < ToneBlockCount; ++tone) {
    for (std::size_t i = CommonParameters.size(); i < Parameters.size(); ++i) row(i, tone);
  }
}

}  // namespace orvanel
