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

# twk_script_test_fixtures(<area>)
# The script programs an area's tests load from disk: tests/<area>/fixtures/*.tws are assembled
# into <build>/fixtures/<area>/ before <area>_tests is built, and the tests find that folder as
# TWK_SCRIPT_FIXTURE_DIR. Nothing is done without tests.
function(twk_script_test_fixtures area)
  if(NOT TWK_BUILD_TESTS OR NOT TARGET ${area}_tests)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/fixtures/*.tws)
  set(dir ${PROJECT_BINARY_DIR}/fixtures/${area})
  twk_assemble_script(${area}_fixtures SOURCES ${sources} OUTPUT_DIR ${dir})
  add_dependencies(${area}_tests ${area}_fixtures)
  target_compile_definitions(${area}_tests PRIVATE TWK_SCRIPT_FIXTURE_DIR="${dir}")
endfunction()
