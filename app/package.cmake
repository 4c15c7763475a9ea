# The Debian package of both programs (./make.sh package): orvanel and
# orvanel-bank in /usr/bin, the desktop entry and its icon, their manual
# pages, and the files Debian asks of every package. The dependencies are
# what dpkg-shlibdeps finds the programs linked against.

set(ORVANEL_PACKAGE_MAINTAINER "Orvanel maintainers <maintainers@orvanel.org>" CACHE STRING
    "The Debian package's maintainer")

# The changelog, gzipped as Debian keeps it (no name or time in the gzip
# header, so the same sources make the same package), dated as the version.
string(REGEX MATCH "\\(([0-9]+)-([A-Za-z]+)-([0-9]+)\\)" version_date "${version_line}")
execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} 20${CMAKE_MATCH_3}"
                OUTPUT_VARIABLE package_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(app/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.gz
  COMMAND gzip -9nc changelog > changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/debian
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS debian/changelog.gz)
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/orvanel)
install(FILES app/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${package_docs})

# The manual pages, gzipped likewise: the window's written here, the
# tool's made from its own help.
add_custom_command(OUTPUT man/orvanel.1.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/app/orvanel.1 > orvanel.1.gz
  DEPENDS app/orvanel.1
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/man
  VERBATIM)
add_custom_command(OUTPUT man/orvanel-bank.1.gz
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:orvanel-bank> -DOUT=orvanel-bank.1
          -P ${PROJECT_SOURCE_DIR}/app/manual_page.cmake
  COMMAND gzip -9nf orvanel-bank.1
  DEPENDS orvanel-bank app/manual_page.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/man
  VERBATIM)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
add_custom_target(manual_pages ALL DEPENDS man/orvanel.1.gz man/orvanel-bank.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/man/orvanel.1.gz ${CMAKE_BINARY_DIR}/man/orvanel-bank.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${ORVANEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random patch banks and a SysEx librarian for the Roland JD-800")
# The long description as dpkg shows it: lines of at most 80 columns, a
# lone "." between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[
Orvanel fills a bank of 64 Roland JD-800 patches with random settings,
each parameter within a range that keeps the sound playable, and saves it
as a SysEx file for the instrument: orvanel in a window, at one press of a
button.
.
orvanel-bank does the same from the command line, and more: it breeds
variations of a patch, shapes a bank for playing, shows every parameter as
the JD-800's panel shows it, checks any JD-800 SysEx file, and sends files
to the JD-800 and takes its memory back over MIDI (ALSA and JACK).]])
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.orvanel.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
