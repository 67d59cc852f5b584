# cmake -DDATA_DIR=<data folder> -P CheckDataFolder.cmake
set(missing)
foreach(f IN ITEMS SplshWnd.htm KVTResE.txt KVTResF.txt InstResE.txt InstResF.txt machine.reg kvt-edit.svg
                   DivnTitl.mdb SectXref.mdb samples/KVTPDemo.spp samples/QELPDemo.spp)
  if(NOT EXISTS "${DATA_DIR}/${f}")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing from the data folder ${DATA_DIR}: ${missing}")
endif()
