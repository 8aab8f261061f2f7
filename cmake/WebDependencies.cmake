# The libraries of the browser build, built for wasm by scripts/web into SCRAPER_WEB_PREFIX
# (SDL2, Bullet and SQLite from Debian's source packages; the GLM, nlohmann/json and stb
# headers copied from Debian's -dev packages). They stand in for the desktop's find_package
# and pkg-config targets under the same names.
set(SCRAPER_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the wasm libraries")
if(NOT SCRAPER_WEB_PREFIX OR NOT EXISTS ${SCRAPER_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "SCRAPER_WEB_PREFIX does not hold the wasm libraries; build with scripts/web")
endif()
set(WEB_INCLUDE ${SCRAPER_WEB_PREFIX}/include)
set(WEB_LIB ${SCRAPER_WEB_PREFIX}/lib)

# One thread: the engine's writers and the local ad network do their work between frames
# (platform/core/BackgroundWork.h), so the page needs no SharedArrayBuffer and no cross-origin
# isolation. C++ exceptions are wasm's own (-fwasm-exceptions: smaller and faster than going
# through JavaScript). The timed routines' coroutines hand over to each other with tail calls.
add_compile_definitions(PLATFORM_NO_THREADS)
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# EM_ASM's JavaScript names its arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
# Standard headers the toolchain's libc++ lacks (<coroutine>).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)

function(web_import name includes libraries)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()
web_import(Threads::Threads "" "")
web_import(glm::glm ${WEB_INCLUDE} "")
web_import(nlohmann_json::nlohmann_json ${WEB_INCLUDE} "")
web_import(SQLite::SQLite3 ${WEB_INCLUDE} ${WEB_LIB}/libsqlite3.a)
web_import(PkgConfig::BULLET ${WEB_INCLUDE}/bullet "${WEB_LIB}/libBulletCollision.a;${WEB_LIB}/libLinearMath.a")
web_import(PkgConfig::SDL2 ${WEB_INCLUDE}/SDL2 ${WEB_LIB}/libSDL2.a)
# Emscripten puts its own SDL 1 headers on the system path; this SDL2 must come before them.
set_target_properties(PkgConfig::SDL2 PROPERTIES IMPORTED_NO_SYSTEM ON)
set(STB_INCLUDE_DIR ${WEB_INCLUDE}/stb)
