include(${CMAKE_CURRENT_LIST_DIR}/LibraryDeps.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LibraryReach.cmake)
kvt_library_reach(${CMAKE_CURRENT_LIST_DIR}/LibraryDeps.cmake)

# kvt_library(<name> [LIBS target...])
# One static library per source folder; every .cpp under the folder (its
# subfolders included, but not a subfolder with a CMakeLists.txt of its own)
# belongs to it.  It links the libraries that
# cmake/LibraryDeps.cmake names for it, and the outside ones given as LIBS.
#
# Its include path is a folder of the build tree holding a link to its own
# source folder and one to each library it may use, nothing else: an
# include of a header of any other library by its name ("store/KVTPIO.h",
# <store/KVTPIO.h>) is not found.  The folder is public, so what links the
# library sees the same (a higher library's folder holds all of these).
function(kvt_library name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  if(NOT name IN_LIST KVT_LIBRARIES)
    message(FATAL_ERROR "kvt_library(${name}): not in cmake/LibraryDeps.cmake")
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
  file(REMOVE_RECURSE ${include_dir})  # links of libraries it may no longer use go
  file(MAKE_DIRECTORY ${include_dir})
  foreach(lib IN LISTS reach_${name})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${lib} ${include_dir}/${lib} RESULT failed SYMBOLIC)
    if(failed)
      message(FATAL_ERROR "kvt_library(${name}): cannot link ${include_dir}/${lib}: ${failed}")
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${include_dir})
  target_link_libraries(${name} PUBLIC ${KVT_DEPS_${name}} ${A_LIBS})
endfunction()
