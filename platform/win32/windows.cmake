# What only the Windows build has: the user's zip, and Wine to run its tests
# in a prefix of the build's own. Cross-built with
# platform/win32/toolchain.cmake.

# Every test program runs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine.sh ${CMAKE_BINARY_DIR}/wine)

# Both programs and a short text on how to use them.
set(readme_title "Orvanel ${PROJECT_VERSION} for Windows")
string(LENGTH "${readme_title}" readme_title_length)
string(REPEAT "=" ${readme_title_length} readme_title_rule)
configure_file(platform/win32/README.txt.in README.txt NEWLINE_STYLE WIN32)
set(zip orvanel-${PROJECT_VERSION}-windows.zip)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip orvanel.exe orvanel-bank.exe README.txt
  DEPENDS orvanel orvanel-bank ${CMAKE_BINARY_DIR}/README.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${zip})

