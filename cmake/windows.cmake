# The Windows build: the game and the package demo cross-built with
# MinGW-w64 (cmake/mingw-w64-x86_64.cmake; tools/make-windows configures
# it), linked statically, console programs (their output, errors and exit
# status are what a script or a test reads). The backends are the headless
# one only so far; the layer's CMakeLists picks the Windows files
# (*_windows.cpp). No SDL, X11 or fontconfig: FreeType is built from its
# Debian source as in the WebAssembly build, and the faces of the font table
# are the very files of the Liberation and DejaVu packages, copied into a
# fonts folder beside the executable, where the program finds them.
#
# BRIXELFALL_WINDOWS_DIR: what is handed to a player: the game's executable,
# its fonts folder and the licences of the fonts and FreeType.
set(BRIXELFALL_WINDOWS_DIR ${PROJECT_BINARY_DIR}/windows CACHE PATH "Folder of the Windows game")
set(BRIXELFALL_CACHE_DIR ${PROJECT_BINARY_DIR}/cache CACHE PATH "Folder of fetched sources")

# Windows 10's declarations (the Windows API is asked at run time whether
# the system has a call); UTF-16 names throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# POSIX headers the C library lacks (fnmatch.h, for the file dialogs).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/windows)

# Release executables without their symbols (a fifth of the size).
add_link_options($<$<CONFIG:Release>:-s>)

include(${PROJECT_SOURCE_DIR}/cmake/freetype_source.cmake)

add_subdirectory(platform)
add_subdirectory(qrv)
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

# The game's folder: the executable, the faces of the font table (the
# Debian packages' files, as the desktop draws with), the licences.
set(font_dirs /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/dejavu)
file(READ ${PROJECT_SOURCE_DIR}/platform/raster/font_table.cpp font_table)
string(REGEX MATCHALL "\"[A-Za-z-]+\\.ttf\"" font_files "${font_table}")
list(REMOVE_DUPLICATES font_files)
set(shipped)
foreach(quoted ${font_files})
  string(REPLACE "\"" "" name ${quoted})
  find_file(font_${name} ${name} PATHS ${font_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE
            REQUIRED)
  add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/fonts/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${font_${name}} ${BRIXELFALL_WINDOWS_DIR}/fonts/${name}
    DEPENDS ${font_${name}} VERBATIM)
  list(APPEND shipped ${BRIXELFALL_WINDOWS_DIR}/fonts/${name})
endforeach()
foreach(pair /usr/share/doc/fonts-liberation2/copyright:LICENSE-Liberation.txt
             /usr/share/doc/fonts-dejavu-core/copyright:LICENSE-DejaVu.txt
             ${freetype_source}/docs/FTL.TXT:LICENSE-FreeType.txt)
  string(FIND ${pair} ":" colon REVERSE)
  string(SUBSTRING ${pair} 0 ${colon} from)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING ${pair} ${after} -1 to)
  add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${BRIXELFALL_WINDOWS_DIR}/${to}
    DEPENDS ${from} VERBATIM)
  list(APPEND shipped ${BRIXELFALL_WINDOWS_DIR}/${to})
endforeach()
add_custom_command(OUTPUT ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brixelfall> ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe
  DEPENDS brixelfall VERBATIM)
add_custom_target(windows_folder ALL DEPENDS ${BRIXELFALL_WINDOWS_DIR}/brixelfall.exe ${shipped})
