# The Windows build: the game and the package demo cross-built with
# MinGW-w64 (cmake/mingw-w64-x86_64.cmake; tools/make-windows configures
# it), linked statically. The backends are win32 (the default: a window
# with the system's menus, boxes and dialogs) and headless; the layer's
# CMakeLists picks the Windows files (*_windows.cpp). No SDL, X11 or fontconfig: FreeType is built from its
# Debian source as in the WebAssembly build, and the faces of the font table
# are the very files of the Liberation and DejaVu packages, copied into a
# fonts folder beside the executable, where the program finds them.
#
# BRIXELFALL_WINDOWS_DIR: what is handed to a player: the game's executable,
# its fonts folder and the licences of the fonts and FreeType; and beside
# them the packages made of it: the portable folder's zip, the installer
# and the graphics package's Windows install as a zip (see the end).
set(BRIXELFALL_WINDOWS_DIR ${PROJECT_BINARY_DIR}/windows CACHE PATH "Folder of the Windows game")
set(BRIXELFALL_CACHE_DIR ${PROJECT_BINARY_DIR}/cache CACHE PATH "Folder of fetched sources")

# Windows 10's declarations (the Windows API is asked at run time whether
# the system has a call); UTF-16 names throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# POSIX headers the C library lacks (fnmatch.h, for the file dialogs).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/windows)

# Release executables without their symbols (a fifth of the size). No
# executable carries the time of its link, so that the same tree links the
# same bytes (and the packages are the same too).
add_link_options($<$<CONFIG:Release>:-s> -Wl,--no-insert-timestamp)

include(${PROJECT_SOURCE_DIR}/cmake/freetype_source.cmake)

