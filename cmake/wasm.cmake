# The WebAssembly build: the game, the package demo and the web tests' probe
# compiled with emscripten, each as one .js and .wasm pair that runs in our
# page (web backend) and under node (headless backend, for the tests). Configured by
# tools/web/build with emcmake; no SDL, X11 or fontconfig. FreeType is built
# from its Debian source, fetched into a cache by tools/web/fetch-freetype;
# the Liberation and DejaVu files of the font table go under /fonts, with
# their licences beside the page.
#
# BRIXELFALL_WEB_DIR: the site (index.html, the programs, the fonts, the
# service worker and manifest, the licences), plain static files that any
# static host can serve under any path.
# BRIXELFALL_WEB_TESTS_DIR: the web tests' own pages and programs, kept out
# of the site.

# The game leaves a finished game for the next one by an exception; wasm
# builds catch none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Built for size: the page downloads the code before it can show anything.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Oz>)

set(BRIXELFALL_WEB_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Folder of the web page")
set(BRIXELFALL_WEB_TESTS_DIR ${CMAKE_SOURCE_DIR}/build/web-tests CACHE PATH
    "Folder of the web tests' own pages and programs")
set(BRIXELFALL_CACHE_DIR ${CMAKE_SOURCE_DIR}/build/cache CACHE PATH "Folder of fetched sources")
file(MAKE_DIRECTORY ${BRIXELFALL_WEB_DIR} ${BRIXELFALL_WEB_DIR}/fonts ${BRIXELFALL_WEB_TESTS_DIR})
# The tests' pages and programs are never part of the site, whatever an older
# tree left there.
file(REMOVE ${BRIXELFALL_WEB_DIR}/files.html ${BRIXELFALL_WEB_DIR}/files_probe.js
     ${BRIXELFALL_WEB_DIR}/files_probe.wasm)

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
target_compile_definitions(freetype PRIVATE "FT_CONFIG_MODULES_H=<ftmodule.h>")
target_include_directories(freetype BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/freetype)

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

# The font files of the table, from the installed Debian packages. The faces
# drawn from the start (the game's text, the menu bar, the boxes and the
# caret's metrics) are packed into fonts.data (with its loader fonts.js) for
# every program; every other face is a file of its own in fonts/, fetched the
# first time a program asks for it (platform/web/faces.js).
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
set(first_faces LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationMono-Regular.ttf)
file(READ ${CMAKE_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
string(REGEX MATCHALL "\"[A-Za-z-]+\\.ttf\"" font_files "${font_table}")
list(REMOVE_DUPLICATES font_files)
set(font_packing)
set(font_paths)
set(later_faces)
foreach(quoted ${font_files})
  string(REPLACE "\"" "" name ${quoted})
  find_file(font_${name} ${name} PATHS ${font_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE
            REQUIRED)
  if(name IN_LIST first_faces)
    list(APPEND font_packing ${font_${name}}@/fonts/${name})
    list(APPEND font_paths ${font_${name}})
  else()
    add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/fonts/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${font_${name}} ${BRIXELFALL_WEB_DIR}/fonts/${name}
      DEPENDS ${font_${name}} VERBATIM)
    list(APPEND later_faces ${BRIXELFALL_WEB_DIR}/fonts/${name})
  endif()
endforeach()
set(fonts_js ${CMAKE_BINARY_DIR}/fonts.js)
add_custom_command(
  OUTPUT ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH}
          python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${BRIXELFALL_WEB_DIR}/fonts.data
          --preload ${font_packing} --js-output=${fonts_js}
  DEPENDS ${font_paths} ${CMAKE_SOURCE_DIR}/platform/raster/font_table.cpp
  COMMENT "Packing the first faces" VERBATIM)
add_custom_target(web_fonts DEPENDS ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js} ${later_faces})

# The waits of the program (plat_web_wait, the file picker, a face fetched)
# suspend it with Asyncify. FreeType and the formatting and parsing of
# numbers never wait: left out of Asyncify's instrumentation, which keeps the
# code smaller.
set(web_glue ${CMAKE_SOURCE_DIR}/platform/web)
set(web_link_options
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576
  -sASYNCIFY_IMPORTS=plat_web_wait,plat_web_pick_file,plat_web_fetch_face
  -sASYNCIFY_REMOVE=@${web_glue}/asyncify-remove.txt
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1
  -lidbfs.js -lnodefs.js
  "SHELL:--js-library ${web_glue}/library.js" "SHELL:--js-library ${web_glue}/faces.js"
  "SHELL:--js-library ${web_glue}/clock.js"
  "SHELL:--pre-js ${web_glue}/locate.js" "SHELL:--pre-js ${fonts_js}" "SHELL:--pre-js ${web_glue}/pre.js")

set(web_link_depends ${web_glue}/library.js ${web_glue}/faces.js ${web_glue}/clock.js ${web_glue}/locate.js
    ${web_glue}/pre.js ${fonts_js} ${web_glue}/asyncify-remove.txt)

# A program of the build as a page program: `name` is its .js in `folder`;
# further arguments are files built into it (host@target).
function(brixelfall_web_program target name folder)
  set(extra)
  foreach(item ${ARGN})
    list(APPEND extra "SHELL:--embed-file ${item}")
  endforeach()
  add_dependencies(${target} web_fonts)
  target_link_options(${target} PRIVATE ${web_link_options} ${extra})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS "${web_link_depends}")
