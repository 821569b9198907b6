# Checks of the tools' input and output handling (run by ctest with cmake -P):
#   -DTWKASM=... -DTWKDISASM=... -DWDBTOOL=... -DWORK=<scratch folder>
# Inputs that are not regular files or are too large are refused with a clear message; outputs
# replace the previous file atomically (a second name of the old file keeps the old content).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/folder)

function(expect_refused message)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE err OUTPUT_QUIET TIMEOUT 20)
  if(NOT result EQUAL 1 OR NOT err MATCHES "${message}")
    message(FATAL_ERROR "${ARGN}: expected exit 1 with \"${message}\", got ${result}: ${err}")
  endif()
endfunction()

# A sparse file beyond the input bound.
execute_process(COMMAND truncate -s 300M ${WORK}/huge.txt RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the large input")
endif()
foreach(packed "${TWKASM}|IN|-o|${WORK}/out.wxe" "${TWKDISASM}|IN" "${WDBTOOL}|dump|IN" "${WDBTOOL}|build|IN|${WORK}/out.wdb")
  string(REPLACE "|" ";" tool "${packed}")
  string(REPLACE "IN" "${WORK}/folder" folder_args "${tool}")
  expect_refused("folder/?: is a folder, not a file" ${folder_args})
  string(REPLACE "IN" "/dev/zero" device_args "${tool}")
  expect_refused("/dev/zero: is not a regular file" ${device_args})
  string(REPLACE "IN" "${WORK}/huge.txt" huge_args "${tool}")
  expect_refused("huge.txt: is larger than the 256 MiB a tool reads" ${huge_args})
  string(REPLACE "IN" "${WORK}/absent" absent_args "${tool}")
  expect_refused("absent: cannot open" ${absent_args})
endforeach()
file(REMOVE ${WORK}/huge.txt)

# Outputs: each tool replaces an existing output that has a second name.
file(WRITE ${WORK}/program.tws ".interface Exports\n.export Main\n.func Main\n    return 0\n.endfunc\n")
file(WRITE ${WORK}/db.txt "database 1\ntable \"T\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n")
set(runs
  "${TWKASM}|${WORK}/program.tws|-o|${WORK}/program.wxe"
  "${TWKDISASM}|${WORK}/program.wxe|-o|${WORK}/program.txt"
  "${WDBTOOL}|build|${WORK}/db.txt|${WORK}/db.wdb"
  "${WDBTOOL}|dump|${WORK}/db.wdb|${WORK}/db.dump")
set(outputs program.wxe program.txt db.wdb db.dump)
foreach(packed output IN ZIP_LISTS runs outputs)
  string(REPLACE "|" ";" run "${packed}")
  file(WRITE ${WORK}/${output} "old")
  file(REMOVE ${WORK}/${output}.link)
  file(CREATE_LINK ${WORK}/${output} ${WORK}/${output}.link)
  execute_process(COMMAND ${run} RESULT_VARIABLE result ERROR_VARIABLE err TIMEOUT 20)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${run}: exit ${result}: ${err}")
  endif()
  file(READ ${WORK}/${output}.link old)
  file(READ ${WORK}/${output} new HEX)
  if(NOT old STREQUAL "old" OR new STREQUAL "6f6c64")
    message(FATAL_ERROR "${run}: ${output} was written in place")
  endif()
endforeach()
file(GLOB leftovers ${WORK}/*.tmp-*)
if(leftovers)
  message(FATAL_ERROR "temporary files left: ${leftovers}")
endif()
file(REMOVE_RECURSE ${WORK})
