# cmake -DBUILD=<build folder> -DPREFIX=<folder to install into> -DWORK=<scratch folder>
#       -DDATA=<tests/workspace/data> -DDATA_CHECK=<tests/CheckDataFolder.cmake>
#       -DWINDOW_TESTS=<workspace_gui_tests> -P InstalledProgram.cmake
set(converters MSWD6_32.WPC MSWRD632.WPC MSWRD832.WPC WRITE32.WPC)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown}: ${result}\n${out}")
  endif()
endfunction()

function(expect_converters folder)
  foreach(name IN LISTS converters)
    if(NOT EXISTS "${folder}/${name}")
      message(FATAL_ERROR "${folder}/${name} is missing")
    endif()
  endforeach()
endfunction()

# The build of the program alone (scripts/run's) makes its converters.
file(REMOVE_RECURSE "${BUILD}/bin/converters")
run(${CMAKE_COMMAND} --build "${BUILD}" --target kvt2000)
expect_converters("${BUILD}/bin/converters")

# The installed tree: the program, its converters beside it, its data folder.
file(REMOVE_RECURSE "${PREFIX}" "${WORK}")
run(${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}")
if(NOT EXISTS "${PREFIX}/bin/kvt2000")
  message(FATAL_ERROR "${PREFIX}/bin/kvt2000 is missing")
endif()
expect_converters("${PREFIX}/bin/converters")
set(DATA_DIR "${PREFIX}/share/kvt-edit")
include("${DATA_CHECK}")

# A Word 97 document written by LibreOffice, as a user writes one.
file(MAKE_DIRECTORY "${WORK}/profile" "${WORK}/documents")
string(REPLACE " " "%20" profile "file://${WORK}/profile")
run(soffice --headless --norestore --nologo "-env:UserInstallation=${profile}"
    --convert-to "doc:MS Word 97" --outdir "${WORK}/documents" "${DATA}/051200-steel.rtf")
set(document "${WORK}/documents/051200-steel.doc")
if(NOT EXISTS "${document}")
  message(FATAL_ERROR "LibreOffice wrote no ${document}")
endif()

# The program's windows run from the installed program's folder, finding
# converters and data as the installed program does.
file(COPY "${WINDOW_TESTS}" DESTINATION "${PREFIX}/bin")
get_filename_component(window_tests "${WINDOW_TESTS}" NAME)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "KVT_INSTALLED_TREE=${PREFIX}" "KVT_WORD_DOCUMENT=${document}"
          xvfb-run -a -s "-screen 0 1280x800x24" "${PREFIX}/bin/${window_tests}"
          --gtest_filter=InstalledProgram.*
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT result EQUAL 0 OR NOT out MATCHES "\\[  PASSED  \\] 1 test" OR out MATCHES "SKIPPED")
  message(FATAL_ERROR "adding the Word document through the installed program failed")
endif()
