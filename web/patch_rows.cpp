/*
 * Walks the parameter table in order and formats each parameter that shows a value, from the patch
 * image's common block or from each tone block.
 */
#include "web/patch_rows.h"

#include <span>

#include "bank/parameter_table.h"
#include "bank/patch_listing.h"
#include "bank/shown_value.h"

namespace orvanel {

std::vector<ListedRow> ListedRows(const PatchImage& patch) {
  std::vector<ListedRow> rows;
  const std::span<const std::uint8_t> image(patch);
  for (std::size_t i = 0; i < Parameters.size(); ++i) {
    if (!ShowsAValue(ParameterRules[i].form)) continue;
    const bool tone = Parameters[i].block == ParameterBlock::Tone;
    ListedRow row{Parameters[i].group, ShownName(i), tone, {}};
    for (std::size_t t = 0; t < (tone ? ToneBlockCount : 1); ++t) {
      // Tone block t follows the common block: t = 2 starts at CommonBlockSize + 2 *
      // ToneBlockSize.
      const std::size_t start = tone ? CommonBlockSize + t * ToneBlockSize : 0;
      // Common rows fill only values[0]; the others stay empty.
      AppendShownParameter(row.values[t], i, image.subspan(start, BlockSize(Parameters[i].block)));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orvanel
