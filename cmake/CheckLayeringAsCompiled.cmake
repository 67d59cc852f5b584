# cmake -DSOURCE_DIR=<tree> -DBUILD_DIR=<build> [-DDEPS_FILE=<file>]
#       [-DLIBRARIES=<lib;...>] [-DREAD=objects|headers] [-DARCHIVE=<library file>]
#       -P CheckLayeringAsCompiled.cmake
#
# Fails when the compiler, building a library, read a header of a library
# that it cannot reach through the dependencies cmake/LibraryDeps.cmake names
# for it.  It reads the dependency files the compiler wrote beside each
# object (-MD), which list every file the compiler opened, by the path it
# opened: however the include was written (a relative path, a link, a
# comment or a continued line in the directive, a header in a folder that
# is no library passing it on), the file's real place decides whose header
# it is.  Each crossing is reported with the source compiled, the header and
# the two libraries.  The build also has the preprocessor read each header
# of a library on its own (kvt_library()): a header that only libraries
# above its own include is checked as its own library's too.
# LIBRARIES: only those (default: all of the list); READ: only the objects'
# or only the headers' dependency files (default: both); ARCHIVE: removed
# on a crossing, so that the next build checks again.
#
# kvt_library() runs this after each library is built, from the file it
# writes under <build>/CMakeFiles/kvt-layering/ to say where the library's
# objects are.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT BUILD_DIR)
  message(FATAL_ERROR "CheckLayeringAsCompiled: SOURCE_DIR and BUILD_DIR must be set")
endif()
file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)
if(NOT DEPS_FILE)
  set(DEPS_FILE ${SOURCE_DIR}/cmake/LibraryDeps.cmake)
