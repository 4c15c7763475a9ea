# What nearly every file of a target includes, parsed once for the target
# instead of once a file: in a file of a hundred lines, parsing the standard
# library took most of its compile. <iostream> only where files print: each
# file that includes it sets up the standard streams, and a program that
# links one such file carries them with all their locale machinery (the
# window on Windows: 0.75 MB of its 1.1 MB).
function(orvanel_precompile target)
  target_precompile_headers(${target} PRIVATE <algorithm> <array> <cstddef> <cstdint> <optional> <span> <string>
                            <string_view> <vector> ${ARGN})
endfunction()

# A target whose files print.
function(orvanel_precompile_printing target)
  orvanel_precompile(${target} <iostream> ${ARGN})
endfunction()

# A test target's files, each of which includes GoogleTest: they take the
# header that test_support, which every test links, made once for all.
function(orvanel_precompile_tests target)
  target_precompile_headers(${target} REUSE_FROM test_support)
endfunction()
