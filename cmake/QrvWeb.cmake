# qrv_add_web_program: a program on the QRV package as a page program of the
# web build (emscripten): its .js and .wasm, the page from the package's
# template, and beside them the page's script and stylesheet, the packed
# fonts, the faces fetched later (fonts/) and the licences. The package's own
# game and demo are built with it
# as a program built on the installed package is.
#
#   qrv_add_web_program(TARGET [PAGE name] [TITLE text] [DESCRIPTION text]
#                       [HOME folder] [STORAGE] [OFFLINE] [DIR folder]
#                       [PREVIEW picture.png [MENU_BAR]]
#                       [RESOURCES host-path@target-path ...])
#
# TARGET: an executable linked with Qrv::qrv. PAGE: the page's file name
# without .html (default TARGET). TITLE: the page's title (default TARGET).
# DESCRIPTION: the page's description for search engines (default TITLE).
# HOME: the program's working directory in the page (default
# /home/web_user): an absolute folder, taken in its plain spelling (a
# trailing slash, doubled slashes, "." and ".." go; any other character
# stays); a relative folder or the root is refused at configure time
# (QrvWebPage.cmake). STORAGE: that folder is kept in the browser's storage.
# OFFLINE: the page registers the service worker sw.js beside it and links
# the manifest manifest.webmanifest (the project's own game: both are made by
# its build). DIR: the program and its page go there instead of QRV_WEB_DIR
# (the shared page files are not copied there).
# PREVIEW: a PNG of the program's first picture of its main window's client
# area, copied beside the page and shown in the window's place while the
# program loads (the program's downloads wait for it, so that it comes
# first on a slow link), until the canvas shows the program's own picture
# (preview.js). MENU_BAR: the window has a menu bar, which the picture
# leaves room for above it where the page draws one.
# RESOURCES: files built into the program, each host-path@target-path (a
# target path outside /home, which under node is the host's). The stroke font
# is built into every program, in the folder /qrv where SelectFont(-1) finds
# it.
#
# Everything goes into QRV_WEB_DIR as it is when this file is included
# (default: the folder `web` of the build tree), which a web server serves as
# it is.
#
# The installed package sets QRV_WEB_SHARE (the folder of its web files); the
# tree's own build sets the variables below itself.
#   QRV_WEB_GLUE_DIR    asyncify-remove.txt and pre.js, linked into the
#                       program
#   QRV_WEB_LIBRARIES   the JavaScript libraries linked into it (the page's
#                       events, storage, faces, clock), full paths
#   QRV_WEB_SITE_DIR    page.html.in and locate.js, of the page around it
#   QRV_WEB_FONTS_JS    the loader of the packed fonts
#   QRV_WEB_FONTS_TARGET the target that makes them, if they are built here
#   QRV_WEB_PAGE_FILES  source:name pairs copied into QRV_WEB_DIR
#   QRV_STROKE_FONT     the stroke font
include(${CMAKE_CURRENT_LIST_DIR}/QrvWebPage.cmake)

