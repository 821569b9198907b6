# twk_area(<area> [LABEL <label>] DEPS <targets...>)
# Builds src/<area>/**/*.cpp into the static library twk_<area> (area "a/b" gives twk_a_b)
# and, when tests/<area>/ holds sources, the test program <area>_tests whose tests carry
# the ctest label <area> (or <label> when given, e.g. "career" for every career/<process>).
function(twk_area area)
  cmake_parse_arguments(A "" "LABEL" "DEPS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL ${area})
  endif()
  string(REPLACE "/" "_" id "${area}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp)
  if(NOT srcs)
    # An area that has no sources yet is a header-only interface library.
    add_library(twk_${id} INTERFACE)
    target_include_directories(twk_${id} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(twk_${id} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(twk_${id} STATIC ${srcs})
  target_include_directories(twk_${id} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(twk_${id} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY TWK_AREA_LIBS twk_${id})
  if(TWK_BUILD_TESTS)
    file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/*.cpp)
    if(tsrcs)
      add_executable(${id}_tests ${tsrcs})
      target_include_directories(${id}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
      target_link_libraries(${id}_tests PRIVATE twk_${id} twk_testsupport GTest::gtest GTest::gtest_main)
      target_compile_definitions(${id}_tests PRIVATE TWK_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
      gtest_discover_tests(${id}_tests
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${A_LABEL}
        EXTRA_ARGS --gtest_brief=1)
    endif()
  endif()
endfunction()

# Every area library built so far (for benchmarks, fuzz harnesses and tools).
function(twk_all_libs out)
  get_property(libs GLOBAL PROPERTY TWK_AREA_LIBS)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
