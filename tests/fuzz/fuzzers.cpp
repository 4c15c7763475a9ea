// libFuzzer targets, one program each, chosen by ORVANEL_FUZZ_TARGET: any
// bytes must end, never crash, never read out of bounds and keep the target's
// promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using orvanel::FuzzTarget;
  const FuzzTarget* target = std::find_if(std::begin(orvanel::FuzzTargets), std::end(orvanel::FuzzTargets),
                                          [](const FuzzTarget& t) { return t.name == ORVANEL_FUZZ_TARGET; });
  if (const std::string broken = target->run({data, size}); !broken.empty()) {
    std::fprintf(stderr, "%s: %s\n", ORVANEL_FUZZ_TARGET, broken.c_str());
    std::abort();
  }
  return 0;
}
