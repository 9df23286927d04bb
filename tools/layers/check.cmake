# check.cmake - the layers of the game, the package and the platform layer
# point one way: game -> qrv -> plat.h, and inside the platform layer each
# folder includes only the folders below it and calls only the layers below
# it. This file holds both tables and checks the includes: every quoted or
# angled include that names a file of the tree is checked against the first
# table; a file in a folder the table does not hold is an error too, so that
# a new folder takes its place in the table. The calls are checked on a
# build's object files by links.cmake, which reads the second table from
# here.
#
# Run: cmake -DROOT=<source tree> -P check.cmake. Fails (status 1) naming
# each include that crosses a layer the wrong way.
cmake_minimum_required(VERSION 3.25)

# ---------------------------------------------------------------- includes

# Folder (or header) -> what its files may include besides their own folder.
# "platform" is the layer's shared headers (backend.h, event.h, media.h,
# controller.h, ...); plat.h, the public header, stands alone, and so does
# objects.h, the definitions of the core's objects (windows, contexts, fonts,
# menus), which backends see only as handles.
set(may_plat.h "")
set(may_platform "plat.h")
set(may_objects.h "plat.h;platform")
set(may_platform/bmp "")
set(may_platform/system "plat.h;platform")
set(may_platform/media "plat.h;platform")
set(may_platform/core "plat.h;platform;objects.h;platform/bmp;platform/system")
set(may_platform/raster "plat.h;platform;objects.h;platform/bmp")
set(may_platform/ui "plat.h;platform;objects.h")
set(may_platform/screen "plat.h;platform;platform/ui")
set(may_platform/headless "plat.h;platform;platform/bmp;platform/registry")
set(may_platform/sdl "plat.h;platform;platform/ui;platform/screen;platform/registry")
set(may_platform/web "plat.h;platform;platform/ui;platform/screen;platform/registry")
# The Windows backend brings a desktop of its own (native menus made from
# the core's menus, objects.h) and converts names with the system folder.
set(may_platform/win32 "plat.h;platform;objects.h;platform/screen;platform/system;platform/registry")
set(may_platform/registry "plat.h;platform")
set(may_qrv "plat.h")
set(may_game "plat.h;qrv")

# ---------------------------------------------------------------- calls

# Layer (the folder of an object library) -> the layers whose object files
# define what its object files may use: functions and variables, and in the
# WebAssembly build the JavaScript library functions of a folder's .js files.
# The backends are handed pixels (media/) and never draw with raster's
# contexts; the table of backends (registry/) is the top and makes them;
# the system's files and environment (system/) are below everything.
set(calls_platform/bmp "")
set(calls_platform/system "")
set(calls_platform/media "")
set(calls_platform/raster "platform/bmp;platform/media;platform/system")
set(calls_platform/core "platform/bmp;platform/media;platform/raster;platform/system")
set(calls_platform/ui "platform/core;platform/raster;platform/media;platform/system")
set(calls_platform/screen "platform/ui;platform/core;platform/media;platform/system")
set(calls_platform/headless "platform/core;platform/bmp;platform/media;platform/system")
set(calls_platform/sdl "platform/screen;platform/ui;platform/core;platform/media;platform/system")
set(calls_platform/web "platform/screen;platform/ui;platform/core;platform/media;platform/system")
set(calls_platform/win32 "platform/screen;platform/core;platform/media;platform/system")
set(calls_platform/registry "platform/headless;platform/sdl;platform/web;platform/win32")

# Calls against the direction, one a line: "caller layer | defining layer |
# symbol | why" (no semicolons). The symbol is demangled and without its
# parameters: plat::Backends names plat::Backends() and every overload. The
# decided ones stay; each says why the call is sound.
set(links_decided
  "platform/raster|platform/core|plat::NoteSurfaceWrite|a window context's drawing tells the core, which owns windows, what it changed"
  "platform/raster|platform/core|plat::TheBackend|GetDeviceCaps answers the display's size, which only the installed backend knows"
  "platform/core|platform/registry|plat::Backends|the start picks its backend by name from the table, the one place naming them all"
  "platform/core|platform/registry|plat::DefaultBackendName|the table's first backend is the default")
# Calls that are to be removed go in links_pending, in the same form: the
# check lets them pass but fails once one is no longer made, so that the
# list empties as they go. An entry is checked in a build that has both its
# layers (the web ones in the WebAssembly build only).
set(links_pending)

# links.cmake takes the tables alone.
if(LAYERS_TABLES_ONLY)
  return()
endif()

# ---------------------------------------------------------------- the include check

if(NOT ROOT)
  message(FATAL_ERROR "check.cmake: ROOT (the source tree) is not set")
endif()

# The layer a file of the tree belongs to.
function(layer_of path out)
  get_filename_component(dir ${path} DIRECTORY)
  if(path STREQUAL "platform/plat.h" OR path STREQUAL "platform/objects.h")
    get_filename_component(name ${path} NAME)
    set(${out} "${name}" PARENT_SCOPE)
  else()
    set(${out} "${dir}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}
     ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/qrv/*.h ${ROOT}/qrv/*.cpp
     ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(faults 0)
foreach(file ${files})
  layer_of(${file} layer)
  if(NOT DEFINED may_${layer})
    message("${file}: its folder ${layer} has no place in the table of layers (tools/layers/check.cmake)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" name "${line}")
    string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*\"" quoted "${line}")
    set(where "")
    set(roots platform qrv game)
    if(quoted)
      list(PREPEND roots ${dir})
    endif()
    foreach(root ${roots})
      if(EXISTS ${ROOT}/${root}/${name} AND NOT IS_DIRECTORY ${ROOT}/${root}/${name})
        cmake_path(SET where NORMALIZE "${root}/${name}")
        break()
      endif()
    endforeach()
    if(NOT where)
      continue()  # a system or generated header
    endif()
    layer_of(${where} to)
    if(to STREQUAL layer OR to IN_LIST may_${layer})
      continue()
    endif()
    message("${file}: includes ${where} (${to}); ${layer} may include only ${may_${layer}}")
    math(EXPR faults "${faults} + 1")
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) cross a layer the wrong way")
endif()
