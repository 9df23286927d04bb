# What `cmake --install` puts where a Linux desktop and other programs find
# it: the game (install component `game`) and the graphics package as a
# library of its own (component `dev`: header, static libraries with the
# platform layer, pkg-config file, CMake package configuration).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The game: `brixelfall` in the programs' folder is a launcher that starts the
# executable, kept in its own folder under libexec, in the player's data
# folder, where it keeps its high-score table; then the desktop entry, the
# icons, the AppStream metainfo, the manual page and the headless contract.
set(BRIXELFALL_APP_ID org.example.brixelfall CACHE STRING
    "The game's AppStream id (reverse DNS of its home page)")
set(BRIXELFALL_HOMEPAGE https://brixelfall.example.org CACHE STRING
    "The game's home page; the metainfo's screenshot is its docs/screenshot.png")
set(game_dir ${CMAKE_INSTALL_LIBEXECDIR}/brixelfall)
install(TARGETS brixelfall RUNTIME DESTINATION ${game_dir} COMPONENT game)
file(RELATIVE_PATH LAUNCHER_TO_GAME /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${game_dir}/brixelfall)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brixelfall.in ${PROJECT_BINARY_DIR}/packaging/brixelfall @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/brixelfall DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brixelfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
foreach(size 16 32 48 64 128)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME brixelfall.png COMPONENT game)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/brixelfall.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${BRIXELFALL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${BRIXELFALL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
configure_file(${PROJECT_SOURCE_DIR}/packaging/brixelfall.6.in ${PROJECT_BINARY_DIR}/packaging/brixelfall.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/brixelfall.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/docs/headless.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

set_target_properties(platform PROPERTIES OUTPUT_NAME qrvplatform)
set(QRV_INCLUDE_SUBDIR qrv)
target_include_directories(qrv INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR}>)
target_include_directories(platform INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR}>)
install(TARGETS qrv platform EXPORT QrvTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/qrv/qrv.h ${PROJECT_SOURCE_DIR}/platform/plat.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/platform/core/bmp_codec.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR}/core COMPONENT dev)
install(EXPORT QrvTargets NAMESPACE Qrv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/QrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv COMPONENT dev)
# The pkg-config file finds the prefix from its own place, so the tree can be
# installed under any --prefix.
file(RELATIVE_PATH QRV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qrv.pc.in ${PROJECT_BINARY_DIR}/packaging/qrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