# The installed package's files, found in QRV_WEB_SHARE. In a function, so
# that the caller's variables stay as they were.
function(_qrv_web_installed_files)
  set(libraries)
  foreach(name event_kinds library store touch sheet gamepad faces clock)
    list(APPEND libraries ${QRV_WEB_SHARE}/${name}.js)
  endforeach()
  file(GLOB licences RELATIVE ${QRV_WEB_SHARE} ${QRV_WEB_SHARE}/LICENSE-*.txt)
  # The faces beyond the packed ones, fetched from the page's fonts/ folder
  # the first time a program asks for one, as the game's page does.
  file(GLOB faces RELATIVE ${QRV_WEB_SHARE} ${QRV_WEB_SHARE}/fonts/*.ttf)
  set(page_files)
  foreach(name page.js preview.js page.css loader.js site.js fonts.data favicon.png ${licences} ${faces})
    list(APPEND page_files ${QRV_WEB_SHARE}/${name}:${name})
  endforeach()
  set(QRV_WEB_GLUE_DIR ${QRV_WEB_SHARE} PARENT_SCOPE)
  set(QRV_WEB_LIBRARIES ${libraries} PARENT_SCOPE)
  set(QRV_WEB_SITE_DIR ${QRV_WEB_SHARE} PARENT_SCOPE)
  set(QRV_WEB_FONTS_JS ${QRV_WEB_SHARE}/fonts.js PARENT_SCOPE)
  set(QRV_WEB_FONTS_TARGET "" PARENT_SCOPE)
  set(QRV_WEB_PAGE_FILES ${page_files} PARENT_SCOPE)
endfunction()
if(DEFINED QRV_WEB_SHARE)
  _qrv_web_installed_files()
endif()
if(NOT QRV_WEB_DIR)
  set(QRV_WEB_DIR ${CMAKE_BINARY_DIR}/web)
endif()

set(_qrv_web_included ${CMAKE_BINARY_DIR}/qrv_web_included.json)
file(WRITE ${_qrv_web_included} "[\"$PlatStore\"]\n")
set(QRV_WEB_LINK_OPTIONS
  -fexceptions
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576
  -sASYNCIFY_IMPORTS=plat_web_wait,plat_web_pick_file,plat_web_lock_file,plat_web_load_file,plat_web_store_file,plat_web_fetch_face
  -sASYNCIFY_REMOVE=@${QRV_WEB_GLUE_DIR}/asyncify-remove.txt
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=8388608
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web,node -sFORCE_FILESYSTEM=1
  # The page's storage (pre.js) is started for every STORAGE page, also of a
  # program that writes its files with no call of the core's data files; its
  # name is read from a file, as no "$" passes the build's shell unharmed.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_qrv_web_included}
  -lnodefs.js)
unset(_qrv_web_included)
list(TRANSFORM QRV_WEB_LIBRARIES PREPEND "SHELL:--js-library " OUTPUT_VARIABLE _qrv_web_js_libraries)
list(APPEND QRV_WEB_LINK_OPTIONS ${_qrv_web_js_libraries})
unset(_qrv_web_js_libraries)
list(APPEND QRV_WEB_LINK_OPTIONS
  "SHELL:--pre-js ${QRV_WEB_SITE_DIR}/locate.js" "SHELL:--pre-js ${QRV_WEB_FONTS_JS}"
  "SHELL:--pre-js ${QRV_WEB_GLUE_DIR}/pre.js"
  "SHELL:--embed-file ${QRV_STROKE_FONT}@/qrv/Tavs1.f")

# What the functions below use, kept where a caller in any folder sees it.
set_property(GLOBAL PROPERTY QRV_WEB_DIR ${QRV_WEB_DIR})
set_property(GLOBAL PROPERTY QRV_WEB_GLUE_DIR ${QRV_WEB_GLUE_DIR})
set_property(GLOBAL PROPERTY QRV_WEB_LIBRARIES ${QRV_WEB_LIBRARIES})
set_property(GLOBAL PROPERTY QRV_WEB_SITE_DIR ${QRV_WEB_SITE_DIR})
set_property(GLOBAL PROPERTY QRV_WEB_FONTS_JS ${QRV_WEB_FONTS_JS})
set_property(GLOBAL PROPERTY QRV_WEB_FONTS_TARGET "${QRV_WEB_FONTS_TARGET}")
set_property(GLOBAL PROPERTY QRV_WEB_PAGE_FILES ${QRV_WEB_PAGE_FILES})
set_property(GLOBAL PROPERTY QRV_WEB_LINK_OPTIONS ${QRV_WEB_LINK_OPTIONS})
set_property(GLOBAL PROPERTY QRV_WEB_STROKE_FONT ${QRV_STROKE_FONT})

# The files every page shares, copied once into the page folder.
function(qrv_web_page_files)
  if(TARGET qrv_web_page)
    return()
  endif()
  get_property(QRV_WEB_DIR GLOBAL PROPERTY QRV_WEB_DIR)
  get_property(QRV_WEB_PAGE_FILES GLOBAL PROPERTY QRV_WEB_PAGE_FILES)
  set(copied)
  foreach(pair ${QRV_WEB_PAGE_FILES})
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 from)
    list(GET parts 1 to)
    add_custom_command(OUTPUT ${QRV_WEB_DIR}/${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${QRV_WEB_DIR}/${to} DEPENDS ${from} VERBATIM)
    list(APPEND copied ${QRV_WEB_DIR}/${to})
  endforeach()
  add_custom_target(qrv_web_page ALL DEPENDS ${copied})
endfunction()

function(qrv_add_web_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STORAGE;OFFLINE;MENU_BAR" "PAGE;TITLE;DESCRIPTION;HOME;DIR;PREVIEW" "RESOURCES")
  foreach(setting DIR GLUE_DIR LIBRARIES SITE_DIR FONTS_JS FONTS_TARGET LINK_OPTIONS STROKE_FONT)
    get_property(QRV_WEB_${setting} GLOBAL PROPERTY QRV_WEB_${setting})
  endforeach()
  set(PAGE_PROGRAM ${target})
  set(PAGE_FILE ${target})
  set(PAGE_TITLE ${target})
  set(PAGE_HOME /home/web_user)
  set(PAGE_STORAGE false)
  set(PAGE_OFFLINE false)
  set(PAGE_HEAD "")
  set(PAGE_PREVIEW "")
  set(dir ${QRV_WEB_DIR})
  if(arg_PAGE)
    set(PAGE_FILE ${arg_PAGE})
  endif()
  if(arg_TITLE)
    set(PAGE_TITLE ${arg_TITLE})
  endif()
  qrv_web_page_html_text(PAGE_TITLE "${PAGE_TITLE}")
  set(PAGE_DESCRIPTION ${PAGE_TITLE})
  if(arg_DESCRIPTION)
    qrv_web_page_html_text(PAGE_DESCRIPTION "${arg_DESCRIPTION}")
  endif()
  if(DEFINED arg_HOME OR "HOME" IN_LIST arg_KEYWORDS_MISSING_VALUES)
    qrv_web_page_home(PAGE_HOME "${arg_HOME}")
  endif()
  qrv_web_page_script_text(PAGE_HOME "${PAGE_HOME}")
  if(arg_STORAGE)
    set(PAGE_STORAGE true)
  endif()
  if(arg_OFFLINE)
    set(PAGE_OFFLINE true)
    set(PAGE_HEAD "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n<link rel=\"apple-touch-icon\" href=\"icon-192.png\">")
  endif()
  if(arg_DIR)
    set(dir ${arg_DIR})
  endif()
  if(arg_PREVIEW)
    # The bar's height in the program's pixels: the drawn desktop's menu bar.
    set(bar 0)
    if(arg_MENU_BAR)
      set(bar 20)
    endif()
    get_filename_component(preview_name ${arg_PREVIEW} NAME)
    # The name goes into the page as an address: plain characters only.
    if(NOT preview_name MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*\\.png$")
      message(FATAL_ERROR "qrv_add_web_program: PREVIEW ${arg_PREVIEW}: the picture's name must end in .png "
                          "and hold only letters, digits, '.', '_' and '-'")
    endif()
    set(PAGE_PREVIEW "<img id=\"preview\" src=\"${preview_name}\" alt=\"\" data-bar=\"${bar}\">")
    add_custom_command(OUTPUT ${dir}/${preview_name}
      COMMAND ${CMAKE_COMMAND} -E copy ${arg_PREVIEW} ${dir}/${preview_name} DEPENDS ${arg_PREVIEW} VERBATIM)
    add_custom_target(${target}_preview ALL DEPENDS ${dir}/${preview_name})
    add_dependencies(${target} ${target}_preview)
  endif()
  set(embedded)
  foreach(item ${arg_RESOURCES})
    list(APPEND embedded "SHELL:--embed-file ${item}")
  endforeach()
  if(QRV_WEB_FONTS_TARGET)
    add_dependencies(${target} ${QRV_WEB_FONTS_TARGET})
  endif()
  qrv_web_page_files()
  add_dependencies(${target} qrv_web_page)
  target_compile_options(${target} PRIVATE -fexceptions)
  target_link_options(${target} PRIVATE ${QRV_WEB_LINK_OPTIONS} ${embedded})
  set(glue ${QRV_WEB_GLUE_DIR})
  set(site ${QRV_WEB_SITE_DIR})
  string(REPLACE ";" "\\;" libraries "${QRV_WEB_LIBRARIES}")
  set_target_properties(${target} PROPERTIES
    SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${dir}
    LINK_DEPENDS "${libraries};${glue}/asyncify-remove.txt;${site}/locate.js;${glue}/pre.js;${QRV_WEB_FONTS_JS};${QRV_WEB_STROKE_FONT}")
  configure_file(${site}/page.html.in ${dir}/${PAGE_FILE}.html @ONLY)
endfunction()
