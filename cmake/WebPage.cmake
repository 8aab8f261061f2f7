# The browser build's page in SCRAPER_WEB_OUT: index.html, manifest.webmanifest and the icons (from
# src/app/web/), index.js, index.wasm, index.data (the assets, the input scripts of tools/ and the UI font,
# packed) and service-worker.js, which keeps all of them for playing offline under a version made from
# their contents.
set(SCRAPER_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is written")
# The font goes where the game looks for it; scripts/web passes a copy cut to the characters
# the UI bakes (32..255).
set(WEB_FONT_PATH /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(SCRAPER_WEB_FONT ${WEB_FONT_PATH} CACHE FILEPATH "The UI font to pack")
file(GLOB WEB_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*_input.txt)
# The assets to pack: scripts/web passes a copy with smaller PNGs.
set(SCRAPER_WEB_ASSETS ${CMAKE_SOURCE_DIR}/assets CACHE PATH "The assets folder to pack")
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${SCRAPER_WEB_ASSETS}/*)
set(WEB_PAGE_FILES index.html manifest.webmanifest icon-192.png icon-512.png)

add_executable(scraper_web src/app/web/WebMain.cpp src/app/window/ScreenRenderer.cpp)
target_link_libraries(scraper_web PRIVATE app_lib platform_window)
set_target_properties(scraper_web PROPERTIES OUTPUT_NAME index SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${SCRAPER_WEB_OUT}
  LINK_DEPENDS "${WEB_ASSETS};${WEB_INPUTS};${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.txt")
# The page's own files are copied whenever they change, without linking the wasm again.
set(web_page_outputs "")
set(web_page_sources "")
foreach(f ${WEB_PAGE_FILES})
  list(APPEND web_page_outputs ${SCRAPER_WEB_OUT}/${f})
  list(APPEND web_page_sources ${CMAKE_SOURCE_DIR}/src/app/web/${f})
  add_custom_command(OUTPUT ${SCRAPER_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SCRAPER_WEB_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/app/web/${f} ${SCRAPER_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/${f})
endforeach()
add_custom_target(scraper_web_page ALL DEPENDS ${web_page_outputs})
# The service worker, written after the page and the wasm: its version is a hash of what it keeps.
set(WEB_WORKER_TEMPLATE ${CMAKE_SOURCE_DIR}/src/app/web/service-worker.js)
add_custom_target(scraper_web_worker ALL
  COMMAND ${CMAKE_COMMAND} -DOUT=${SCRAPER_WEB_OUT} -DTEMPLATE=${WEB_WORKER_TEMPLATE}
          "-DFILES=${WEB_PAGE_FILES};index.js;index.wasm;index.data" -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS ${WEB_WORKER_TEMPLATE} ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  VERBATIM)
add_dependencies(scraper_web_worker scraper_web scraper_web_page)
# assets/levels holds the pictures the level tool cuts floors from: the game never reads them.
set(WEB_PACKED "SHELL:--preload-file ${SCRAPER_WEB_ASSETS}@/assets"
               "SHELL:--exclude-file ${SCRAPER_WEB_ASSETS}/levels"
               "SHELL:--preload-file ${SCRAPER_WEB_FONT}@${WEB_FONT_PATH}")
foreach(input ${WEB_INPUTS})
  get_filename_component(name ${input} NAME)
  list(APPEND WEB_PACKED "SHELL:--preload-file ${input}@/tools/${name}")
endforeach()
target_link_options(scraper_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -lidbfs.js
  # SDL's Web Audio backend calls the runtime functions listed there, which only Emscripten's
  # own SDL port pulls in by itself.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.txt
  ${WEB_PACKED})
# The page is built for size (-Os), but the code every frame runs through is built for speed:
# built for size, the compiler keeps GLM's small vector and matrix operations as calls more often
# and unrolls the renderers' and transforms' loops nowhere, which the frame pays for many times over.
file(GLOB WEB_FRAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/render/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/ui/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/physics/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/physics/detail/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/world/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/core/Transform.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/core/GameObject.cpp ${CMAKE_SOURCE_DIR}/src/platform/core/Scene.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/core/Component.cpp ${CMAKE_SOURCE_DIR}/src/platform/core/CallbackList.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/tween/*.cpp ${CMAKE_SOURCE_DIR}/src/platform/routines/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/input/*.cpp
  # the game's own updates: the vehicle, the pieces it collects, the exchange and the scenery that moves
  ${CMAKE_SOURCE_DIR}/src/vehicle/*.cpp ${CMAKE_SOURCE_DIR}/src/scraping/*.cpp
  ${CMAKE_SOURCE_DIR}/src/exchange/*.cpp ${CMAKE_SOURCE_DIR}/src/feedback/*.cpp)
# Emscripten turns -Os into "inline nothing" (INLINING_LIMIT, passed on as -fno-inline-functions) and a
# later -O2 does not undo it: the hot code asks for inlining back, or GLM's one-line operators stay calls.
set(WEB_FRAME_OPTIONS -O2 -sINLINING_LIMIT=0)
set_source_files_properties(${WEB_FRAME_SOURCES} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS "${WEB_FRAME_OPTIONS}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/window/GlRenderDevice.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR}/src/platform/window PROPERTIES COMPILE_OPTIONS "${WEB_FRAME_OPTIONS}")
