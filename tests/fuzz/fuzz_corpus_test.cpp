// Every case in the fuzz corpora, as an ordinary test: the committed seeds
// and whatever the last fuzz run kept. Under the sanitizers a memory fault
// fails here too.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz_cases.h"
#include "support/temp_folder.h"

namespace orvanel {
namespace {

TEST(FuzzCorpus, EveryCaseKeepsItsTargetsPromises) {
  for (const FuzzTarget& target : FuzzTargets) {
    std::size_t cases = 0;
    for (const std::filesystem::path root : {ORVANEL_FUZZ_SEEDS, ORVANEL_FUZZ_FOUND}) {
      const std::filesystem::path folder = root / target.name;
      if (!std::filesystem::is_directory(folder)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(target.run(testing::ReadBytes(entry.path().string())), "");
        ++cases;
      }
    }
    EXPECT_GT(cases, 0U) << target.name << " has no seeds";
  }
}

}  // namespace
}  // namespace orvanel
