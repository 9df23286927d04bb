# The graphics package as a library of its own, for programs outside the
# tree: headers under include/qrv, the static libraries (the package and its
# platform layer), the stroke font, the pkg-config file and the CMake package
# (with qrv_add_web_program in a web install) and the guides, all in install component
# `dev`. Programs include <qrv/qrv.h> or <qrv.h>: the target and qrv.pc name
# include/qrv as well, as SDL names include/SDL2, here as when installed.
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
if(EMSCRIPTEN)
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
if(EMSCRIPTEN)
  set(QRV_FOR_WEB ON)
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
# (stroketext.cpp).
install(CODE "set(qrv_data_dir [==[${QRV_DATA_DIR}]==])
set(qrv_include_dir [==[${CMAKE_INSTALL_INCLUDEDIR}/qrv]==])
set(qrv_header [==[${PROJECT_BINARY_DIR}/packaging/installed/qrv_installed.h]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/qrv_installed_header.cmake]==])" COMPONENT dev)

# The pkg-config file finds the prefix from its own place, so the tree can be
# installed under any --prefix.
file(RELATIVE_PATH QRV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qrv.pc.in ${PROJECT_BINARY_DIR}/packaging/qrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
