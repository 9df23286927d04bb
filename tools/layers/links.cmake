# links.cmake - the calls between the platform layer's layers point the way
# the table of calls in check.cmake says: nm reads every layer's object
# files, and each symbol one layer's objects use (undefined there) that
# another layer's objects define is a call from the first layer to the
# second. A call to a layer the table does not let the caller call fails,
# unless the table lists it as decided or pending; a listed call that no
# longer happens fails too, so that the lists say what the objects do.
#
# In the Windows build (COFF objects) nm shows what a header's inline
# functions and templates put into every object that uses them (COMDAT
# sections) as strong definitions: there HEADER_DEFINITIONS_STRONG is set,
# and a symbol that two layers define is a header's, counted for neither.
#
# What a layer defines: the global symbols its objects define strongly, and
# in the WebAssembly build the functions of the JavaScript libraries of its
# folder (the objects import them, so they are undefined there). Not
# counted: weak definitions (inline functions, templates, and whatever the
# compiler emits into every object that needs it), which belong to a
# header, not a layer; and a class's vtable, VTT and typeinfo, which the
# compiler puts beside the class's first out-of-line virtual function
# wherever that is. A vtable's own references are counted, as calls from
# the object that holds it.
#
# Run: cmake -DOBJECTS=<layer_objects.cmake of a build tree> [-DCXXFILT=<c++filt>]
#            [-DTABLE=<a file of tables; check.cmake's by default>] [-DLIST=ON]
#            -P links.cmake
# OBJECTS sets NM, `layers` (their folders), and objects_<layer> and
# scripts_<layer> for each. LIST prints every call between two layers, not
# only the count of each pair's. Fails (status 1) naming each call that
# crosses the wrong way: the caller's object file, the symbol and the layer
# that defines it.
cmake_minimum_required(VERSION 3.25)
if(NOT OBJECTS)
  message(FATAL_ERROR "links.cmake: OBJECTS (a build tree's platform/layer_objects.cmake) is not set")
endif()
if(NOT EXISTS "${OBJECTS}")
  message(FATAL_ERROR "links.cmake: ${OBJECTS} does not exist: configure and build that tree first")
endif()
include("${OBJECTS}")
if(NOT NM)
  message(FATAL_ERROR "links.cmake: ${OBJECTS} names no nm")
endif()
if(TABLE)
  include("${TABLE}")
else()
  set(LAYERS_TABLES_ONLY ON)
  include(${CMAKE_CURRENT_LIST_DIR}/check.cmake)
endif()
if(NOT CXXFILT)
  find_program(CXXFILT NAMES c++filt llvm-cxxfilt REQUIRED)
endif()

# An object file by its folder and name (core/kernel.cpp.o), or its path.
function(short_name path out)
  if(path MATCHES "\\.dir/(\\./)?(.+)$")
    set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

set(faults 0)
foreach(layer ${layers})
  if(NOT DEFINED "calls_${layer}")
    message("${layer}: the layer has no place in the table of calls (tools/layers/check.cmake)")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

