// The values of the options that say how far patches are bred and what
// holds still: --amount and --keep, for generate --from and climb, each
// command with its own words for them.
#pragma once

#include "bank/patch_locks.h"
#include "cli/arguments.h"

namespace orvanel {

// The whole percent, 0 to 100, that `option` gives ("30" or "30%"); a usage
// error for any other value. The option must be given.
unsigned ReadAmount(const Arguments& arguments, const Option& option);

// Every value of `option`: lock names separated by commas, each a group or
// a tone letter; a usage error that names the locks for any other name.
PatchLocks ReadLocks(const Arguments& arguments, const Option& option);

}  // namespace orvanel
