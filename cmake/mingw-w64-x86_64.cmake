# The Windows build on Debian: MinGW-w64 for 64-bit Windows, the compilers
# with POSIX threads (std::thread, std::mutex and std::condition_variable
# need them), everything linked statically so that the program needs no DLL
# beside it but the system's own. Used by tools/make-windows:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries of the target come from MinGW-w64's own tree only,
# and from the roots a project adds with -DCMAKE_FIND_ROOT_PATH (QRV's
# Windows install, for a program on it); programs (the host's tools) from
# the host.
if(NOT "/usr/${mingw}" IN_LIST CMAKE_FIND_ROOT_PATH)
  list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingw})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads inside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
