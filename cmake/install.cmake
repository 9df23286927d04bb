# What `cmake --install` puts where a Linux desktop and other programs find
# it: the game with its desktop entry and icon, and the graphics package as a
# library of its own (header, static libraries with the platform layer,
# pkg-config file, CMake package configuration).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS brixelfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brixelfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME brixelfall.png)
endforeach()

set_target_properties(platform PROPERTIES OUTPUT_NAME qrvplatform)
set(QRV_INCLUDE_SUBDIR qrv)
target_include_directories(qrv INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR}>)
target_include_directories(platform INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR}>)
install(TARGETS qrv platform EXPORT QrvTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/qrv/qrv.h ${PROJECT_SOURCE_DIR}/platform/plat.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${QRV_INCLUDE_SUBDIR})
install(EXPORT QrvTargets NAMESPACE Qrv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/QrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/QrvConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/QrvConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Qrv)
# The pkg-config file finds the prefix from its own place, so the tree can be
# installed under any --prefix.
file(RELATIVE_PATH QRV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/qrv.pc.in ${PROJECT_BINARY_DIR}/packaging/qrv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qrv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
