# The web build (VX_WEB, configured by scripts/setup-web with emcmake): the same sources for
# WebAssembly. What Emscripten's libc++ lacks is bridged by engine/core/web_compat.h, which every
# source gets first, and engine/core/web/coroutine on the include path. The libraries come from
# scripts/setup-web's cache (VX_WEB_PREFIX); the header-only ones (glm, nlohmann-json, stb) are
# Debian's own headers, reached through a folder of links so that /usr/include itself (the
# desktop's headers) stays off the path.
set(VX_WEB_PREFIX "" CACHE PATH "Libraries built for wasm by scripts/setup-web")
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VX_WEB needs Emscripten's tool chain: configure with emcmake (scripts/setup-web)")
endif()
add_compile_options(-include ${CMAKE_SOURCE_DIR}/engine/core/web_compat.h -fexceptions)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/core/web)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# pkg-config and find_package see only the wasm libraries, never the desktop's.
set(ENV{PKG_CONFIG_LIBDIR} "${VX_WEB_PREFIX}/lib/pkgconfig:${VX_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${VX_WEB_PREFIX}")

set(vx_web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${vx_web_headers})
# libcurl's headers only declare what engine/net loads at run time on the desktop.
foreach(dir glm nlohmann stb x86_64-linux-gnu/curl)
  get_filename_component(name ${dir} NAME)
  if(NOT EXISTS ${vx_web_headers}/${name})
    file(CREATE_LINK /usr/include/${dir} ${vx_web_headers}/${name} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${vx_web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${vx_web_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${vx_web_headers})