endif()
include(${DEPS_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/LibraryReach.cmake)
kvt_library_reach(${DEPS_FILE})
if(NOT LIBRARIES)
  set(LIBRARIES ${KVT_LIBRARIES})
endif()

# Stand-ins for what the list syntax would read: semicolons and brackets in
# a path, and the blank a dependency file writes as "\ ".
string(ASCII 1 kSemicolon)
string(ASCII 2 kOpen)
string(ASCII 3 kClose)
string(ASCII 4 kBlank)

# The library a real path belongs to (empty: none of the list).
function(library_of path out)
  set(${out} "" PARENT_SCOPE)
  cmake_path(IS_PREFIX SOURCE_DIR "${path}" NORMALIZE inside)
  if(NOT inside)
    return()
  endif()
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${path}")
  string(REGEX REPLACE "/.*$" "" top "${rel}")
  if(top IN_LIST KVT_LIBRARIES)
    set(${out} ${top} PARENT_SCOPE)
  endif()
endfunction()

function(shown path out)
  cmake_path(IS_PREFIX SOURCE_DIR "${path}" NORMALIZE inside)
  if(inside)
    file(RELATIVE_PATH path "${SOURCE_DIR}" "${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

set(crossings 0)
set(checked 0)
foreach(lib IN LISTS LIBRARIES)
  if(NOT lib IN_LIST KVT_LIBRARIES)
    message(FATAL_ERROR "CheckLayeringAsCompiled: ${lib} is no library of ${DEPS_FILE}")
  endif()
  set(where ${BUILD_DIR}/CMakeFiles/kvt-layering/${lib}.cmake)
  if(NOT EXISTS "${where}")
    message(FATAL_ERROR "CheckLayeringAsCompiled: ${lib} was not configured in ${BUILD_DIR} (no ${where})")
  endif()
  include("${where}")  # object_dir, compile_dir
  set(depfiles)
  if(NOT READ STREQUAL "headers")
    file(GLOB_RECURSE objects LIST_DIRECTORIES false "${object_dir}/*.o.d")
    if(NOT objects)
      message(FATAL_ERROR "CheckLayeringAsCompiled: no dependency files for ${lib}'s objects in ${object_dir}: build it first")
    endif()
    list(APPEND depfiles ${objects})
  endif()
  if(NOT READ STREQUAL "objects")
    # A library may have no headers of its own.
    file(GLOB_RECURSE headers LIST_DIRECTORIES false "${object_dir}/headers/*.d")
    list(APPEND depfiles ${headers})
  endif()
  set(uses "${KVT_DEPS_${lib}}")
  if(uses STREQUAL "")
    set(uses "nothing")
  endif()
  set(told "")
  foreach(depfile IN LISTS depfiles)
    file(READ "${depfile}" content)
    string(REPLACE ";" "${kSemicolon}" content "${content}")
    string(REPLACE "[" "${kOpen}" content "${content}")
    string(REPLACE "]" "${kClose}" content "${content}")
    string(REGEX REPLACE "\\\\\r?\n" " " content "${content}")
    string(REPLACE "\\ " "${kBlank}" content "${content}")
    string(REPLACE "\\#" "#" content "${content}")
    string(REPLACE "$$" "$" content "${content}")
    # The target (written unquoted, so perhaps with blanks) ends at the
    # first colon before a blank; the first file after it is the source.
    set(end -1)
    foreach(colon ": " ":\t" ":\r" ":\n")
      string(FIND "${content}" "${colon}" at)
      if(at GREATER -1 AND (end EQUAL -1 OR at LESS end))
        set(end ${at})
      endif()
    endforeach()
    if(end EQUAL -1)
      continue()  # no rule: not a dependency file
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${content}" ${end} -1 content)
    string(STRIP "${content}" content)
    string(REGEX REPLACE "[ \t\r\n]+" ";" words "${content}")
    list(FILTER words EXCLUDE REGEX ":$")  # the targets of any further rules
    list(FILTER words EXCLUDE REGEX "^/usr/")
    list(POP_FRONT words source)
    if(NOT source)
      continue()
    endif()
    set(files ${source} ${words})
    set(real_files "")
    set(opened_files "")
    foreach(f IN LISTS files)
      string(REPLACE "${kSemicolon}" ";" f "${f}")
      string(REPLACE "${kOpen}" "[" f "${f}")
      string(REPLACE "${kClose}" "]" f "${f}")
      string(REPLACE "${kBlank}" " " f "${f}")
      if(NOT IS_ABSOLUTE "${f}")
        set(f "${compile_dir}/${f}")
      endif()
      if(EXISTS "${f}")
        file(REAL_PATH "${f}" real)
      else()
        set(real "")  # gone since: the next build compiles it again
      endif()
      list(APPEND real_files "${real}")
      list(APPEND opened_files "${f}")
    endforeach()
    list(POP_FRONT real_files source_real)
    list(POP_FRONT opened_files)
    if(NOT source_real)
      continue()  # an object of a source that is no more
    endif()
    math(EXPR checked "${checked} + 1")
    shown("${source_real}" source_shown)
    foreach(real opened IN ZIP_LISTS real_files opened_files)
      if(real STREQUAL "")
        continue()
      endif()
      library_of("${real}" target)
      if(target STREQUAL "" OR target IN_LIST reach_${lib})
        continue()
      endif()
      shown("${real}" header)
      set(line "${source_shown}: ${lib} reads ${header}, a header of ${target}, but ${lib} may not use ${target} (${lib} may use: ${uses}), opened as ${opened}")
      if(NOT line IN_LIST told)
        list(APPEND told "${line}")
        message("${line}")
        math(EXPR crossings "${crossings} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(crossings GREATER 0)
  if(ARCHIVE)
    file(REMOVE "${ARCHIVE}")
  endif()
  message(FATAL_ERROR "${crossings} header(s) read across the library list in ${DEPS_FILE}")
endif()
message(STATUS "what the compiler read for ${checked} sources and headers of ${LIBRARIES} keeps to ${DEPS_FILE}")
