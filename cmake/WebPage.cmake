# The browser build's page: index.html and isolation-worker.js (from src/app/web/), index.js, index.wasm,
# index.worker.js and index.data (the assets, the input scripts of tools/ and the UI font, packed) in SCRAPER_WEB_OUT.
set(SCRAPER_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is written")
# The font goes where the game looks for it; scripts/web passes a copy cut to the characters
# the UI bakes (32..255).
set(WEB_FONT_PATH /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(SCRAPER_WEB_FONT ${WEB_FONT_PATH} CACHE FILEPATH "The UI font to pack")
file(GLOB WEB_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*_input.txt)
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(WEB_PAGE ${CMAKE_SOURCE_DIR}/src/app/web/index.html)
# Makes the page cross-origin isolated where the server does not send the headers itself.
set(WEB_ISOLATION_WORKER ${CMAKE_SOURCE_DIR}/src/app/web/isolation-worker.js)

add_executable(scraper_web src/app/web/WebMain.cpp src/app/window/ScreenRenderer.cpp)
target_link_libraries(scraper_web PRIVATE app_lib platform_window)
set_target_properties(scraper_web PROPERTIES OUTPUT_NAME index SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${SCRAPER_WEB_OUT}
  LINK_DEPENDS "${WEB_ASSETS};${WEB_INPUTS};${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.txt")
# The page's own files are copied whenever they change, without linking the wasm again.
add_custom_command(OUTPUT ${SCRAPER_WEB_OUT}/index.html ${SCRAPER_WEB_OUT}/isolation-worker.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCRAPER_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE} ${SCRAPER_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ISOLATION_WORKER} ${SCRAPER_WEB_OUT}/isolation-worker.js
  DEPENDS ${WEB_PAGE} ${WEB_ISOLATION_WORKER})
add_custom_target(scraper_web_page ALL DEPENDS ${SCRAPER_WEB_OUT}/index.html ${SCRAPER_WEB_OUT}/isolation-worker.js)
# assets/levels holds the pictures the level tool cuts floors from: the game never reads them.
set(WEB_PACKED "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
               "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/levels"
               "SHELL:--preload-file ${SCRAPER_WEB_FONT}@${WEB_FONT_PATH}")
foreach(input ${WEB_INPUTS})
  get_filename_component(name ${input} NAME)
  list(APPEND WEB_PACKED "SHELL:--preload-file ${input}@/tools/${name}")
endforeach()
target_link_options(scraper_web PRIVATE
  # Workers made before the game starts: the log, store, three analytics files and ad network
  # take six, a scene load one more. A thread beyond the pool fails at once (a clear error)
  # rather than waiting for a worker that the blocked main thread could never start.
  -sUSE_PTHREADS=1 -sPTHREAD_POOL_SIZE=8 -sPTHREAD_POOL_SIZE_STRICT=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web,worker -lidbfs.js
  # SDL's Web Audio backend calls the runtime functions listed there, which only Emscripten's
  # own SDL port pulls in by itself.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.txt
  ${WEB_PACKED})
