# What nearly every file of a target includes, parsed once for the target
# instead of once a file: in a file of a hundred lines, parsing the standard
# library took most of its compile.
function(orvanel_precompile target)
  target_precompile_headers(${target} PRIVATE <algorithm> <array> <cstddef> <cstdint> <iostream> <optional> <span>
                            <string> <string_view> <vector> ${ARGN})
endfunction()

# A test target's files, each of which includes GoogleTest.
function(orvanel_precompile_tests target)
  orvanel_precompile(${target} <gtest/gtest.h> <filesystem> <functional> ${ARGN})
endfunction()
