# cmake -DSOURCE_DIR=<tree> [-DDEPS_FILE=<file>] -P CheckLayering.cmake
#
# Fails when a library's source includes a header of a library that it
# cannot reach through the dependencies cmake/LibraryDeps.cmake names for
# it (directly or through the libraries those name in turn).  Each crossing
# is reported with its file, line and the two libraries.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: SOURCE_DIR not set")
endif()
if(NOT DEPS_FILE)
  set(DEPS_FILE ${SOURCE_DIR}/cmake/LibraryDeps.cmake)
endif()
include(${DEPS_FILE})

# What each library may include: itself and everything its dependencies
# reach.  The list runs lowest first, so the dependencies are done before.
foreach(lib IN LISTS KVT_LIBRARIES)
  set(reach_${lib} ${lib})
  foreach(dep IN LISTS KVT_DEPS_${lib})
    if(NOT dep IN_LIST KVT_LIBRARIES)
      message(FATAL_ERROR "${DEPS_FILE}: ${lib} names ${dep}, which is no library of the list")
    endif()
    if(NOT DEFINED reach_${dep})
      message(FATAL_ERROR "${DEPS_FILE}: ${lib} names ${dep}, which comes after it in KVT_LIBRARIES")
    endif()
    list(APPEND reach_${lib} ${reach_${dep}})
  endforeach()
  list(REMOVE_DUPLICATES reach_${lib})
endforeach()

set(crossings 0)
set(scanned 0)
foreach(lib IN LISTS KVT_LIBRARIES)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${lib}/*.h ${SOURCE_DIR}/${lib}/*.cpp ${SOURCE_DIR}/${lib}/*.inc)
  foreach(source IN LISTS sources)
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    set(content "")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*$" "\\1" target "${line}")
      if(NOT target IN_LIST KVT_LIBRARIES OR target IN_LIST reach_${lib})
        continue()
      endif()
      # The line number: newlines before the include.
      if(content STREQUAL "")
        file(READ ${source} content)
      endif()
      string(FIND "${content}" "${line}" at)
      string(SUBSTRING "${content}" 0 ${at} before)
      string(REGEX MATCHALL "\n" newlines "${before}")
      list(LENGTH newlines number)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      set(uses "${KVT_DEPS_${lib}}")
      if(uses STREQUAL "")
        set(uses "nothing")
      endif()
      message("${shown}:${number}: ${lib} includes ${header}, but ${lib} may not use ${target} "
              "(${lib} may use: ${uses})")
      math(EXPR crossings "${crossings} + 1")
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "CheckLayering: no sources under ${SOURCE_DIR}")
endif()
if(crossings GREATER 0)
  message(FATAL_ERROR "${crossings} include(s) cross the library list in ${DEPS_FILE}")
endif()
message(STATUS "${scanned} files keep to ${DEPS_FILE}")
