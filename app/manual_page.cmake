# Writes orvanel-bank's manual page from its own help, so that the two never
# part: the usage and the list of commands, then each command's --help.
#   cmake -DTOOL=orvanel-bank -DOUT=orvanel-bank.1 -P manual_page.cmake
function(help_of out_var)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN}: exit code ${result}")
  endif()
  # roff: a backslash is written \e, and a line that begins with a dot or a
  # quote would be a request.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

help_of(help --help)
help_of(version --version)
string(STRIP "${version}" version)
set(page ".TH ORVANEL-BANK 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
orvanel-bank \\- random banks of Roland JD-800 patches, checked and sent over MIDI
.SH DESCRIPTION
.nf
${help}.fi
.SH COMMANDS
")
string(REGEX MATCH "\nCommands:\n(  [a-z]+ [^\n]*\n)+" commands "${help}")
string(REGEX MATCHALL "\n  [a-z]+ " names "${commands}")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  help_of(command_help ${name} --help)
  string(APPEND page ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()
string(APPEND page ".SH SEE ALSO\norvanel(1)\n")
file(WRITE ${OUT} "${page}")
