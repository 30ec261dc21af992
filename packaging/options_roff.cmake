# cmake -DPROGRAM=path/to/program -DOUT=NAME.options.roff -P options_roff.cmake
# The list of options of a manual page: the program prints it as roff from its
# own table of options when it is given the hidden argument
# --print-options-roff (not one of its options, not in its --help).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
                        ${PROGRAM} --print-options-roff
                OUTPUT_FILE ${OUT}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${PROGRAM} --print-options-roff failed: ${result}")
endif()
file(RENAME ${OUT}.new ${OUT})
