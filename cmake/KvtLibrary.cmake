# The list of libraries: cmake/LibraryDeps.cmake, or the one a test project
# names in KVT_DEPS_FILE before it includes this file.
if(NOT KVT_DEPS_FILE)
  set(KVT_DEPS_FILE ${CMAKE_CURRENT_LIST_DIR}/LibraryDeps.cmake)
endif()
set(KVT_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${KVT_DEPS_FILE})
include(${CMAKE_CURRENT_LIST_DIR}/LibraryReach.cmake)
kvt_library_reach(${KVT_DEPS_FILE})

# kvt_library(<name> [LIBS target...])
# One static library per source folder; every .cpp under the folder (its
# subfolders included, but not a subfolder with a CMakeLists.txt of its own)
# belongs to it.  It links the libraries that
# cmake/LibraryDeps.cmake names for it, and the outside ones given as LIBS.
#
# Its include path is a folder of the build tree, build/include/<name>/root,
# holding a copy of the folder tree of its own source folder and of each
# library it may use, with a link to each of their files, and nothing else:
# an include of a header of any other library by its name
# ("store/KVTPIO.h", <store/KVTPIO.h>) is not found, nor by a path that
# climbs out of a folder of it (<common/../store/KVTPIO.h> would leave a link
# to a folder by the folder's real parent), nor from the folder above the
# root, which holds only the root.  The folder is public, so what links the
# library sees the same (a higher library's folder holds all of these).
#
# After the library is built, cmake/CheckLayeringAsCompiled.cmake reads the
# dependency files the compiler wrote for its objects and fails the build
# when the compiler read a header of a library this one may not use, however
# the include was written.
function(kvt_library name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  if(NOT name IN_LIST KVT_LIBRARIES)
    message(FATAL_ERROR "kvt_library(${name}): not in ${KVT_DEPS_FILE}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(own IN LISTS own_lists)
    get_filename_component(sub ${own} DIRECTORY)
    foreach(src IN LISTS srcs)
      string(FIND "${src}" "${sub}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM srcs ${src})
      endif()
    endforeach()
  endforeach()
  add_library(${name} STATIC ${srcs})
  set(include_dir ${CMAKE_BINARY_DIR}/include/${name})
  set(root ${include_dir}/root)
  file(REMOVE_RECURSE ${include_dir})  # files and libraries it may no longer use go
  file(MAKE_DIRECTORY ${root})
  foreach(lib IN LISTS reach_${name})
    # A file added later makes the build configure again and link it here.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false
         RELATIVE ${PROJECT_SOURCE_DIR}/${lib} ${PROJECT_SOURCE_DIR}/${lib}/*)
    foreach(file IN LISTS files)
      get_filename_component(folder ${root}/${lib}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${lib}/${file} ${root}/${lib}/${file} RESULT failed SYMBOLIC)
      if(failed)
        message(FATAL_ERROR "kvt_library(${name}): cannot link ${root}/${lib}/${file}: ${failed}")
      endif()
    endforeach()
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${KVT_DEPS_${name}} ${A_LIBS})

  # Where the check finds the library's dependency files (the compiler
  # writes them beside the objects: -MD) and the folder their relative paths
  # start from, the one the compiler runs in.  Ninja reads and deletes them.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    message(FATAL_ERROR "kvt_library: the layering check reads the compiler's dependency files, which Ninja deletes; use a Makefile generator")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/CMakeFiles/kvt-layering/${name}.cmake
    "set(object_dir [==[${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir]==])\n"
    "set(compile_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDEPS_FILE=${KVT_DEPS_FILE}
            -DBUILD_DIR=${CMAKE_BINARY_DIR} -DLIBRARIES=${name} -DREAD=objects -DARCHIVE=$<TARGET_FILE:${name}>
            -P ${KVT_CMAKE_DIR}/CheckLayeringAsCompiled.cmake
    COMMENT "Checking the headers read for ${name} against ${KVT_DEPS_FILE}"
    VERBATIM)

  # A header of the library that only libraries above it include is never
  # read for its own library's objects: the preprocessor reads each header
  # on its own, with the library's include path and definitions, and writes
  # what it opened beside the objects' dependency files, which the check
  # then reads too.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.hh ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.hxx ${CMAKE_CURRENT_SOURCE_DIR}/*.inl ${CMAKE_CURRENT_SOURCE_DIR}/*.inc
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ipp ${CMAKE_CURRENT_SOURCE_DIR}/*.tcc)
  set(standard)
  if(CMAKE_CXX_STANDARD)
    set(standard -std=c++${CMAKE_CXX_STANDARD})
  endif()
  set(includes "$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>")
  set(definitions "$<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>")
  set(header_deps)
  foreach(header IN LISTS headers)
    set(dep ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/headers/${header}.d)
    get_filename_component(dep_folder ${dep} DIRECTORY)
    add_custom_command(OUTPUT ${dep}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dep_folder}
      COMMAND ${CMAKE_CXX_COMPILER} ${standard} -w "$<TARGET_PROPERTY:${name},COMPILE_OPTIONS>"
              "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
              "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
              -x c++ -M -MQ ${dep} -MF ${dep} ${CMAKE_CURRENT_SOURCE_DIR}/${header}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${header}
      DEPFILE ${dep}
      COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND header_deps ${dep})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/headers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDEPS_FILE=${KVT_DEPS_FILE}
            -DBUILD_DIR=${CMAKE_BINARY_DIR} -DLIBRARIES=${name} -DREAD=headers
            -P ${KVT_CMAKE_DIR}/CheckLayeringAsCompiled.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${header_deps} ${KVT_DEPS_FILE}
    COMMENT "Checking the headers ${name}'s own headers read against ${KVT_DEPS_FILE}"
    VERBATIM)
  add_custom_target(${name}_headers ALL DEPENDS ${stamp})
endfunction()
