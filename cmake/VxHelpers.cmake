# Small helpers shared by the module CMake files.

# vx_engine_module(NAME [LIBS ...]): a static library engine_NAME from engine/NAME/*.cpp.
function(vx_engine_module name)
  cmake_parse_arguments(ARG "" "" "LIBS;DIRS" ${ARGN})
  set(globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(d ${ARG_DIRS})
    list(APPEND globs "${CMAKE_SOURCE_DIR}/engine/${d}/*.cpp")
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  add_library(engine_${name} STATIC ${srcs})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${ARG_LIBS})
  target_compile_definitions(engine_${name} PUBLIC VX_ASSET_DIR="${VX_ASSET_DIR}")
endfunction()

# vx_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(vx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
