// A patch's parameters as `show` lists them, a row a line, for the page's
// table: the common settings, then each tone parameter with its four values.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.h"
#include "bank/patch_image.h"

namespace orvanel {

struct ListedRow {
  std::string_view group;  // "tvf"
  std::string_view name;   // "TVF Cutoff"
  bool tone;               // four values, A to D; else one
  std::array<std::string, ToneBlockCount> values;
};

std::vector<ListedRow> ListedRows(const PatchImage& patch);

}  // namespace orvanel
