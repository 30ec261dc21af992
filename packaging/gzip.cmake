# cmake -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: FILE compressed as Debian
# wants it (gzip -9, no name or time stamp, so the same input gives the same
# bytes).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${IN} failed: ${result}")
endif()
