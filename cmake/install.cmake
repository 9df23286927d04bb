# What `cmake --install` puts where a Linux desktop finds it: the game, in
# install component `game`. The graphics package's files (component `dev`)
# are cmake/install_qrv.cmake's.
include(GNUInstallDirs)

# The game: `brixelfall` in the programs' folder is a launcher that starts the
# executable, kept in its own folder under libexec, in the player's data
# folder, where it keeps its high-score table; then the desktop entry, the
# icons, the AppStream metainfo, the manual page and the headless contract.
# The desktop entry and the metainfo are named after the AppStream id, as
# the metainfo's launchable names the entry.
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
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${BRIXELFALL_APP_ID}.desktop COMPONENT game)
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
