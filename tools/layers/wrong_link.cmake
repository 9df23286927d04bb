# wrong_link.cmake - links.cmake fails on a call that crosses a layer the
# wrong way. The fixture (fixture/) is two layers, fixture/low and
# fixture/high, whose objects the build compiled: low calls up into high by
# a function, a variable and a JavaScript library function of high's
# folder, and uses high's class through its typeinfo and an inline function
# both share. Each case gives the check a table of its own and expects it to
# pass or to fail naming what it must.
#
# Run: cmake -DOBJECTS=<the fixture's objects file> -DWORK=<scratch folder>
#            [-DCXXFILT=<c++filt>] -P wrong_link.cmake
cmake_minimum_required(VERSION 3.25)
set(links ${CMAKE_CURRENT_LIST_DIR}/links.cmake)
file(MAKE_DIRECTORY ${WORK})
set(filt)
if(CXXFILT)
  set(filt -DCXXFILT=${CXXFILT})
endif()

# Runs the check on the fixture with a table (the text of a file of tables):
# sets status and out in the caller.
function(run name table)
  file(WRITE ${WORK}/${name}.cmake "${table}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJECTS=${OBJECTS} -DTABLE=${WORK}/${name}.cmake ${filt}
                          -DLIST=ON -P ${links}
                  RESULT_VARIABLE s OUTPUT_VARIABLE o ERROR_VARIABLE o)
  set(status ${s} PARENT_SCOPE)
  set(out "${o}" PARENT_SCOPE)
endfunction()
function(expect name text)
  string(FIND "${out}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the check did not say \"${text}\":\n${out}")
  endif()
endfunction()
function(expect_not name text)
  string(FIND "${out}" "${text}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "${name}: the check said \"${text}\":\n${out}")
  endif()
endfunction()

set(layers "set(calls_fixture/low \"\")\nset(calls_fixture/high \"fixture/low\")\n")
set(up_calls
  "\"fixture/low|fixture/high|fixture::High|the case's decided call\"\n"
  "\"fixture/low|fixture/high|fixture::highCount|the case's decided variable\"\n")
string(CONCAT up_calls ${up_calls})
set(js_call "\"fixture/low|fixture/high|fixture_js_open|the case's pending JavaScript\"\n")

# The three calls up, each named with its object, its symbol demangled and
# the layer that defines it; the class's typeinfo and the shared inline
# function are no calls, and high's calls down are allowed.
run(strict "${layers}")
if(status EQUAL 0)
  message(FATAL_ERROR "strict: the check passed:\n${out}")
endif()
expect(strict "fixture/low.cpp.o (fixture/low) calls fixture::High(), which fixture/high defines (fixture/high.cpp.o)")
expect(strict "fixture/low.cpp.o (fixture/low) calls fixture::highCount, which fixture/high defines (fixture/high.cpp.o)")
expect(strict "fixture/low.cpp.o (fixture/low) calls fixture_js_open, which fixture/high defines (fixture/high/high.js)")
expect(strict "3 call(s) cross a layer the wrong way")
expect(strict "fixture/high -> fixture/low: 1")
expect(strict "fixture::Low(int)  (fixture/high.cpp.o)")
expect_not(strict "typeinfo")
expect_not(strict "Twice")
expect_not(strict "defined by two layers")

# Listed as decided and pending, the calls pass; the pending one is shown.
run(listed "${layers}set(links_decided\n${up_calls})\nset(links_pending\n${js_call})\n")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listed: the check failed:\n${out}")
endif()
expect(listed "pending: fixture/low.cpp.o (fixture/low) calls fixture_js_open of fixture/high")

# A listed call the objects no longer make fails, decided or pending, and so
# does one the table allows.
string(CONCAT table "${layers}"
  "set(links_decided\n${up_calls}\"fixture/low|fixture/high|fixture::Gone|gone\")\n"
  "set(links_pending\n\"fixture/high|fixture/low|fixture::Low|allowed anyway\"\n"
  "${js_call}\"fixture/low|fixture/high|fixture_js_close|gone too\")\n")
run(stale "${table}")
if(status EQUAL 0)
  message(FATAL_ERROR "stale: the check passed:\n${out}")
endif()
expect(stale "fixture/low no longer calls fixture::Gone of fixture/high: take it off the decided calls")
expect(stale "fixture/low no longer calls fixture_js_close of fixture/high: take it off the pending calls")
expect(stale "fixture/high may call fixture/low: take fixture::Low off the pending calls")
expect(stale "3 call(s) cross a layer the wrong way or the table is out of date")

# An entry names its symbol whole: a longer name it begins is another one.
string(CONCAT table "${layers}"
  "set(links_decided\n\"fixture/low|fixture/high|fixture::Hig|a part of a name\"\n"
  "\"fixture/low|fixture/high|fixture::highCount|the case's decided variable\")\n"
  "set(links_pending\n${js_call})\n")
run(prefix "${table}")
if(status EQUAL 0)
  message(FATAL_ERROR "prefix: the check passed:\n${out}")
endif()
expect(prefix "calls fixture::High(), which fixture/high defines")

# Allowed by the table, the calls up pass.
run(allowed "set(calls_fixture/low \"fixture/high\")\nset(calls_fixture/high \"fixture/low\")\n")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "allowed: the check failed:\n${out}")
endif()
expect(allowed "fixture/low -> fixture/high: 3")

# A layer the table does not hold is refused.
run(unknown "set(calls_fixture/low \"fixture/high\")\n")
if(status EQUAL 0)
  message(FATAL_ERROR "unknown: the check passed:\n${out}")
endif()
expect(unknown "fixture/high: the layer has no place in the table of calls")
