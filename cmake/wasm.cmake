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
# BRIXELFALL_WEB_DIR: the site (index.html, the programs, the fonts, the
# service worker and manifest, the licences), plain static files that any
# static host can serve under any path. BRIXELFALL_WEB_TESTS_DIR: the web
# tests' own pages and programs, kept out of the site. Paths are the
# project's own, so the tree builds the same when another project takes it
# in.

# The game leaves a finished game for the next one by an exception; wasm
# builds catch none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Built for size: the page downloads the code before it can show anything.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Oz>)

set(BRIXELFALL_WEB_DIR ${PROJECT_BINARY_DIR}/web CACHE PATH "Folder of the web page")
get_filename_component(web_parent ${BRIXELFALL_WEB_DIR} DIRECTORY)
set(BRIXELFALL_WEB_TESTS_DIR ${web_parent}/web-tests CACHE PATH "Folder of the web tests' own pages and programs")
set(BRIXELFALL_CACHE_DIR ${PROJECT_BINARY_DIR}/cache CACHE PATH "Folder of fetched sources")
file(MAKE_DIRECTORY ${BRIXELFALL_WEB_DIR} ${BRIXELFALL_WEB_DIR}/fonts ${BRIXELFALL_WEB_TESTS_DIR})
# The tests' pages and programs are never part of the site, whatever an older
# tree left there.
file(REMOVE ${BRIXELFALL_WEB_DIR}/files.html ${BRIXELFALL_WEB_DIR}/files_probe.js
     ${BRIXELFALL_WEB_DIR}/files_probe.wasm)

include(${PROJECT_SOURCE_DIR}/cmake/freetype_source.cmake)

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

# The font files of the table, from the installed Debian packages. The faces
# drawn from the start (the game's text, the menu bar, the boxes and the
# caret's metrics) are packed into fonts.data (with its loader fonts.js) for
# every program; every other face is a file of its own in fonts/, fetched the
# first time a program asks for it (platform/raster/faces.js).
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
set(first_faces LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationMono-Regular.ttf)
file(READ ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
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
set(fonts_js ${PROJECT_BINARY_DIR}/fonts.js)
add_custom_command(
  OUTPUT ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js}
  # Run beside the package, named without a folder, so that the loader it
  # writes (linked into every program) holds no path of the build machine.
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH}
          python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py fonts.data
          --preload ${font_packing} --js-output=${fonts_js}
  WORKING_DIRECTORY ${BRIXELFALL_WEB_DIR}
  DEPENDS ${font_paths} ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp
  COMMENT "Packing the first faces" VERBATIM)
add_custom_target(web_fonts ALL DEPENDS ${BRIXELFALL_WEB_DIR}/fonts.data ${fonts_js} ${later_faces})

# The page programs, built by the package's web function as programs on the
# installed package are, and the files beside their pages.
set(QRV_WEB_DIR ${BRIXELFALL_WEB_DIR})
set(QRV_WEB_GLUE_DIR ${PROJECT_SOURCE_DIR}/platform/web)
# Each layer's JavaScript lives in its folder: the page's events and clock in
# web/, the storage the core's data files use in core/, the faces the font
# table fetches in raster/.
set(QRV_WEB_LIBRARIES)
foreach(library web/event_kinds web/library core/store web/touch web/sheet web/gamepad raster/faces web/clock)
  list(APPEND QRV_WEB_LIBRARIES ${PROJECT_SOURCE_DIR}/platform/${library}.js)
endforeach()
set(QRV_WEB_SITE_DIR ${PROJECT_SOURCE_DIR}/platform/web/site)
set(QRV_WEB_FONTS_JS ${fonts_js})
set(QRV_WEB_FONTS_TARGET web_fonts)
set(QRV_STROKE_FONT ${PROJECT_SOURCE_DIR}/resources/Tavs1.f)
set(QRV_WEB_PAGE_FILES
  ${QRV_WEB_SITE_DIR}/page.js:page.js
  ${QRV_WEB_SITE_DIR}/preview.js:preview.js
  ${QRV_WEB_SITE_DIR}/page.css:page.css
  ${QRV_WEB_SITE_DIR}/loader.js:loader.js
  ${PROJECT_SOURCE_DIR}/LICENSE:LICENSE-Brixelfall.txt
  /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
  /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt
  ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt
  ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png:favicon.png)
