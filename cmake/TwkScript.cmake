# twk_assemble_script(<target> SOURCES <file.tws>... OUTPUT_DIR <dir> [COMPRESS])
# Assembles script sources into compiled programs (<dir>/<name>.wxe) at build time with twkasm;
# <target> builds them all. For test fixtures and the bundled program of the data folder.
function(twk_assemble_script target)
  cmake_parse_arguments(A "COMPRESS" "OUTPUT_DIR" "SOURCES" ${ARGN})
  set(flags)
  if(A_COMPRESS)
    set(flags -z)
  endif()
  set(outputs)
  foreach(src ${A_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(abs ${src} ABSOLUTE)
    set(out ${A_OUTPUT_DIR}/${name}.wxe)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${A_OUTPUT_DIR}
      COMMAND $<TARGET_FILE:twkasm> ${flags} ${abs} -o ${out}
      DEPENDS twkasm ${abs}
      COMMENT "Assembling script ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