# The faces of the font table (the Debian packages' files, as the desktop
# draws with) and their licences, which the game's folder and the package's
# Windows install hold.
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
file(READ ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
string(REGEX MATCHALL "\"[A-Za-z-]+\\.ttf\"" font_files "${font_table}")
list(REMOVE_DUPLICATES font_files)
set(QRV_WINDOWS_FONT_FILES)
foreach(quoted ${font_files})
  string(REPLACE "\"" "" name ${quoted})
  find_file(font_${name} ${name} PATHS ${font_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE
            REQUIRED)
  list(APPEND QRV_WINDOWS_FONT_FILES ${font_${name}})
endforeach()
set(QRV_WINDOWS_FONT_LICENCES /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
                              /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt)

add_subdirectory(platform)
add_subdirectory(qrv)
include(${PROJECT_SOURCE_DIR}/cmake/install_qrv.cmake)
if(NOT BRIXELFALL_BUILD_PROGRAMS)
  return()
endif()

# The resource embedder is a host tool: compiled with the host's compiler,
# it runs during the build on the host's files.
find_program(HOST_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(host_embed ${PROJECT_BINARY_DIR}/host/embed_resources_host)
add_custom_command(OUTPUT ${host_embed}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${HOST_CXX} -std=c++20 -O2 -Wall -Wextra ${PROJECT_SOURCE_DIR}/tools/embed/embed_resources.cpp
          -o ${host_embed}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/embed/embed_resources.cpp
  COMMENT "Building the resource embedder for the host" VERBATIM)
add_custom_target(host_embed_resources DEPENDS ${host_embed})
add_executable(embed_resources IMPORTED)
set_target_properties(embed_resources PROPERTIES IMPORTED_LOCATION ${host_embed})

add_subdirectory(resources)
add_subdirectory(game)
add_subdirectory(tools/qrvdemo)

# The game is a program of the Windows subsystem: started from Explorer or
# the Start menu it opens no console. Its output and exit status still
# reach whoever started it with handles of their own (a script, the tests).
# Its own resources for Windows (icon 104, manifest, version information)
# come from resources/windows/, the icon file made from the game's icon
# resource by a host tool.
enable_language(RC)
set(host_ico ${PROJECT_BINARY_DIR}/host/ico_from_bmps_host)
add_custom_command(OUTPUT ${host_ico}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
  COMMAND ${HOST_CXX} -std=c++20 -O2 -Wall -Wextra ${PROJECT_SOURCE_DIR}/tools/icofile/ico_from_bmps.cpp -o ${host_ico}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/icofile/ico_from_bmps.cpp
  COMMENT "Building the icon file maker for the host" VERBATIM)
set(ico ${PROJECT_BINARY_DIR}/windows-resources/brixelfall.ico)
add_custom_command(OUTPUT ${ico}
  COMMAND ${host_ico} ${PROJECT_SOURCE_DIR}/resources/icon104.ico ${ico}
  DEPENDS ${host_ico} ${PROJECT_SOURCE_DIR}/resources/icon104.ico VERBATIM)
add_custom_target(windows_icon DEPENDS ${ico})
set(BRIXELFALL_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(BRIXELFALL_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
set(manifest ${PROJECT_BINARY_DIR}/windows-resources/brixelfall.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/brixelfall.exe.manifest ${manifest} @ONLY)
set(rc ${PROJECT_BINARY_DIR}/windows-resources/brixelfall.rc)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/brixelfall.rc.in ${rc} @ONLY)
set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ico};${manifest}")
target_sources(brixelfall PRIVATE ${rc})
add_dependencies(brixelfall windows_icon)
set_target_properties(brixelfall PROPERTIES WIN32_EXECUTABLE ON)

# The package's examples, built as the game is, for the tests of the
# Windows backend (the paint program's file dialogs); not shipped.
foreach(example plotter paint viewer)
  add_executable(example_${example} ${PROJECT_SOURCE_DIR}/examples/${example}.cpp)
  target_link_libraries(example_${example} PRIVATE qrv)
  target_include_directories(example_${example} PRIVATE ${PROJECT_SOURCE_DIR})  # <qrv/qrv.h>
  set_target_properties(example_${example} PROPERTIES OUTPUT_NAME ${example} WIN32_EXECUTABLE ON
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/examples)
endforeach()

# The Wine tests' program on the layer itself: a message box of Windows'
# own while the program's other window goes on (tests/wine); not shipped.
add_executable(box_probe ${PROJECT_SOURCE_DIR}/tests/wine/box_probe.cpp)
target_link_libraries(box_probe PRIVATE platform)
target_include_directories(box_probe PRIVATE ${PROJECT_SOURCE_DIR}/platform)  # plat.h
set_target_properties(box_probe PROPERTIES WIN32_EXECUTABLE ON RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)

# The game's folder: the executable, the fonts, the licences.
set(shipped)
set(shipped_names)
foreach(font ${QRV_WINDOWS_FONT_FILES})
  get_filename_component(name ${font} NAME)
  add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/fonts/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${font} ${BRIXELFALL_WINDOWS_DIR}/fonts/${name}
    DEPENDS ${font} VERBATIM)
  list(APPEND shipped ${BRIXELFALL_WINDOWS_DIR}/fonts/${name})
  list(APPEND shipped_names fonts/${name})
endforeach()
foreach(pair ${QRV_WINDOWS_FONT_LICENCES} ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt)
  string(FIND ${pair} ":" colon REVERSE)
  string(SUBSTRING ${pair} 0 ${colon} from)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING ${pair} ${after} -1 to)
  add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${BRIXELFALL_WINDOWS_DIR}/${to}
    DEPENDS ${from} VERBATIM)
  list(APPEND shipped ${BRIXELFALL_WINDOWS_DIR}/${to})
  list(APPEND shipped_names ${to})
endforeach()
add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brixelfall> ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe
  DEPENDS brixelfall VERBATIM)
add_custom_target(windows_folder ALL DEPENDS ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe ${shipped})

# What the installed game's shortcut starts: the game in the player's folder
# (packaging/windows/launcher.cpp). A Windows program, as the shortcut's
# target should be: no console window of its own.
add_executable(brixelfall_launcher WIN32 ${PROJECT_SOURCE_DIR}/packaging/windows/launcher.cpp)
target_compile_options(brixelfall_launcher PRIVATE -municode)
target_link_options(brixelfall_launcher PRIVATE -municode)
target_link_libraries(brixelfall_launcher PRIVATE shell32 ole32 uuid)
set_target_properties(brixelfall_launcher PROPERTIES OUTPUT_NAME brixelfall-launcher)

