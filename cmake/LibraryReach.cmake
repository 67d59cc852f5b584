# kvt_library_reach(<deps file>)
# Sets reach_<lib> for every library of KVT_LIBRARIES: the library itself
# and every library its dependencies reach, directly or through others.
# The list runs lowest first, so a library's dependencies are done before it;
# a name that is no library, or one that comes later, is an error.
macro(kvt_library_reach deps_file)
  foreach(_lib IN LISTS KVT_LIBRARIES)
    set(reach_${_lib} ${_lib})
    foreach(_dep IN LISTS KVT_DEPS_${_lib})
      if(NOT _dep IN_LIST KVT_LIBRARIES)
        message(FATAL_ERROR "${deps_file}: ${_lib} names ${_dep}, which is no library of the list")
      endif()
      if(NOT DEFINED reach_${_dep})
        message(FATAL_ERROR "${deps_file}: ${_lib} names ${_dep}, which comes after it in KVT_LIBRARIES")
      endif()
      list(APPEND reach_${_lib} ${reach_${_dep}})
    endforeach()
    list(REMOVE_DUPLICATES reach_${_lib})
  endforeach()
endmacro()
