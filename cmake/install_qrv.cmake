# The graphics package as a library of its own, for programs outside the
# tree: headers under include/qrv, the static libraries (the package and its
# platform layer), the stroke font, the pkg-config file and the CMake package
# (with qrv_add_web_program in a web install) and the guides, all in install component
# `dev`. Programs include <qrv/qrv.h>, here as when installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QRV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
set(QRV_DATA_DIR ${CMAKE_INSTALL_DATADIR}/qrv)
set(QRV_STROKE_FONT_INSTALL ${QRV_DATA_DIR}/Tavs1.f)

set_target_properties(platform PROPERTIES OUTPUT_NAME qrvplatform)
target_include_directories(qrv INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# Where the stroke font is looked for after the working directory and the
# executable's folder: the data folder as seen from a program installed in the
# same prefix, then the data folder of the prefix the package was built for.
# A page program's data folder is /qrv of its own file system, where
# qrv_add_web_program puts the stroke font.
file(RELATIVE_PATH qrv_data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QRV_DATA_DIR})
set(qrv_data_dir ${CMAKE_INSTALL_FULL_DATADIR}/qrv)
if(EMSCRIPTEN)
  set(qrv_data_dir /qrv)
endif()
target_compile_definitions(qrv PRIVATE QRV_DATA_FROM_BIN="${qrv_data_from_bin}"
                           QRV_DATA_DIR="${qrv_data_dir}")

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
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/QrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
  INSTALL_DESTINATION ${QRV_CMAKE_DIR}
  PATH_VARS QRV_STROKE_FONT_INSTALL QRV_DATA_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
        DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)

if(EMSCRIPTEN)
  # The web build's function and what it puts into a page: the glue, the
  # page's template, script and stylesheet, the packed fonts and the licences.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/QrvWeb.cmake DESTINATION ${QRV_CMAKE_DIR} COMPONENT dev)
  install(FILES ${QRV_WEB_GLUE} DESTINATION ${QRV_DATA_DIR}/web COMPONENT dev)
  install(FILES ${QRV_WEB_FONTS_JS} DESTINATION ${QRV_DATA_DIR}/web COMPONENT dev)
  foreach(pair ${QRV_WEB_INSTALL_FILES})
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 from)
    list(GET parts 1 to)
    install(FILES ${from} DESTINATION ${QRV_DATA_DIR}/web RENAME ${to} COMPONENT dev)
  endforeach()
  return()
endif()

# The pkg-config file finds the prefix from its own place, so the tree can be
# installed under any --prefix.
file(RELATIVE_PATH QRV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qrv.pc.in ${PROJECT_BINARY_DIR}/packaging/qrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
