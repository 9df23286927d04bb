# cmake -DSOURCE=<tree> -DNODE=<node> -P page_home.cmake
# The HOME folder of qrv_add_web_program, case by case: each folder the page
# can use is put into its one spelling (no trailing, doubled or "." parts),
# and the page's inline script, made from the page's own template, parses and
# names exactly that folder, whatever quotes, backslashes or "</script>" the
# folder holds; each folder it cannot use is refused at configure time with a
# message naming the folder.
cmake_minimum_required(VERSION 3.25)
if(DEFINED CASE)
  # One case, in a process of its own: a refusal ends the process.
  include(${SOURCE}/cmake/QrvWebPage.cmake)
  qrv_web_page_home(home "${CASE}")
  qrv_web_page_script_text(PAGE_HOME "${home}")
  foreach(name PAGE_PROGRAM PAGE_TITLE PAGE_HEAD)
    set(${name} probe)
  endforeach()
  set(PAGE_STORAGE true)
  set(PAGE_OFFLINE false)
  configure_file(${SOURCE}/platform/web/site/page.html.in ${OUT} @ONLY)
  message(STATUS "home=${home}")
  return()
endif()

set(work ${CMAKE_CURRENT_BINARY_DIR}/page_home_work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
# The page's inline script run in node: it prints the folder it gives.
file(WRITE ${work}/read.js [=[
const html = require('fs').readFileSync(process.argv[2], 'utf8');
const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
if (scripts.length !== 1) { console.log('inline scripts: ' + scripts.length); process.exit(1); }
const Module = new Function(scripts[0] + '; return Module;')();
process.stdout.write(JSON.stringify(Module.home));
]=])

set(failures)
set(n 0)
# run_case("GIVEN|WANTED"): the case GIVEN configured in a process of its
# own into the page ${n}.html (n counted on); sets given, wanted, status, out
# and err.
function(run_case pair)
  string(FIND "${pair}" "|" bar)
  string(SUBSTRING "${pair}" 0 ${bar} given)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${pair}" ${from} -1 wanted)
  math(EXPR n "${n} + 1")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} "-DCASE=${given}" -DOUT=${work}/${n}.html
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  foreach(name n given wanted status out err)
    set(${name} "${${name}}" PARENT_SCOPE)
  endforeach()
endfunction()
# folder given | folder the page uses
foreach(pair
    "/home/web_user/counter/|/home/web_user/counter"
    "/home/web_user//counter///|/home/web_user/counter"
    "/home/web_user/./counter/.|/home/web_user/counter"
    "/home/web_user/old/../counter|/home/web_user/counter"
    "/home/web_user/it's|/home/web_user/it's"
    "/home/web_user/say \"hi\"|/home/web_user/say \"hi\""
    "/home/web_user/back\\slash\\|/home/web_user/back\\slash\\"
    "/home/web_user/</script><script>alert(1)//|/home/web_user/</script><script>alert(1)"
    "/home/web_user/semi;colon [x]|/home/web_user/semi;colon [x]"
    "/home/web_user/blåbær|/home/web_user/blåbær")
  run_case("${pair}")
  if(NOT status EQUAL 0)
    list(APPEND failures "'${given}' was refused: ${err}")
    continue()
  endif()
  execute_process(COMMAND ${NODE} ${work}/read.js ${work}/${n}.html
                  RESULT_VARIABLE status OUTPUT_VARIABLE read ERROR_VARIABLE err)
  string(JSON got ERROR_VARIABLE bad GET "[${read}]" 0)
  if(NOT status EQUAL 0 OR bad OR NOT got STREQUAL wanted)
    list(APPEND failures "'${given}': the page's script gives ${read} ${err}, not '${wanted}'")
  endif()
endforeach()

# folder given | what the message says
foreach(pair
    "home/web_user|must be an absolute folder"
    "|must be an absolute folder"
    "/|is the root folder"
    "//.//|is the root folder"
    "/home/..|is the root folder"
    "/../etc|leaves the root folder"
    "/home/../../x|leaves the root folder")
  run_case("${pair}")
  string(REPLACE "\n" " " err "${err}")
  string(REGEX REPLACE " +" " " err "${err}")
  if(status EQUAL 0)
    list(APPEND failures "'${given}' was taken: ${out}")
  elseif(NOT err MATCHES "HOME '?${given}'? ${wanted}|${wanted}.*'${given}'")
    list(APPEND failures "'${given}' was refused without a message naming it: ${err}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${n} folders as they should be")