# What each layer's objects define and use. A symbol is kept as a variable
# name, so only names of the characters a mangled or C name has are read.
foreach(layer ${layers})
  set(uses_${layer})
  set(files ${objects_${layer}})
  if(NOT files)
    continue()
  endif()
  foreach(file ${files})
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} (${layer}) does not exist: build that tree first")
    endif()
  endforeach()
  execute_process(COMMAND ${NM} -A -P -g ${files} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on the objects of ${layer}:\n${err}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  set(read 0)
  foreach(line ${lines})
    if(NOT line MATCHES "^(.+): ([A-Za-z0-9_.]+) ([A-Za-z])( |$)")
      continue()
    endif()
    set(file "${CMAKE_MATCH_1}")
    set(sym "${CMAKE_MATCH_2}")
    set(type "${CMAKE_MATCH_3}")
    math(EXPR read "${read} + 1")
    if(type STREQUAL "U")
      list(APPEND uses_${layer} "${file}|${sym}")
      continue()
    endif()
    set("in_${layer}_${sym}" 1)
    if(NOT type MATCHES "^[ABCDGIRSTi]$")
      continue()  # weak
    endif()
    if(DEFINED "home_${sym}" AND NOT home_${sym} STREQUAL layer)
      if(HEADER_DEFINITIONS_STRONG)
        set("shared_${sym}" 1)
      else()
        message("${sym} is defined by two layers: ${home_${sym}} (${homefile_${sym}}) and ${layer} (${file})")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
    set("home_${sym}" "${layer}")
    set("homefile_${sym}" "${file}")
  endforeach()
  # Object files always name symbols: none read means nm's lines were not
  # understood, which must not pass as "no calls".
  if(read EQUAL 0)
    message(FATAL_ERROR "no symbol was read from the objects of ${layer} by ${NM}:\n${out}")
  endif()
  # The functions of the folder's JavaScript libraries: the keys at the top
  # of the object given to mergeInto(LibraryManager.library, ...), less
  # emscripten's notes on them (name__deps, name__sig, ...) and the
  # library's own objects ($Name).
  foreach(script ${scripts_${layer}})
    file(READ "${script}" text)
    if(NOT text MATCHES "mergeInto\\(LibraryManager\\.library|addToLibrary\\(")
      continue()
    endif()
    file(STRINGS "${script}" keys REGEX "^  [A-Za-z_][A-Za-z0-9_]*[ \t]*:")
    foreach(key ${keys})
      string(REGEX REPLACE "^  ([A-Za-z_][A-Za-z0-9_]*).*" "\\1" sym "${key}")
      if(sym MATCHES "__")
        continue()
      endif()
      set("home_${sym}" "${layer}")
      get_filename_component(name "${script}" NAME)
      set("homefile_${sym}" "${layer}/${name}")
      set("in_${layer}_${sym}" 1)
    endforeach()
  endforeach()
endforeach()

# Each use of another layer's symbol: allowed by the table or crossing.
set(pairs)
set(crossing)  # caller|home|file|mangled
foreach(layer ${layers})
  foreach(use ${uses_${layer}})
    string(REGEX REPLACE "^(.*)\\|([^|]*)$" "\\1;\\2" parts "${use}")
    list(GET parts 0 file)
    list(GET parts 1 sym)
    if(DEFINED "in_${layer}_${sym}" OR NOT DEFINED "home_${sym}" OR sym MATCHES "^_ZT[VTISC]" OR
       DEFINED "shared_${sym}")
      continue()
    endif()
    set(home "${home_${sym}}")
    if(home STREQUAL layer)
      continue()
    endif()
    set(pair "${layer} -> ${home}")
    if(NOT DEFINED "count_${pair}")
      list(APPEND pairs "${pair}")
      set("count_${pair}" 0)
      set("listed_${pair}")
    endif()
    math(EXPR "count_${pair}" "${count_${pair}} + 1")
    if(LIST)
      list(APPEND "listed_${pair}" "${file}|${sym}")
    endif()
    if(NOT home IN_LIST calls_${layer})
      list(APPEND crossing "${layer}|${home}|${file}|${sym}")
    endif()
  endforeach()
endforeach()

# Demangled names, by c++filt in one run over every name wanted.
set(wanted)
foreach(c ${crossing})
  string(REGEX REPLACE "^.*\\|" "" sym "${c}")
  list(APPEND wanted "${sym}")
endforeach()
if(LIST)
  foreach(pair ${pairs})
    foreach(u ${listed_${pair}})
      string(REGEX REPLACE "^.*\\|" "" sym "${u}")
      list(APPEND wanted "${sym}")
    endforeach()
  endforeach()
endif()
list(REMOVE_DUPLICATES wanted)
if(wanted)
  execute_process(COMMAND ${CXXFILT} ${wanted} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE ";" "\\;" out "${out}")
  string(REPLACE "\n" ";" names "${out}")
  list(LENGTH wanted n)
  list(LENGTH names m)
  if(NOT status EQUAL 0 OR NOT n EQUAL m)
    message(FATAL_ERROR "${CXXFILT} did not demangle the ${n} names it was given:\n${err}")
  endif()
  foreach(sym IN ZIP_LISTS wanted names)
    set("plain_${sym_0}" "${sym_1}")
  endforeach()
endif()

# Does an entry's symbol name this demangled one? Equal, or the same name
# with its parameters or ABI tag after it.
function(names_symbol entry plain out)
  string(LENGTH "${entry}" n)
  string(LENGTH "${plain}" m)
  if(m LESS n)
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${plain}" 0 ${n} start)
  string(SUBSTRING "${plain}" ${n} 1 next)
  if(start STREQUAL entry AND (next STREQUAL "" OR next STREQUAL "(" OR next STREQUAL "["))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

message("Calls between layers (caller -> defining layer: the uses, a symbol in an object each):")
foreach(pair ${pairs})
  message("  ${pair}: ${count_${pair}}")
  foreach(u ${listed_${pair}})
    string(REGEX REPLACE "^(.*)\\|([^|]*)$" "\\1;\\2" parts "${u}")
    list(GET parts 0 file)
    list(GET parts 1 sym)
    short_name("${file}" name)
    message("      ${plain_${sym}}  (${name})")
  endforeach()
endforeach()

set(entries)
foreach(e ${links_decided})
  list(APPEND entries "decided|${e}")
endforeach()
foreach(e ${links_pending})
  list(APPEND entries "pending|${e}")
endforeach()
set(i 0)
foreach(e ${entries})
  set(made_${i} FALSE)
  math(EXPR i "${i} + 1")
endforeach()
foreach(c ${crossing})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 layer)
  list(GET f 1 home)
  list(GET f 2 file)
  list(GET f 3 sym)
  set(plain "${plain_${sym}}")
  short_name("${file}" name)
  set(listed "")
  set(i 0)
  foreach(e ${entries})
    string(REPLACE "|" ";" g "${e}")
    list(GET g 0 kind)
    list(GET g 1 from)
    list(GET g 2 to)
    list(GET g 3 what)
    if(from STREQUAL layer AND to STREQUAL home)
      names_symbol("${what}" "${plain}" hit)
      if(hit)
        set(made_${i} TRUE)
        set(listed "${kind}")
        break()
      endif()
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(listed STREQUAL "pending")
    message("pending: ${name} (${layer}) calls ${plain} of ${home}")
  elseif(NOT listed)
    short_name("${homefile_${sym}}" where)
    string(REPLACE ";" ", " may "${calls_${layer}}")
    message("${name} (${layer}) calls ${plain}, which ${home} defines (${where}); "
            "${layer} calls only ${may}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

# A listed call these objects no longer make, or one the table allows.
set(i 0)
foreach(e ${entries})
  string(REPLACE "|" ";" g "${e}")
  list(GET g 0 kind)
  list(GET g 1 from)
  list(GET g 2 to)
  list(GET g 3 what)
  if(to IN_LIST calls_${from})
    message("${from} may call ${to}: take ${what} off the ${kind} calls "
            "(links_${kind}, tools/layers/check.cmake)")
    math(EXPR faults "${faults} + 1")
  elseif(from IN_LIST layers AND to IN_LIST layers AND NOT made_${i})
    message("${from} no longer calls ${what} of ${to}: take it off the ${kind} calls "
            "(links_${kind}, tools/layers/check.cmake)")
    math(EXPR faults "${faults} + 1")
  endif()
  math(EXPR i "${i} + 1")
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} call(s) cross a layer the wrong way or the table is out of date")
endif()