include(${PROJECT_SOURCE_DIR}/cmake/QrvWeb.cmake)
if(BRIXELFALL_BUILD_PROGRAMS)
  # The game's first picture, its title, shown while the program loads.
  set(png_tool ${PROJECT_SOURCE_DIR}/tools/web/make-png.mjs ${PROJECT_SOURCE_DIR}/tools/web/pictures.mjs)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/title.png
    COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/make-png.mjs
            ${PROJECT_SOURCE_DIR}/resources/bitmaps/title.bmp 1 ${PROJECT_BINARY_DIR}/title.png
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/bitmaps/title.bmp ${png_tool} VERBATIM)
  qrv_add_web_program(brixelfall PAGE index TITLE Brixelfall
    DESCRIPTION "Brixelfall, a falling-block puzzle game: play it in the browser, on a phone too, and offline."
    STORAGE OFFLINE HOME /home/web_user/brixelfall PREVIEW ${PROJECT_BINARY_DIR}/title.png MENU_BAR)
  qrv_add_web_program(qrvdemo PAGE demo TITLE "QRV demo")
  # The web tests' probe of the package's file dialogs, in a folder of its
  # own beside the site, with what its page needs.
  add_executable(files_probe ${PROJECT_SOURCE_DIR}/tests/web/probe/files_probe.cpp)
  target_link_libraries(files_probe PRIVATE qrv)
  target_include_directories(files_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  qrv_add_web_program(files_probe PAGE files TITLE "QRV files" DIR ${BRIXELFALL_WEB_TESTS_DIR})
  set(copied)
  foreach(n page.js preview.js page.css loader.js fonts.data favicon.png)
    add_custom_command(OUTPUT ${BRIXELFALL_WEB_TESTS_DIR}/${n}
      COMMAND ${CMAKE_COMMAND} -E copy ${BRIXELFALL_WEB_DIR}/${n} ${BRIXELFALL_WEB_TESTS_DIR}/${n}
      DEPENDS ${BRIXELFALL_WEB_DIR}/${n} VERBATIM)
    list(APPEND copied ${BRIXELFALL_WEB_TESTS_DIR}/${n})
  endforeach()
  # The game's manifest and home-screen icons: the game's icon enlarged six
  # and sixteen times, and nine times in the middle of a square of the
  # page's colour for launchers that cut icons to their own shape (the
  # picture inside the circle of 80% that they keep).
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${QRV_WEB_SITE_DIR}/manifest.webmanifest ${BRIXELFALL_WEB_DIR}
    DEPENDS ${QRV_WEB_SITE_DIR}/manifest.webmanifest VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/manifest.webmanifest)
  foreach(pair 6:192 16:512)
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 factor)
    list(GET parts 1 size)
    add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/icon-${size}.png
      COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/make-png.mjs
              ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png ${factor} ${BRIXELFALL_WEB_DIR}/icon-${size}.png
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png ${png_tool}
      VERBATIM)
    list(APPEND copied ${BRIXELFALL_WEB_DIR}/icon-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${BRIXELFALL_WEB_DIR}/icon-maskable-512.png
    COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/make-png.mjs
            ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png 9 ${BRIXELFALL_WEB_DIR}/icon-maskable-512.png
            512 3a6ea5
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-32.png ${png_tool}
    VERBATIM)
  list(APPEND copied ${BRIXELFALL_WEB_DIR}/icon-maskable-512.png)
  add_custom_target(web_site_files ALL DEPENDS ${copied})

  # Last, each folder finished as a static site (tools/web/site.mjs): its
  # version, file sizes and hashes (site.js), the service worker of the
  # game's page keeping what the game needs offline (sw.js), and the
  # compressed forms of its files.
  set(kept_offline index.html page.js preview.js title.png page.css loader.js brixelfall.js brixelfall.wasm fonts.data
      manifest.webmanifest favicon.png icon-192.png icon-512.png icon-maskable-512.png)
  add_custom_target(web_site ALL
    COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/site.mjs ${BRIXELFALL_WEB_DIR}
            --worker ${QRV_WEB_SITE_DIR}/sw.js --keep ${kept_offline}
    COMMAND ${NODE_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web/site.mjs ${BRIXELFALL_WEB_TESTS_DIR}
    COMMENT "Finishing the sites" VERBATIM)
  add_dependencies(web_site web_site_files qrv_web_page web_fonts brixelfall qrvdemo files_probe)
endif()

# The web install of the package (cmake --install of this tree): the
# libraries, headers and CMake package with the web function and its files.
set(QRV_WEB_GLUE ${QRV_WEB_LIBRARIES} ${QRV_WEB_GLUE_DIR}/asyncify-remove.txt
    ${QRV_WEB_GLUE_DIR}/pre.js ${QRV_WEB_SITE_DIR}/locate.js ${QRV_WEB_SITE_DIR}/page.html.in)
set(QRV_WEB_INSTALL_FILES ${QRV_WEB_PAGE_FILES} ${BRIXELFALL_WEB_DIR}/fonts.data:fonts.data
    ${QRV_WEB_SITE_DIR}/site.js:site.js)
# The faces fetched later go with it, so that a page built on the install
# has the game's fonts/ folder.
set(QRV_WEB_LATER_FACES ${later_faces})
include(${PROJECT_SOURCE_DIR}/cmake/install_qrv.cmake)
