/*
 * Checks the parameter and display tables against tab-separated lists, row by row with headers
 * included; the build passes in their paths as macros. Checks that the parameter table's varies
 * column agrees with the rule tables. Checks ParseShown, the reader of a parameter's shown form,
 * on forms it must refuse and on the conditional form of a test on one parameter with an else
 * branch.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bank/display_tables.h"
#include "bank/parameter_table.h"
#include "bank/patch_rules.h"
#include "bank/shown_value.h"

namespace orvanel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Splits each line on tabs; getline drops an empty last field, so a line ending in a tab gives one
// field fewer. A missing file gives no rows, which fails the size check below.
Rows ReadTsv(const std::string& path) {
  std::ifstream in(path);
  Rows rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fields_in(line);
    for (std::string field; std::getline(fields_in, field, '\t');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

Rows CodeParameters() {
  Rows rows = {{"block", "offset", "group", "parameter", "shown", "varies"}};
  for (const Parameter& row : Parameters) {
    // Each row becomes the lists' text: the block as common or tone, the offset in decimal, and
    // varies as scale, kind or -.
    const char* varies = row.varies == Varies::Scale ? "scale" : row.varies == Varies::Kind ? "kind" : "-";
    rows.push_back({row.block == ParameterBlock::Common ? "common" : "tone", std::to_string(row.offset),
                    std::string(row.group), std::string(row.name), std::string(row.shown), varies});
  }
  return rows;
}

Rows CodeDisplayTables() {
  Rows rows = {{"table", "value", "shown"}};
  for (const DisplayRow& row : DisplayRows) {
    rows.push_back({std::string(row.table), std::to_string(row.value), std::string(row.shown)});
  }
  return rows;
}

// docs/jd800-parameters.tsv lists the instrument's patch parameters as its
// documented SysEx format lays them out, and docs/jd800-display-tables.tsv
// the tables of their displays; the code's tables are those lists.
TEST(ParameterTable, AndTheDisplayTablesAreTheInstrumentsListsRowByRow) {
  const std::pair<const char*, Rows> lists[] = {
      {ORVANEL_PARAMETER_LIST, CodeParameters()},
      {ORVANEL_DISPLAY_TABLES, CodeDisplayTables()},
  };
  for (const auto& [path, code] : lists) {
    const Rows tsv = ReadTsv(path);
    // Sizes are asserted first, so the row loop never indexes past either list.
    ASSERT_EQ(tsv.size(), code.size()) << path;
    for (std::size_t i = 0; i < code.size(); ++i) EXPECT_EQ(tsv[i], code[i]) << path << ", row " << i + 1;
  }
}

// A byte the instrument ignores, and the name, are the rule tables' fixed 0
// and name bytes, and vary neither way; every byte the rules draw varies one
// way or the other.
TEST(ParameterTable, AgreesWithTheRuleTables) {
  // Parameters and ParameterRules share row numbers.
  for (std::size_t row = 0; row < Parameters.size(); ++row) {
    const ShownKind kind = ParameterRules[row].form.kind;
    // Checked both ways: no variation exactly when the shown kind is text or unused.
    EXPECT_EQ(Parameters[row].varies == Varies::None, kind == ShownKind::Text || kind == ShownKind::Unused)
        << Parameters[row].name;
  }
  // PatchByteRules and PatchByteVaries have one entry per patch byte.
  for (std::size_t i = 0; i < PatchSize; ++i) {
    if (PatchByteRules[i].kind == RuleKind::Drawn) {
      EXPECT_NE(PatchByteVaries[i], Varies::None) << i;
    }
  }
  // Only the first CommonParameters.size() rows are checked, their offsets used directly as patch
  // byte indices.
  for (std::size_t i = 0; i < CommonParameters.size(); ++i) {
    const auto [kind, value] = PatchByteRules[Parameters[i].offset];
    if (ParameterRules[i].form.kind == ShownKind::Text) {
      EXPECT_EQ(kind, RuleKind::Name);
    }
    if (ParameterRules[i].form.kind == ShownKind::Unused) {
      EXPECT_TRUE(kind == RuleKind::Fixed && value == 0) << Parameters[i].name;
    }
  }
}

TEST(ParseShown, RefusesFormsItCannotShow) {
  for (const std::string_view form : {
           "", "w", "v+", "2v-98 ", "2v-98 % %", "v+1-2", "note(2v)", "note(v) Hz", "OFF//ON", "/ON", "tones",
           "table(nowhere)", "table()", "table(eq-mid-q", "tables(eq-mid-q)", "with(Nobody)",
           "with(WG Waveform LSB)",  // a tone's parameter, not the common block's
           "v if Reverb Type <= 5", "v if Reverb Type ~ 5 else v", "v if Reverb Type <= five else v",
           "v if Reverb Type <= -5 else v", "v if Reverb Type <= else v", "v if <= 5 else v",
           "v if Nobody = 0 else v", "text if Reverb Type = 0 else v", "v if Reverb Type = 0 else unused",
           "with(Reverb Type) if Reverb Type = 0 else v",
           "v if Reverb Type = 0 else v if Reverb Type = 1 else v"}) {
    // Every listed form must come back as Invalid, not as a partial parse.
    EXPECT_EQ(ParseShown(form).form.kind, ShownKind::Invalid) << form;
  }
}

// A test names its parameter within the block: the patch's common block, or
// the same tone.
TEST(ParseShown, ReadsEachComparisonOnAParameterOfTheBlock) {
  struct Case {
    std::string_view shown;
    ParameterBlock block;
    std::string_view tested;
    Comparison comparison;
    int operand;
  };
  const Case cases[] = {
      {"v if Reverb Type < 6 else v-1", ParameterBlock::Common, "Reverb Type", Comparison::Below, 6},
      {"v if Reverb Type <= 5 else v-1", ParameterBlock::Common, "Reverb Type", Comparison::AtMost, 5},
      {"v if WG Wave Source = 0 else v-1", ParameterBlock::Tone, "WG Wave Source", Comparison::Equal, 0},
      {"v if WG Wave Source >= 10 else v-1", ParameterBlock::Tone, "WG Wave Source", Comparison::AtLeast, 10},
      {"v if Hold Control > 127 else v-1", ParameterBlock::Tone, "Hold Control", Comparison::Above, 127},
  };
  for (const Case& c : cases) {
    // The block decides which rows the tested name is looked up among.
    const ShownRule rule = ParseShown(c.shown, c.block);
    EXPECT_EQ(rule.form.kind, ShownKind::Number) << c.shown;
    // otherwise holds the else branch, and v-1 gives it base -1.
    EXPECT_EQ(rule.otherwise.base, -1) << c.shown;
    EXPECT_EQ(rule.condition_row, RowNamed(c.tested, c.block)) << c.shown;
    EXPECT_EQ(rule.comparison, c.comparison) << c.shown;
    EXPECT_EQ(rule.operand, c.operand) << c.shown;
  }
  // Given no block, this tone form is refused.
  EXPECT_EQ(ParseShown("v if WG Wave Source = 0 else v").form.kind, ShownKind::Invalid);
}

}  // namespace
}  // namespace orvanel
