# cmake -DSOURCE=NAME.1.in -DOPTIONS=NAME.options.roff -DPAGE=NAME.1
#       -DVERSION=X.Y -P man_page.cmake
# Makes a manual page from its source: the line "@OPTIONS@" becomes the
# options list (roff, made from the program's table of options), @VERSION@
# the project's version. Writes PAGE and PAGE.gz (compressed as Debian
# installs manual pages).
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE} text)
file(READ ${OPTIONS} options)
string(FIND "${text}" "\n@OPTIONS@\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} has no line @OPTIONS@ for its list of options")
endif()
string(REGEX REPLACE "\n+$" "" options "${options}")
string(REPLACE "\n@OPTIONS@\n" "\n${options}\n" text "${text}")
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
file(WRITE ${PAGE} "${text}")
execute_process(COMMAND gzip -9 -n -c ${PAGE} OUTPUT_FILE ${PAGE}.gz RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${PAGE} failed: ${result}")
endif()
