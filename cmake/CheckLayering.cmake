# cmake -DSOURCE_DIR=<tree> [-DDEPS_FILE=<file>] -P CheckLayering.cmake
#
# Fails when a library's source includes a header of a library that it
# cannot reach through the dependencies cmake/LibraryDeps.cmake names for
# it (directly or through the libraries those name in turn).  Each crossing
# is reported with its file, line and the two libraries.
#
# Every file under a library's folder is read, whatever its kind, and every
# include form counts: quoted or in angle brackets, with a library's name in
# front ("store/KVTPIO.h") or a path relative to the including file
# ("../store/KVTPIO.h") or absolute; #include_next and #import too, the
# digraph %: for #, and comments or blanks between the parts; a header
# found only inside another library's folder (through an include path set
# to that folder) counts as that library's.  An include whose header is
# named by a macro cannot be read here, so it is refused.
# This is the quick answer, before anything is built; what the compiler
# read while building each library is checked by
# CheckLayeringAsCompiled.cmake, which no way of writing an include escapes.
# (The build gives each library only its own folder and those it may use as
# include paths, so a crossing by a library's name does not compile either.)
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: SOURCE_DIR not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" REALPATH)
if(NOT DEPS_FILE)
  set(DEPS_FILE ${SOURCE_DIR}/cmake/LibraryDeps.cmake)
endif()
include(${DEPS_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/LibraryReach.cmake)
kvt_library_reach(${DEPS_FILE})

# Blanks and block comments that may stand between the parts of a directive.
set(gap "([ \t]|/\\*([^*]|\\*+[^*/])*\\*+/)")
set(directive "^${gap}*(#|%:)${gap}*(include_next|include|import)")

set(crossings 0)
set(scanned 0)

# Reports one include of `source` (library `lib`) that reaches `target`.
function(report source lib line header target why)
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
  set(uses "${KVT_DEPS_${lib}}")
  if(uses STREQUAL "")
    set(uses "nothing")
  endif()
  if(why STREQUAL "")
    set(why "but ${lib} may not use ${target} (${lib} may use: ${uses})")
  endif()
  message("${shown}:${line}: ${lib} includes ${header}, ${why}")
  math(EXPR n "${crossings} + 1")
  set(crossings ${n} PARENT_SCOPE)
endfunction()

# The library a path in the tree belongs to (empty: none of the list).
function(library_of path out)
  set(${out} "" PARENT_SCOPE)
  cmake_path(IS_PREFIX SOURCE_DIR "${path}" NORMALIZE inside)
  if(NOT inside)
    return()
  endif()
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${path})
  string(REGEX REPLACE "/.*$" "" top "${rel}")
  if(top IN_LIST KVT_LIBRARIES)
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

# Every file of every library, each path followed by ";", to find a header
# that an include path pointing into a library's folder would reach.
set(all_files "")
foreach(lib IN LISTS KVT_LIBRARIES)
  file(GLOB_RECURSE sources_${lib} LIST_DIRECTORIES false ${SOURCE_DIR}/${lib}/*)
  foreach(f IN LISTS sources_${lib})
    string(APPEND all_files "${f};")
  endforeach()
endforeach()

foreach(lib IN LISTS KVT_LIBRARIES)
  set(sources ${sources_${lib}})
  foreach(source IN LISTS sources)
    math(EXPR scanned "${scanned} + 1")
    file(READ ${source} content)
    if(NOT content MATCHES "(include|import)")
      continue()
    endif()
    # Lines ending in a backslash go on in the next line (the line numbers
    # told count the joined lines as one).
    string(REGEX REPLACE "\\\\\r?\n" "" content "${content}")
    # One list element a line: brackets and semicolons would be read as
    # list syntax, so they are kept as placeholders until a line is taken.
    string(REPLACE "[" "<LB>" content "${content}")
    string(REPLACE "]" "<RB>" content "${content}")
    string(REPLACE ";" "<SC>" content "${content}")
    string(REGEX REPLACE "\r?\n" ";" lines "${content}")
    get_filename_component(here ${source} DIRECTORY)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "${directive}")
        continue()
      endif()
      string(REPLACE "<LB>" "[" line "${line}")
      string(REPLACE "<RB>" "]" line "${line}")
      string(REPLACE "<SC>" ";" line "${line}")
      string(REGEX REPLACE "${directive}${gap}*" "" operand "${line}")
      if(operand MATCHES "^\"([^\"]*)\"")
        set(header "${CMAKE_MATCH_1}")
        set(quoted TRUE)
      elseif(operand MATCHES "^<([^>]*)>")
        set(header "${CMAKE_MATCH_1}")
        set(quoted FALSE)
      else()
        report(${source} ${lib} ${number} "${operand}" ""
               "a header named through a macro, which this check cannot follow: name the header itself")
        continue()
      endif()
      # Where the compiler would look: beside the including file first (a
      # quoted name), then from the include paths, whose folders are named
      # after the libraries.
      if(IS_ABSOLUTE "${header}")
        set(found "${header}")
      elseif(quoted AND EXISTS "${here}/${header}")
        set(found "${here}/${header}")
      else()
        set(found "${SOURCE_DIR}/${header}")
      endif()
      cmake_path(NORMAL_PATH found)
      if(EXISTS "${found}")
        file(REAL_PATH "${found}" found)
      endif()
      library_of("${found}" target)
      if(target STREQUAL "" AND NOT EXISTS "${found}" AND NOT IS_ABSOLUTE "${header}")
        # Neither beside the file nor from the root: a system header, or
        # one inside a library's folder that only an include path set to
        # that folder would find.
        string(FIND "${all_files}" "/${header};" at)
        if(NOT at EQUAL -1)
          string(SUBSTRING "${all_files}" 0 ${at} before)
          string(REGEX REPLACE "^.*;" "" before "${before}")
          library_of("${before}/${header}" target)
        endif()
      endif()
      if(target STREQUAL "" OR target IN_LIST reach_${lib})
        continue()
      endif()
      report(${source} ${lib} ${number} "${header}" ${target} "")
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
