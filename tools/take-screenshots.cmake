# Takes the package's screenshots with the game's own console: cmake -DBINARY=... -DSCRIPT=... -DDIR=...
# -DSCREEN=WxH -DEXPECT="a;b" -P take-screenshots.cmake. Fails unless every command answers "ok" and every
# expected picture (EXPECT, names without .png) was written into DIR.
foreach(var BINARY SCRIPT DIR SCREEN EXPECT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "take-screenshots: ${var} is not set")
  endif()
endforeach()

# Strings rather than lists throughout: the commands' JSON brackets would upset CMake's list splitting.
file(READ ${SCRIPT} commands)
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\\1" commands "${commands}")
string(REGEX REPLACE "\n[ \t]*(\n[ \t]*)*" "\n" commands "\n${commands}\n")
string(REGEX REPLACE "^\n" "" commands "${commands}")
string(REGEX REPLACE "[^\n]" "" newlines "${commands}")
string(LENGTH "${newlines}" count)

# A fresh preferences store each time, so that nothing of an earlier run shows in the pictures.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/data)
file(WRITE ${DIR}/commands.txt "${commands}")
execute_process(
  COMMAND ${BINARY} --headless --console --seed 1 --screen ${SCREEN} --data-dir ${DIR}/data
  WORKING_DIRECTORY ${DIR}
  INPUT_FILE ${DIR}/commands.txt
  OUTPUT_VARIABLE answers
  ERROR_VARIABLE log
  RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${DIR}/data ${DIR}/commands.txt)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "take-screenshots: the game exited with ${rc}:\n${log}")
endif()

string(REGEX REPLACE "[^\n]" "" newlines "${answers}")
string(LENGTH "${newlines}" answered)
if(NOT answered EQUAL count)
  message(FATAL_ERROR "take-screenshots: ${count} commands but ${answered} answers:\n${answers}")
endif()
string(REGEX REPLACE "(^|\n){\"ok\":true[^\n]*" "" failed "${answers}")
string(STRIP "${failed}" failed)
if(NOT failed STREQUAL "")
  message(FATAL_ERROR "take-screenshots: a command failed: ${failed}\n(commands in ${SCRIPT})")
endif()
foreach(name IN LISTS EXPECT)
  if(NOT EXISTS ${DIR}/${name}.png)
    message(FATAL_ERROR "take-screenshots: ${SCRIPT} wrote no ${name}.png")
  endif()
endforeach()
