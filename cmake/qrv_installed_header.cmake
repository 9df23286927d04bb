# Run by the package's install (install_qrv.cmake): writes qrv_installed.h,
# the folder the package's data goes to in this install, and installs it
# beside qrv.h. CMAKE_INSTALL_PREFIX is the prefix of the install as it runs
# (--prefix included), so a program built on the install finds the stroke
# font wherever the install put it.
#
# In: qrv_data_dir (the data folder, relative to the prefix or absolute),
# qrv_include_dir (where the headers go, relative to the prefix) and
# qrv_header (the file to write).
if(IS_ABSOLUTE "${qrv_data_dir}")
  set(qrv_folder "${qrv_data_dir}")
else()
  set(qrv_folder "${CMAKE_INSTALL_PREFIX}/${qrv_data_dir}")
endif()
# As a C string: backslashes and quotes escaped, every other byte as it is.
string(REPLACE "\\" "\\\\" qrv_folder "${qrv_folder}")
string(REPLACE "\"" "\\\"" qrv_folder "${qrv_folder}")
string(REPLACE "\n" "\\n" qrv_folder "${qrv_folder}")
file(WRITE "${qrv_header}" "// qrv_installed.h - written by the install of the QRV package: the folder
// it put the package's data in (the stroke font Tavs1.f). qrv.h includes it,
// so every program built on this install carries the folder, and the library
// looks there after the working directory and the executable's folder.
#ifndef QRV_INSTALLED_H
#define QRV_INSTALLED_H

#ifndef __EMSCRIPTEN__
extern \"C\" [[gnu::weak]] const char QrvInstalledDataFolder[] = \"${qrv_folder}\";
#endif

#endif
")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${qrv_include_dir}" TYPE FILE FILES "${qrv_header}")
