# What qrv_add_web_program (QrvWeb.cmake) writes into a page's HTML, made
# safe at configure time: the HOME folder checked and put into its one
# spelling, and texts escaped for the inline script and the HTML around it.
# The functions keep the policies of the CMake they were written for,
# whatever version the including project asks for.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# qrv_web_page_home(OUT folder): the program's working folder in the page as
# the page's file system and its storage name it: an absolute path, each
# "." and ".." taken away, no doubled and no trailing slash, so that
# "/home/web_user/counter/" is "/home/web_user/counter" and the files written
# under it are kept. Any other byte is kept as it is (the inline script gets
# it escaped). A relative path, the root itself or a folder that leaves the
# root is refused with a message naming the folder.
function(qrv_web_page_home out folder)
  if(NOT folder MATCHES "^/")
    message(FATAL_ERROR "qrv_add_web_program: HOME must be an absolute folder such as /home/web_user/NAME, "
                        "not '${folder}'")
  endif()
  # A lexical normal form (no file system is asked), worked on the text as it
  # is: a path is no CMake list, whatever ";" or "[" it holds.
  string(REGEX REPLACE "/+" "/" path "${folder}/")
  while(path MATCHES "/\\./")
    string(REPLACE "/./" "/" path "${path}")
  endwhile()
  while(TRUE)
    if(path MATCHES "^/\\.\\./")
      message(FATAL_ERROR "qrv_add_web_program: HOME '${folder}' leaves the root folder")
    endif()
    # The first folder followed by "..": both go.
    string(REGEX MATCH "/[^/]+/\\.\\./" up "${path}")
    if(up STREQUAL "")
      break()
    endif()
    string(FIND "${path}" "${up}" at)
    string(LENGTH "${up}" length)
    math(EXPR rest "${at} + ${length}")
    string(SUBSTRING "${path}" 0 ${at} before)
    string(SUBSTRING "${path}" ${rest} -1 after)
    set(path "${before}/${after}")
  endwhile()
  if(path STREQUAL "/")
    message(FATAL_ERROR "qrv_add_web_program: HOME '${folder}' is the root folder; "
                        "give the program a folder of its own such as /home/web_user/NAME")
  endif()
  string(REGEX REPLACE "/$" "" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# qrv_web_page_script_text(OUT text): text as the inside of a JavaScript
# string in single quotes in an inline <script>: backslashes, quotes and line
# ends escaped, and "<" too, so that no "</script>" or "<!--" ends or turns
# the script.
function(qrv_web_page_script_text out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "'" "\\'" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "<" "\\x3C" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# qrv_web_page_html_text(OUT text): text as HTML character data (the title).
function(qrv_web_page_html_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

cmake_policy(POP)
