# The WebAssembly build: the game, the package demo and the web tests' probe
# compiled with emscripten, each as one .js and .wasm pair that runs in our
# page (web backend) and under node (headless backend, for the tests). Configured by
# tools/web/build with emcmake; no SDL, X11 or fontconfig. FreeType is built
# from its Debian source, fetched into a cache by tools/web/fetch-freetype;
# the Liberation and DejaVu files of the font table are packed under /fonts,
# with their licences beside the page. Its install is the package's web
# install: the libraries with FreeType, the headers and the CMake package
# with qrv_add_web_program (cmake/QrvWeb.cmake), which builds the page
# programs here too. Taken in by another project, it builds the package only.
#
# BRIXELFALL_WEB_DIR: where the page goes (index.html, the programs, the font
# data and the licences). Paths are the project's own, so the tree builds the
# same when another project takes it in.

# The game leaves a finished game for the next one by an exception; wasm
# builds catch none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(BRIXELFALL_WEB_DIR ${PROJECT_BINARY_DIR}/web CACHE PATH "Folder of the web page")
set(BRIXELFALL_CACHE_DIR ${PROJECT_BINARY_DIR}/cache CACHE PATH "Folder of fetched sources")
file(MAKE_DIRECTORY ${BRIXELFALL_WEB_DIR})

execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/tools/web/fetch-freetype ${BRIXELFALL_CACHE_DIR}
  OUTPUT_VARIABLE freetype_source OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "FreeType's source could not be fetched (tools/web/fetch-freetype)")
endif()
foreach(dep ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dep} TRUE CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL TRUE)
add_subdirectory(${freetype_source} ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
# FreeType's own sources are not held to our warnings.
target_compile_options(freetype PRIVATE -w)

add_subdirectory(platform)
add_subdirectory(qrv)
if(BRIXELFALL_BUILD_PROGRAMS)
  # The resource embedder is a host tool: built like the rest, it runs under
  # node with the host's files.
  add_subdirectory(tools/embed)
  find_program(NODE_EXECUTABLE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  target_link_options(embed_resources PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                      -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(embed_resources PROPERTIES CROSSCOMPILING_EMULATOR ${NODE_EXECUTABLE})
  add_subdirectory(resources)
  add_subdirectory(game)
  add_subdirectory(tools/qrvdemo)
endif()

# The font files of the table, from the installed Debian packages, packed
# once into fonts.data (with its loader fonts.js) for every program.
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
file(READ ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
string(REGEX MATCHALL "\"[A-Za-z-]+\\.ttf\"" font_files "${font_table}")
list(REMOVE_DUPLICATES font_files)
set(font_packing)
set(font_paths)
foreach(quoted ${font_files})
  string(REPLACE "\"" "" name ${quoted})
  find_file(font_${name} ${name} PATHS ${font_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE
            REQUIRED)
  list(APPEND font_packing ${font_${name}}@/fonts/${name})
  list(APPEND font_paths ${font_${name}})
endforeach()
set(fonts_js ${PROJECT_BINARY_DIR}/fonts.js)
add_custom_command(
  OUTPUT ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH}
          python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${BRIXELFALL_WEB_DIR}/fonts.data
          --preload ${font_packing} --js-output=${fonts_js}
  DEPENDS ${font_paths} ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp
  COMMENT "Packing the fonts" VERBATIM)
add_custom_target(web_fonts ALL DEPENDS ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js})

# The page programs, built by the package's web function as programs on the
# installed package are, and the files beside their pages.
set(QRV_WEB_DIR ${BRIXELFALL_WEB_DIR})
set(QRV_WEB_GLUE_DIR ${PROJECT_SOURCE_DIR}/platform/web)
set(QRV_WEB_FONTS_JS ${fonts_js})
set(QRV_WEB_FONTS_TARGET web_fonts)
set(QRV_STROKE_FONT ${PROJECT_SOURCE_DIR}/resources/Tavs1.f)
set(QRV_WEB_PAGE_FILES
  ${QRV_WEB_GLUE_DIR}/page.js:page.js
  ${QRV_WEB_GLUE_DIR}/page.css:page.css
  /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
  /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt
  ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt
  ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png:favicon.png)
include(${PROJECT_SOURCE_DIR}/cmake/QrvWeb.cmake)
if(BRIXELFALL_BUILD_PROGRAMS)
  qrv_add_web_program(brixelfall PAGE index TITLE Brixelfall STORAGE HOME /home/web_user/brixelfall)
  qrv_add_web_program(qrvdemo PAGE demo TITLE "QRV demo")
  # The web tests' probe of the package's file dialogs, beside the page.
  add_executable(files_probe ${PROJECT_SOURCE_DIR}/tests/web/probe/files_probe.cpp)
  target_link_libraries(files_probe PRIVATE qrv)
  target_include_directories(files_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  qrv_add_web_program(files_probe PAGE files TITLE "QRV files")
endif()

# The web install of the package (cmake --install of this tree): the
# libraries, headers and CMake package with the web function and its files.
set(QRV_WEB_GLUE ${QRV_WEB_GLUE_DIR}/library.js ${QRV_WEB_GLUE_DIR}/locate.js
    ${QRV_WEB_GLUE_DIR}/pre.js ${QRV_WEB_GLUE_DIR}/page.html.in)
set(QRV_WEB_INSTALL_FILES ${QRV_WEB_PAGE_FILES} ${BRIXELFALL_WEB_DIR}/fonts.data:fonts.data)
include(${PROJECT_SOURCE_DIR}/cmake/install_qrv.cmake)
