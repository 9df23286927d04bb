# The graphics package as a library of its own, for programs outside the
# tree: headers under include/qrv, the static libraries (the package and its
# platform layer), the stroke font, the pkg-config file and the CMake package
# (with qrv_add_web_program in a web install, qrv_add_windows_program in a
# Windows one) and the guides, all in install component `dev`. Programs
# include <qrv/qrv.h> or <qrv.h>: the target and qrv.pc name include/qrv as
# well, as SDL names include/SDL2, here as when installed. The builds without
# a system FreeType (WebAssembly, Windows) carry the one they built.
# QRV_INSTALL (on when the tree is the top project) leaves all of it out of
# the install of a project that takes the tree in.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QRV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
set(QRV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/qrv)

option(QRV_INSTALL "Install the graphics package: headers, libraries, qrv.pc, CMake package, guides, stroke font"
       ${PROJECT_IS_TOP_LEVEL})

set_target_properties(platform PROPERTIES OUTPUT_NAME qrvplatform)
target_include_directories(qrv INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qrv>)
# Where the stroke font is looked for after the working directory and the
# executable's folder: the data folder as seen from a program installed in the
# same prefix, then the folder the install put it in (qrv_installed.h, below),
# then the data folder of the prefix the package was built for.
# A page program's data folder is /qrv of its own file system, where
# qrv_add_web_program puts the stroke font.
file(RELATIVE_PATH qrv_data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QRV_DATA_DIR})
set(qrv_data_dir ${CMAKE_INSTALL_FULL_DATADIR}/qrv)
if(EMSCRIPTEN)
  set(qrv_data_dir /qrv)
endif()
target_compile_definitions(qrv PRIVATE QRV_DATA_FROM_BIN="${qrv_data_from_bin}"
                           QRV_DATA_DIR="${qrv_data_dir}")

if(NOT QRV_INSTALL)
  return()
endif()

set(qrv_targets qrv platform)
if(EMSCRIPTEN OR WIN32)
  list(APPEND qrv_targets freetype)  # built here from source; the package carries it
endif()
install(TARGETS ${qrv_targets} EXPORT QrvTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/qrv/qrv.h ${PROJECT_SOURCE_DIR}/platform/plat.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qrv COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/resources/Tavs1.f DESTINATION ${QRV_DATA_DIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/docs/qrv.md ${PROJECT_SOURCE_DIR}/docs/headless.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qrv COMPONENT dev)
install(EXPORT QrvTargets NAMESPACE Qrv:: DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)

set(QRV_FOR_WEB OFF)
set(QRV_FOR_WINDOWS OFF)
if(EMSCRIPTEN)
  set(QRV_FOR_WEB ON)
elseif(WIN32)
  set(QRV_FOR_WINDOWS ON)
endif()
# The CMake package finds the prefix from its own place, as qrv.pc does.
file(RELATIVE_PATH QRV_CMAKE_TO_PREFIX /prefix/${QRV_CMAKE_DIR} /prefix)
if(IS_ABSOLUTE "${QRV_DATA_DIR}")
  set(QRV_CONFIG_DATA_DIR "${QRV_DATA_DIR}")
else()
  set(QRV_CONFIG_DATA_DIR "\${prefix}/${QRV_DATA_DIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/QrvConfig.cmake.in ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
               @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
        DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)

if(EMSCRIPTEN)
  # The web build's function and what it puts into a page: the glue, the
  # page's template, script and stylesheet, the packed fonts, the faces
  # fetched later (the page's fonts/ folder) and the licences.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/QrvWeb.cmake ${PROJECT_SOURCE_DIR}/cmake/QrvWebPage.cmake
          DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)
  install(FILES ${QRV_WEB_GLUE} DESTINATION ${QRV_DATA_DIR}/web COMPONENT dev)
  install(FILES ${QRV_WEB_FONTS_JS} DESTINATION ${QRV_DATA_DIR}/web COMPONENT dev)
  install(FILES ${QRV_WEB_LATER_FACES} DESTINATION ${QRV_DATA_DIR}/web/fonts COMPONENT dev)
  foreach(pair ${QRV_WEB_INSTALL_FILES})
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 from)
    list(GET parts 1 to)
    install(FILES ${from} DESTINATION ${QRV_DATA_DIR}/web RENAME ${to} COMPONENT dev)
  endforeach()
  return()
endif()

# The folder the install puts the data in, as the install is run (with any
# --prefix), recorded in a header that qrv.h includes when it is there: every
# program built on the install compiles it in, and the library reads it
# (stroketext.cpp). Not on Windows, whose executables cannot leave the
# library's weak reference to it unresolved: a Windows program finds its
# data beside itself.
if(NOT WIN32)
  install(CODE "set(qrv_data_dir [==[${QRV_DATA_DIR}]==])
set(qrv_include_dir [==[${CMAKE_INSTALL_INCLUDEDIR}/qrv]==])
set(qrv_header [==[${PROJECT_BINARY_DIR}/packaging/installed/qrv_installed.h]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/qrv_installed_header.cmake]==])" COMPONENT dev)
endif()

# The pkg-config file finds the prefix from its own place, so the tree can be
# installed under any --prefix. On the desktop the platform's libraries come
# from their own pkg-config files; for Windows the package holds FreeType,
# and names the system's libraries the layer links.
file(RELATIVE_PATH QRV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
set(QRV_PC_VARIABLES "")
if(WIN32)
  string(CONCAT QRV_PC_VARIABLES "\n# The faces a program's text is drawn with, found in a folder `fonts`"
         "\n# beside the program: copy this folder there.\nfontsdir=\${datadir}/qrv/fonts")
  set(QRV_PC_REQUIRES "")
  set(QRV_PC_LIBS "-lqrv -lqrvplatform -lfreetype -lstdc++")
  get_target_property(system_libraries platform LINK_LIBRARIES)
  if(NOT system_libraries)
    set(system_libraries)
  endif()
  foreach(library ${system_libraries})
    if(TARGET ${library} OR library MATCHES "[$<>:]")
      continue()
    elseif(library MATCHES "^-")
      string(APPEND QRV_PC_LIBS " ${library}")
    else()
      string(APPEND QRV_PC_LIBS " -l${library}")
    endif()
  endforeach()
else()
  set(QRV_PC_REQUIRES "sdl2 freetype2 fontconfig x11")
  set(QRV_PC_LIBS "-lqrv -lqrvplatform -lstdc++")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/qrv.pc.in ${PROJECT_BINARY_DIR}/packaging/qrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)

if(WIN32)
  # What a Windows program needs beside its executable, and the function that
  # puts it there: the faces of the font table (with their licences), which
  # cmake/windows.cmake lists; FreeType's licence; the toolchain file the
  # package was built with, for programs cross-built from Linux.
  install(FILES ${QRV_WINDOWS_FONT_FILES} DESTINATION ${QRV_DATA_DIR}/fonts COMPONENT dev)
  foreach(pair ${QRV_WINDOWS_FONT_LICENCES})
    string(FIND ${pair} ":" colon REVERSE)
    string(SUBSTRING ${pair} 0 ${colon} from)
    math(EXPR after "${colon} + 1")
    string(SUBSTRING ${pair} ${after} -1 to)
    install(FILES ${from} DESTINATION ${QRV_DATA_DIR}/fonts RENAME ${to} COMPONENT dev)
  endforeach()
  install(FILES ${freetype_source}/docs/FTL.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qrv
          RENAME LICENSE-FreeType.txt COMPONENT dev)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/QrvWindows.cmake DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake DESTINATION ${QRV_DATA_DIR} COMPONENT dev)
endif()