endfunction()
brixelfall_web_program(brixelfall brixelfall ${BRIXELFALL_WEB_DIR})
brixelfall_web_program(qrvdemo qrvdemo ${BRIXELFALL_WEB_DIR}
                       ${CMAKE_SOURCE_DIR}/resources/Tavs1.f@/home/web_user/Tavs1.f)
# The web tests' probe of the package's file dialogs, in a folder of its own
# beside the site, with what its page needs.
add_executable(files_probe ${CMAKE_SOURCE_DIR}/tests/web/probe/files_probe.cpp)
target_link_libraries(files_probe PRIVATE qrv)
target_include_directories(files_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
brixelfall_web_program(files_probe files_probe ${BRIXELFALL_WEB_TESTS_DIR})

# The pages, one per program, from one template; its stylesheet and scripts,
# the manifest and icons of the installable game, and the licences of what
# the site carries. `offline`: the page is kept by the service worker.
set(game_head "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">")
foreach(page "${BRIXELFALL_WEB_DIR}|index|brixelfall|Brixelfall|true|true|/home/web_user/brixelfall"
             "${BRIXELFALL_WEB_DIR}|demo|qrvdemo|QRV demo|false|false|/home/web_user"
             "${BRIXELFALL_WEB_TESTS_DIR}|files|files_probe|QRV files|false|false|/home/web_user")
  string(REPLACE "|" ";" fields "${page}")
  list(GET fields 0 page_dir)
  list(GET fields 1 PAGE_FILE)
  list(GET fields 2 PAGE_PROGRAM)
  list(GET fields 3 PAGE_TITLE)
  list(GET fields 4 PAGE_STORAGE)
  list(GET fields 5 PAGE_OFFLINE)
  list(GET fields 6 PAGE_HOME)
  set(PAGE_HEAD "")
  if(PAGE_OFFLINE)
    set(PAGE_HEAD "${game_head}")
  endif()
  configure_file(${web_glue}/page.html.in ${page_dir}/${PAGE_FILE}.html @ONLY)
endforeach()
set(site_files
  ${web_glue}/page.js:page.js ${web_glue}/page.css:page.css ${web_glue}/loader.js:loader.js
  ${web_glue}/manifest.webmanifest:manifest.webmanifest
  /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
  /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt
  ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt
  ${CMAKE_SOURCE_DIR}/packaging/icons/brixelfall-32.png:favicon.png)
set(test_site_files page.js page.css loader.js fonts.data favicon.png)
set(copied)
foreach(pair ${site_files})
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 from)
  list(GET parts 1 to)
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${BRIXELFALL_WEB_DIR}/${to} DEPENDS ${from} VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/${to})
endforeach()
foreach(n ${test_site_files})
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_TESTS_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E copy ${BRIXELFALL_WEB_DIR}/${n} ${BRIXELFALL_WEB_TESTS_DIR}/${n}
    DEPENDS ${BRIXELFALL_WEB_DIR}/${n} VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_TESTS_DIR}/${n})
endforeach()
# The home-screen icons: the game's icon enlarged six and sixteen times.
foreach(pair 6:192 16:512)
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 factor)
  list(GET parts 1 size)
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/icon-${size}.png
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/enlarge-png.mjs
            ${CMAKE_SOURCE_DIR}/packaging/icons/brixelfall-32.png ${factor} ${BRIXELFALL_WEB_DIR}/icon-${size}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/brixelfall-32.png ${CMAKE_SOURCE_DIR}/tools/web/enlarge-png.mjs
    VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/icon-${size}.png)
endforeach()
add_custom_target(web_page ALL DEPENDS ${copied})

# Last, each folder finished as a static site (tools/web/site.mjs): its
# version and file sizes (site.js), the service worker of the game's page
# keeping what the game needs offline (sw.js), and the compressed forms of
# its files.
set(kept_offline index.html page.js page.css loader.js brixelfall.js brixelfall.wasm fonts.data
    manifest.webmanifest favicon.png icon-192.png icon-512.png)
add_custom_target(web_site ALL
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/site.mjs ${BRIXELFALL_WEB_DIR}
          --worker ${web_glue}/sw.js --keep ${kept_offline}
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/web/site.mjs ${BRIXELFALL_WEB_TESTS_DIR}
  COMMENT "Finishing the sites" VERBATIM)
add_dependencies(web_site web_page web_fonts brixelfall qrvdemo files_probe)
