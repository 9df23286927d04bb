# check.cmake - the includes of the game, the package and the platform
# layer's folders point one way: game -> qrv -> plat.h, and inside the
# platform layer each folder includes only the folders below it. Every
# quoted or angled include that names a file of the tree is checked against
# the table below; a file in a folder the table does not hold is an error
# too, so that a new folder takes its place in the table.
#
# Run: cmake -DROOT=<source tree> -P check.cmake. Fails (status 1) naming
# each include that crosses a layer the wrong way.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check.cmake: ROOT (the source tree) is not set")
endif()

# Folder (or header) -> what its files may include besides their own folder.
# "platform" is the layer's shared headers (backend.h, event.h, media.h,
# controller.h, ...); plat.h, the public header, stands alone, and so does
# objects.h, the definitions of the core's objects (windows, contexts, fonts,
# menus), which backends see only as handles.
set(may_plat.h "")
set(may_platform "plat.h")
set(may_objects.h "plat.h;platform")
set(may_platform/bmp "")
set(may_platform/media "plat.h;platform")
set(may_platform/core "plat.h;platform;objects.h;platform/bmp")
set(may_platform/raster "plat.h;platform;objects.h;platform/bmp")
set(may_platform/ui "plat.h;platform;objects.h")
set(may_platform/screen "plat.h;platform;platform/ui")
set(may_platform/headless "plat.h;platform;platform/bmp;platform/registry")
set(may_platform/sdl "plat.h;platform;platform/ui;platform/screen;platform/registry")
set(may_platform/web "plat.h;platform;platform/ui;platform/screen;platform/registry")
set(may_platform/registry "plat.h;platform")
set(may_qrv "plat.h")
set(may_game "plat.h;qrv")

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
