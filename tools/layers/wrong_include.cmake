# wrong_include.cmake - check.cmake fails on an include that crosses a layer
# the wrong way: each case puts one such include into a copy of the tree and
# expects the check to name that file and the header it includes. The copy,
# untouched, passes.
#
# Run: cmake -DROOT=<source tree> -DWORK=<scratch folder> -P wrong_include.cmake
cmake_minimum_required(VERSION 3.25)
set(copy ${WORK}/tree)
file(REMOVE_RECURSE ${copy})
foreach(part platform qrv game)
  file(COPY ${ROOT}/${part} DESTINATION ${copy} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
endforeach()
set(check ${CMAKE_CURRENT_LIST_DIR}/check.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -P ${check} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the untouched copy fails the check:\n${out}")
endif()

# file | the include put into it | the header the message names
set(cases
  "platform/ui/frame.cpp|#include \"sdl/sdl_backend.h\"|platform/sdl/sdl_backend.h"
  "platform/core/window.cpp|#include \"ui/ui.h\"|platform/ui/ui.h"
  "platform/raster/dc.cpp|#include \"../headless/headless.h\"|platform/headless/headless.h"
  "qrv/draw.cpp|#include \"backend.h\"|platform/backend.h"
  "game/loop.cpp|#include <objects.h>|platform/objects.h"
  "platform/sdl/backend.cpp|#include \"objects.h\"|platform/objects.h"
  "platform/headless/snapshot.cpp|#include \"../objects.h\"|platform/objects.h"
  "platform/backend.h|#include \"objects.h\"|platform/objects.h"
  "platform/bmp/bmp_codec.cpp|#include \"plat.h\"|platform/plat.h")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 include)
  list(GET fields 2 header)
  file(READ ${copy}/${file} original)
  file(WRITE ${copy}/${file} "${original}${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -P ${check} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(WRITE ${copy}/${file} "${original}")
  if(status EQUAL 0)
    message(FATAL_ERROR "${file} with ${include}: the check passed")
  endif()
  string(FIND "${out}" "${file}: includes ${header} " at)
  if(at LESS 0)
    message(FATAL_ERROR "${file} with ${include}: the check did not name it:\n${out}")
  endif()
endforeach()

# A folder the table does not know is refused.
file(WRITE ${copy}/platform/newlayer/thing.cpp "#include \"backend.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -P ${check} RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0 OR NOT out MATCHES "platform/newlayer/thing.cpp: its folder platform/newlayer has no place")
  message(FATAL_ERROR "a file of an unknown folder passed the check:\n${out}")
endif()
