# The WebAssembly build: the game, the package demo and the web tests' probe
# compiled with emscripten, each as one .js and .wasm pair that runs in our
# page (web backend) and under node (headless backend, for the tests). Configured by
# tools/web/build with emcmake; no SDL, X11 or fontconfig. FreeType is built
# from its Debian source, fetched into a cache by tools/web/fetch-freetype;
# the Liberation and DejaVu files of the font table are packed under /fonts,
# with their licences beside the page.
#
# BRIXELFALL_WEB_DIR: where the page goes (index.html, the programs, the font
# data and the licences).

# The game leaves a finished game for the next one by an exception; wasm
# builds catch none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(BRIXELFALL_WEB_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder of the web page")
set(BRIXELFALL_CACHE_DIR ${CMAKE_SOURCE_DIR}/build/cache CACHE PATH "Folder of fetched sources")
file(MAKE_DIRECTORY ${BRIXELFALL_WEB_DIR})

execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web/fetch-freetype ${BRIXELFALL_CACHE_DIR}
  OUTPUT_VARIABLE freetype_source OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "FreeType's source could not be fetched (tools/web/fetch-freetype)")
endif()
foreach(dep ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dep} TRUE CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL TRUE)
add_subdirectory(${freetype_source} ${CMAKE_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
# FreeType's own sources are not held to our warnings.
target_compile_options(freetype PRIVATE -w)

# The resource embedder is a host tool: built like the rest, it runs under
# node with the host's files.
add_subdirectory(tools/embed)
find_program(NODE_EXECUTABLE node NO_CMAKE_FIND_ROOT_PATH REQUIRED)
target_link_options(embed_resources PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    -sWASM_ASYNC_COMPILATION=0)
set_target_properties(embed_resources PROPERTIES CROSSCOMPILING_EMULATOR ${NODE_EXECUTABLE})
add_subdirectory(resources)
add_subdirectory(platform)
add_subdirectory(qrv)
add_subdirectory(game)
add_subdirectory(tools/qrvdemo)

# The font files of the table, from the installed Debian packages, packed
# once into fonts.data (with its loader fonts.js) for every program.
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
file(READ ${CMAKE_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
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
set(fonts_js ${CMAKE_BINARY_DIR}/fonts.js)
add_custom_command(
  OUTPUT ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH}
          python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${BRIXELFALL_WEB_DIR}/fonts.data
          --preload ${font_packing} --js-output=${fonts_js}
  DEPENDS ${font_paths} ${CMAKE_SOURCE_DIR}/platform/raster/font_table.cpp
  COMMENT "Packing the fonts" VERBATIM)
add_custom_target(web_fonts DEPENDS ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js})

set(web_glue ${CMAKE_SOURCE_DIR}/platform/web)
set(web_link_options
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sASYNCIFY_IMPORTS=plat_web_wait,plat_web_pick_file,plat_web_lock_file,plat_web_load_file,plat_web_store_file
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1
  -lidbfs.js -lnodefs.js
  "SHELL:--js-library ${web_glue}/library.js"
  "SHELL:--pre-js ${web_glue}/locate.js" "SHELL:--pre-js ${fonts_js}" "SHELL:--pre-js ${web_glue}/pre.js")

# A program of the build as a page program: `name` is its .js in the page
# folder; further arguments are files built into it (host@target).
function(brixelfall_web_program target name)
  set(extra)
  foreach(item ${ARGN})
    list(APPEND extra "SHELL:--embed-file ${item}")
  endforeach()
  add_dependencies(${target} web_fonts)
  target_link_options(${target} PRIVATE ${web_link_options} ${extra})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${BRIXELFALL_WEB_DIR}
    LINK_DEPENDS "${web_glue}/library.js;${web_glue}/locate.js;${web_glue}/pre.js;${fonts_js}")
endfunction()
brixelfall_web_program(brixelfall brixelfall)
brixelfall_web_program(qrvdemo qrvdemo ${CMAKE_SOURCE_DIR}/resources/Tavs1.f@/home/web_user/Tavs1.f)
# The web tests' probe of the package's file dialogs, beside the page.
add_executable(files_probe ${CMAKE_SOURCE_DIR}/tests/web/probe/files_probe.cpp)
target_link_libraries(files_probe PRIVATE qrv)
target_include_directories(files_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
brixelfall_web_program(files_probe files_probe)

# The pages, one per program, from one template; its stylesheet and script,
# its icon and the licences of what it carries.
foreach(page "index|brixelfall|Brixelfall|true|/home/web_user/brixelfall"
             "demo|qrvdemo|QRV demo|false|/home/web_user"
             "files|files_probe|QRV files|false|/home/web_user")
  string(REPLACE "|" ";" fields "${page}")
  list(GET fields 0 PAGE_FILE)
  list(GET fields 1 PAGE_PROGRAM)
  list(GET fields 2 PAGE_TITLE)
  list(GET fields 3 PAGE_STORAGE)
  list(GET fields 4 PAGE_HOME)
  configure_file(${web_glue}/page.html.in ${BRIXELFALL_WEB_DIR}/${PAGE_FILE}.html @ONLY)
endforeach()
set(page_files ${web_glue}/page.js ${web_glue}/page.css)
set(licences
  /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
  /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt
  ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt
  ${CMAKE_SOURCE_DIR}/packaging/icons/brixelfall-32.png:favicon.png)
set(copied)
foreach(f ${page_files})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${BRIXELFALL_WEB_DIR}/${n} DEPENDS ${f} VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/${n})
endforeach()
foreach(pair ${licences})
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 from)
  list(GET parts 1 to)
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${BRIXELFALL_WEB_DIR}/${to} DEPENDS ${from} VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/${to})
endforeach()
add_custom_target(web_page ALL DEPENDS ${copied})
