# Makes one of the Windows build's packages (cmake/windows.cmake runs it at
# build time): cmake -DMODE=... -P cmake/windows_pack.cmake
#   MODE=portable  the portable folder's zip: GAME_DIR's FILES (paths
#                  relative to it, parted by |), the README and, when there is one, the
#                  project's LICENSE, in a folder NAME of the zip OUTPUT
#   MODE=installer the NSIS installer OUTPUT: the same files with the
#                  LAUNCHER and the installed README, compiled from SCRIPT
#                  with MAKENSIS
#   MODE=sdk       the package for Windows programmers: BUILD_DIR's install
#                  component `dev` with the README and the LICENSE, in a
#                  folder NAME of the zip OUTPUT
# Everything is staged in STAGE, which is made afresh. The zips hold their
# entries in a fixed order with one time, that of SOURCE_DATE_EPOCH or else
# of the last commit of SOURCE_DIR, and fixed permissions, so that the same
# tree gives the same bytes; the installer's files get that time too.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch 946684800)  # 2000-01-01, for a tree without its history
  endif()
endif()
# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH.
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP when "%Y-%m-%d %H:%M:%S UTC" UTC)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})

# A text file for Windows' editors: CRLF line ends.
function(copy_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

# stage_game(FOLDER): the game's files into FOLDER.
function(stage_game folder)
  string(REPLACE "|" ";" files "${FILES}")
  foreach(f ${files})
    get_filename_component(dir ${folder}/${f} DIRECTORY)
    file(COPY ${GAME_DIR}/${f} DESTINATION ${dir})
  endforeach()
  if(LICENCE)
    copy_text(${LICENCE} ${folder}/LICENSE.txt)
  endif()
  copy_text(${README} ${folder}/README.txt)
endfunction()

# zip_folder(FOLDER): STAGE/FOLDER into OUTPUT.
function(zip_folder folder)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/${folder}/*)
  list(SORT entries)
  foreach(entry ${entries})
    if(entry MATCHES "\\.(exe|dll)$")
      file(CHMOD ${STAGE}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
           GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD ${STAGE}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
    execute_process(COMMAND touch -d "${when}" ${STAGE}/${entry})
  endforeach()
  # Info-ZIP's zip without the extra fields (owners, access times) and
  # without folder entries, the names in the order given.
  string(JOIN "\n" names ${entries})
  file(WRITE ${STAGE}/entries.txt "${names}\n")
  file(REMOVE ${OUTPUT})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D -9 ${OUTPUT} -@
                  INPUT_FILE ${STAGE}/entries.txt WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OUTPUT} could not be made")
  endif()
endfunction()

if(MODE STREQUAL portable)
  stage_game(${STAGE}/${NAME})
  zip_folder(${NAME})
elseif(MODE STREQUAL sdk)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component dev --prefix ${STAGE}/${NAME}
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the package's install component `dev` could not be installed from ${BUILD_DIR}")
  endif()
  copy_text(${README} ${STAGE}/${NAME}/README.txt)
  if(LICENCE)
    copy_text(${LICENCE} ${STAGE}/${NAME}/LICENSE.txt)
  endif()
  zip_folder(${NAME})
elseif(MODE STREQUAL installer)
  set(files ${STAGE}/files)
  stage_game(${files})
  file(COPY ${LAUNCHER} DESTINATION ${files})
  # What the installer puts into $INSTDIR and what the uninstaller takes
  # away again: these files, and then the folders they made when empty.
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${files} ${files}/*)
  list(SORT entries)
  set(install_lines "")
  set(remove_lines "")
  set(folders "")
  set(current "-")
  foreach(entry ${entries})
    execute_process(COMMAND touch -d "${when}" ${files}/${entry})
    get_filename_component(dir ${entry} DIRECTORY)
    string(REPLACE "/" "\\" windows_entry "${entry}")
    string(REPLACE "/" "\\" windows_dir "${dir}")
    if(NOT dir STREQUAL current)
      if(dir STREQUAL "")
        string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
      else()
        string(APPEND install_lines "SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
        list(APPEND folders ${windows_dir})
      endif()
      set(current "${dir}")
    endif()
    string(APPEND install_lines "File \"${files}/${entry}\"\n")
    string(APPEND remove_lines "Delete \"$INSTDIR\\${windows_entry}\"\n")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders ORDER DESCENDING)  # a folder's subfolders before it
  foreach(dir ${folders})
    string(APPEND remove_lines "RMDir \"$INSTDIR\\${dir}\"\n")
  endforeach()
  file(WRITE ${STAGE}/install-files.nsh "${install_lines}")
  file(WRITE ${STAGE}/remove-files.nsh "${remove_lines}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                          ${MAKENSIS} -V2 -NOCD "-DVERSION=${VERSION}" "-DFILE_VERSION=${FILE_VERSION}"
                          "-DINSTALL_FILES=${STAGE}/install-files.nsh" "-DREMOVE_FILES=${STAGE}/remove-files.nsh"
                          "-DOUTFILE=${OUTPUT}" ${SCRIPT}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "makensis could not make ${OUTPUT}")
  endif()
else()
  message(FATAL_ERROR "MODE is portable, installer or sdk, not '${MODE}'")
endif()
