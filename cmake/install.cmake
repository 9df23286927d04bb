# What `cmake --install` puts where a Linux desktop finds it: the game with
# its desktop entry and icon. The graphics package's files are
# cmake/install_qrv.cmake's.
include(GNUInstallDirs)

install(TARGETS brixelfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/brixelfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/brixelfall-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME brixelfall.png)
endforeach()
