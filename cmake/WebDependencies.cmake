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

# The game thread and the workers (store writer, log writer, local ad network) share one
# memory, so every object is built for threads. C++ exceptions go through JavaScript
# (-fexceptions): Emscripten 3.1.6's prebuilt libraries have no threaded form of wasm's own
# exceptions, with which a throw is never caught. The timed routines' coroutines hand over to
# each other with tail calls.
add_compile_options(-pthread -fexceptions -mtail-call)
# EM_ASM's JavaScript names its arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-pthread -fexceptions -mtail-call)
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
