# Small helpers shared by the module CMake files.
#
# The libraries and the edges between them come from cmake/modules.txt (one line a module:
# "engine/render : engine/core engine/data ..."). Each library sees, through its include folder,
# only its own headers and those of the modules it links, so the table is what the compiler
# enforces; tests/structure checks the same table against every #include.

# vx_read_modules(): reads the table into VX_MODULES (in table order) and VX_DEPS_<target>.
function(vx_read_modules)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/modules.txt lines)
  set(mods "")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#" OR NOT line MATCHES ":")
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*([^ \t:]+)[ \t]*:.*$" "\\1" mod "${line}")
    string(REGEX REPLACE "^[^:]*:[ \t]*" "" rest "${line}")
    separate_arguments(deps UNIX_COMMAND "${rest}")
    list(APPEND mods ${mod})
    vx_module_target(${mod} t)
    set(VX_DEPS_${t} "${deps}" CACHE INTERNAL "")
  endforeach()
  set(VX_MODULES "${mods}" CACHE INTERNAL "")
endfunction()

# vx_module_target(MODULE OUT): engine/core -> engine_core, game/flight -> game_flight.
function(vx_module_target mod out)
  string(REPLACE "/" "_" t "${mod}")
  set(${out} ${t} PARENT_SCOPE)
endfunction()

# The include folder of one library: <build>/modules/<target>/<module path>, a link to the
# module's source folder (game/boot, the game's top-level files, links file by file).
function(_vx_include_root target mod)
  set(root ${CMAKE_BINARY_DIR}/modules/${target})
  if(mod STREQUAL "game/boot")
    file(GLOB headers ${CMAKE_SOURCE_DIR}/game/*.h)
    file(MAKE_DIRECTORY ${root}/game)
    foreach(h ${headers})
      get_filename_component(n ${h} NAME)
      file(CREATE_LINK ${h} ${root}/game/${n} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${mod} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${mod} ${root}/${mod} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Links the modules of the table a target depends on. Game libraries hold components that
# register themselves from static initialisers, so every game library a target ends up with
# is linked whole.
function(_vx_link_table_deps target scope)
  set(deps ${ARGN})
  foreach(d ${deps})
    vx_module_target(${d} dt)
    target_link_libraries(${target} ${scope} ${dt})
  endforeach()
endfunction()

# vx_module(MODULE [SOURCES ...] [LIBS ...] [PRIVATE_LIBS ...]): the static library of one line
# of the table, from the module folder's *.cpp unless SOURCES are given.
function(vx_module mod)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  vx_module_target(${mod} target)
  if(NOT DEFINED VX_DEPS_${target})
    message(FATAL_ERROR "${mod} is not in cmake/modules.txt: add its line there first")
  endif()
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${mod}/*.cpp)
  endif()
  add_library(${target} STATIC ${srcs})
  _vx_include_root(${target} ${mod})
  _vx_link_table_deps(${target} PUBLIC ${VX_DEPS_${target}})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(${target} PUBLIC VX_ASSET_DIR="${VX_ASSET_DIR}")
endfunction()

# vx_engine_module(NAME ...): the library engine_NAME (see vx_module).
function(vx_engine_module name)
  vx_module(engine/${name} ${ARGN})
endfunction()

# The game libraries reachable from MODULES through the table (game/* only).
function(vx_game_closure out)
  set(todo ${ARGN})
  set(seen "")
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m MATCHES "^game/" OR m IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${m})
    vx_module_target(${m} t)
    list(APPEND todo ${VX_DEPS_${t}})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# vx_link_modules(TARGET MODULE...): links the libraries of these table modules to an executable
# (the app, a test, a bench), game libraries whole, with every game library they need.
function(vx_link_modules target)
  set(mods ${ARGN})
  foreach(m ${mods})
    if(m MATCHES "^engine/")
      vx_module_target(${m} t)
      target_link_libraries(${target} PRIVATE ${t})
    endif()
  endforeach()
  vx_game_closure(games ${mods})
  if(games)
    set(whole "")
    foreach(g ${games})
      vx_module_target(${g} t)
      target_link_libraries(${target} PRIVATE ${t})
      list(APPEND whole "$<TARGET_FILE:${t}>")
    endforeach()
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  endif()
endfunction()

# vx_test(NAME SOURCES... MODULES ... [LIBS ...]): a GoogleTest executable registered with
# CTest, linking the table modules it tests.
function(vx_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vx_link_modules(${name} ${ARG_MODULES})
  # Shared fixtures: "tests/flight/flight_fixture.h".
  if(NOT EXISTS ${CMAKE_BINARY_DIR}/modules/tests/tests)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/modules/tests)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/modules/tests/tests SYMBOLIC)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/modules/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  # English whatever the machine's locale: the game's language follows LANGUAGE first.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;LANGUAGE=en")
endfunction()
