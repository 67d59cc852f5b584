# cmake -DKVT_CMAKE=<cmake folder> -DPLANTED=<folder> -DWORK=<folder>
#       -DGENERATOR=<generator> -DCXX=<compiler> -P ExpectCompiledCrossings.cmake
#
# Builds a copy of the planted two-library tree (tests/layering/compiled),
# in folders whose names hold blanks, as the program's libraries are built,
# and fails unless:
#  - the upper library, whose includes are all lawful, builds;
#  - building the lower one fails naming every source that reaches the upper
#    one, and every header that does when read on its own (one that only the
#    upper library includes among them), with the header reached and the
#    two libraries, and nothing else; and fails again when built again;
#  - the check run on its own over the build tells the same;
#  - none of the probes, which climb from the lower library's include
#    folder to the upper one's, compiles.
cmake_minimum_required(VERSION 3.25)

set(tree "${WORK}/planted tree")
set(build "${WORK}/build folder")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${PLANTED}/" DESTINATION "${tree}")

set(failed FALSE)
function(fail text)
  message("${text}")
  set(failed TRUE PARENT_SCOPE)
endfunction()

function(run out_result out_output)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

run(result out ${CMAKE_COMMAND} -S "${tree}" -B "${build}" -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX} -DKVT_CMAKE=${KVT_CMAKE})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The planted tree does not configure:\n${out}")
endif()

# The upper library alone (its own objects, without building the lower).
run(result out ${CMAKE_COMMAND} --build "${build}" --target high/fast)
if(NOT result EQUAL 0)
  fail("The lawful library's build failed:\n${out}")
endif()

set(expected)
foreach(source IN ITEMS Relative CommentOverTwoLines ByteOrderMark FormFeed VerticalTab
                        LoneCarriageReturns ContinuedInside ContinuedAfterBlank ThroughNoLibrary
                        UpFromTheIncludeRoot ThroughItsHeader)
  list(APPEND expected "low/${source}.cpp: low reads high/High.h, a header of high, but low may not use high")
endforeach()
foreach(header IN ITEMS Hidden OnlyAbove)
  list(APPEND expected "low/${header}.h: low reads high/High.h, a header of high, but low may not use high")
endforeach()
list(LENGTH expected want)

function(expect_crossings what result out)
  if(result EQUAL 0)
    fail("${what} passed a library that reads an upper one's header")
  endif()
  foreach(line IN LISTS expected)
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
      fail("${what}: not reported: ${line}")
    endif()
  endforeach()
  string(REGEX MATCHALL "[^\n]* reads [^\n]*" reported "${out}")
  list(LENGTH reported got)
  if(NOT got EQUAL want)
    fail("${what}: ${got} crossings reported, ${want} expected")
  endif()
  string(FIND "${out}" "high reads" at)
  if(NOT at EQUAL -1)
    fail("${what}: a lawful include reported")
  endif()
  if(failed)
    message("${what}'s output:\n${out}")
  endif()
  set(failed ${failed} PARENT_SCOPE)
endfunction()

# -k: the objects' check and the headers' check both run.
run(result out ${CMAKE_COMMAND} --build "${build}" -- -k)
expect_crossings("The build" "${result}" "${out}")
run(result out ${CMAKE_COMMAND} --build "${build}" -- -k)
expect_crossings("The second build" "${result}" "${out}")
run(result out ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DBUILD_DIR=${build}
    -DDEPS_FILE=${tree}/LibraryDeps.cmake -P ${KVT_CMAKE}/CheckLayeringAsCompiled.cmake)
expect_crossings("The check over the build" "${result}" "${out}")

foreach(probe IN ITEMS Sibling SiblingRoot OutOfALinkedFolder)
  run(result out ${CMAKE_COMMAND} --build "${build}" --target probe_${probe})
  if(result EQUAL 0 OR NOT out MATCHES "No such file or directory")
    fail("probes/${probe}.cpp compiled (or failed otherwise) with the lower library's include path:\n${out}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "The planted crossings were not all caught")
endif()
message(STATUS "all ${want} planted crossings named; no probe compiled")