# The packages, beside the game's folder's files (cmake/windows_pack.cmake):
# the portable folder as a zip, the installer (NSIS), and the graphics
# package for Windows programmers (the install component `dev`) as a zip.
# The project's LICENSE goes into the game's packages when there is one.
find_program(MAKENSIS makensis NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(GLOB licence CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(JOIN "|" game_names brixelfall.exe ${shipped_names})
set(pack ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DGAME_DIR=${BRIXELFALL_WINDOWS_DIR} -DFILES=${game_names} -DLICENCE=${licence})
set(game_files ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe ${shipped} ${licence}
    ${PROJECT_SOURCE_DIR}/cmake/windows_pack.cmake)
set(portable_zip ${BRIXELFALL_WINDOWS_DIR}/brixelfall-${PROJECT_VERSION}-win64.zip)
add_custom_command(OUTPUT ${portable_zip}
  COMMAND ${pack} -DMODE=portable -DNAME=brixelfall-${PROJECT_VERSION}
          -DREADME=${PROJECT_SOURCE_DIR}/packaging/windows/portable-readme.txt
          -DSTAGE=${PROJECT_BINARY_DIR}/packages/portable -DOUTPUT=${portable_zip}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_pack.cmake
  DEPENDS ${game_files} ${PROJECT_SOURCE_DIR}/packaging/windows/portable-readme.txt
  COMMENT "Packing ${portable_zip}" VERBATIM)

set(setup_exe ${BRIXELFALL_WINDOWS_DIR}/brixelfall-${PROJECT_VERSION}-setup.exe)
set(file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    string(APPEND file_version .0)
  else()
    string(APPEND file_version .${PROJECT_VERSION_${part}})
  endif()
endforeach()
add_custom_command(OUTPUT ${setup_exe}
  COMMAND ${pack} -DMODE=installer -DMAKENSIS=${MAKENSIS} -DFILE_VERSION=${file_version}
          -DSCRIPT=${PROJECT_SOURCE_DIR}/packaging/windows/brixelfall.nsi
          -DREADME=${PROJECT_SOURCE_DIR}/packaging/windows/installed-readme.txt
          -DLAUNCHER=$<TARGET_FILE:brixelfall_launcher>
          -DSTAGE=${PROJECT_BINARY_DIR}/packages/installer -DOUTPUT=${setup_exe}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_pack.cmake
  DEPENDS ${game_files} brixelfall_launcher ${PROJECT_SOURCE_DIR}/packaging/windows/installed-readme.txt
          ${PROJECT_SOURCE_DIR}/packaging/windows/brixelfall.nsi
  COMMENT "Making ${setup_exe}" VERBATIM)

# The package's install is staged from this tree itself: it depends on
# every file the component installs, and on the install scripts and files a
# configure writes (only when they change).
set(sdk_zip ${BRIXELFALL_WINDOWS_DIR}/qrv-sdk-${PROJECT_VERSION}-win64.zip)
add_custom_command(OUTPUT ${sdk_zip}
  COMMAND ${pack} -DMODE=sdk -DNAME=qrv-sdk-${PROJECT_VERSION}-win64 -DBUILD_DIR=${PROJECT_BINARY_DIR}
          -DREADME=${PROJECT_SOURCE_DIR}/packaging/windows/sdk-readme.txt
          -DSTAGE=${PROJECT_BINARY_DIR}/packages/sdk -DOUTPUT=${sdk_zip}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_pack.cmake
  DEPENDS qrv platform freetype ${QRV_WINDOWS_FONT_FILES} ${PROJECT_SOURCE_DIR}/qrv/qrv.h
          ${PROJECT_SOURCE_DIR}/platform/plat.h ${PROJECT_SOURCE_DIR}/resources/Tavs1.f
          ${PROJECT_SOURCE_DIR}/docs/qrv.md ${PROJECT_SOURCE_DIR}/docs/headless.md
          ${PROJECT_BINARY_DIR}/cmake_install.cmake ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
          ${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake ${PROJECT_BINARY_DIR}/packaging/qrv.pc
          ${PROJECT_SOURCE_DIR}/cmake/QrvWindows.cmake ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
          ${PROJECT_SOURCE_DIR}/packaging/windows/sdk-readme.txt ${PROJECT_SOURCE_DIR}/cmake/windows_pack.cmake
          ${licence}
  COMMENT "Packing ${sdk_zip}" VERBATIM)
add_custom_target(windows_packages ALL DEPENDS ${portable_zip} ${setup_exe} ${sdk_zip})
