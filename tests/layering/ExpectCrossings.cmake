# cmake -DCHECK=<CheckLayering.cmake> -DPLANTED=<folder> -DWORK=<folder> -P ExpectCrossings.cmake
#
# Runs the layering check on a copy of the planted tree, in which the lower
# library includes the upper one in every form, and fails unless the check
# fails naming each of those includes and none of the lawful ones.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(COPY "${PLANTED}/" DESTINATION "${WORK}")
# An absolute path cannot be written into the planted files themselves.
file(WRITE "${WORK}/low/Absolute.h" "#pragma once\n#include \"${WORK}/high/High.h\"\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DDEPS_FILE=${WORK}/LibraryDeps.cmake -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)

set(expected
  "low/Absolute.h:2: low includes ${WORK}/high/High.h, but low may not use high"
  "low/Angle.cpp:1: low includes high/High.h, but low may not use high"
  "low/ByIncludePath.h:3: low includes High.h, but low may not use high"
  "low/Continued.h:2: low includes high/High.h, but low may not use high"
  "low/Header.hpp:2: low includes high/High.h, but low may not use high"
  "low/Low.h:3: low includes high/High.h, but low may not use high"
  "low/Macro.h:3: low includes KVT_HIGH, a header named through a macro"
  "low/NoSuffix:1: low includes high/High.h, but low may not use high"
  "low/Relative.h:3: low includes ../high/High.h, but low may not use high"
  "low/Spaced.inc:1: low includes high/High.h, but low may not use high"
  "low/Spaced.inc:2: low includes high/High.h, but low may not use high"
  "low/Spaced.inc:3: low includes high/High.h, but low may not use high"
  "low/Spaced.inc:4: low includes high/High.h, but low may not use high"
  "low/sub/Deep.ipp:1: low includes ../../high/High.h, but low may not use high")

set(failed FALSE)
if(result EQUAL 0)
  message("the check passed a tree with crossings")
  set(failed TRUE)
endif()
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message("not reported: ${line}")
    set(failed TRUE)
  endif()
endforeach()
list(LENGTH expected want)
string(REGEX MATCHALL "\n?[^\n]*: low includes " reported "${out}")
list(LENGTH reported got)
if(NOT got EQUAL want)
  message("${got} includes reported, ${want} expected")
  set(failed TRUE)
endif()
string(REGEX MATCHALL "[^\n]*high includes[^\n]*" lawful "${out}")
if(lawful)
  message("lawful includes reported: ${lawful}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "The layering check's output:\n${out}")
endif()
message(STATUS "all ${want} crossings named")
