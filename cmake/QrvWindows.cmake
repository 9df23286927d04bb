# qrv_add_windows_program(TARGET): for a program on the QRV package built for
# Windows (a Windows install of the package, made with MinGW-w64). The
# package draws text with its own faces, found in a folder `fonts` beside the
# executable (there is no fontconfig on Windows); after every build of
# TARGET this copies the package's fonts folder (QRV_FONTS_DIR, with the
# fonts' licences) there. Installing the program is the project's own
# business: install(DIRECTORY ${QRV_FONTS_DIR} DESTINATION <its bin folder>)
# puts the fonts beside the installed executable.
function(qrv_add_windows_program target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "qrv_add_windows_program: ${target} is no target")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QRV_FONTS_DIR} $<TARGET_FILE_DIR:${target}>/fonts
    VERBATIM)
endfunction()
