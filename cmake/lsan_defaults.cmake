# LeakSanitizer's suppressions and options (cmake/lsan.supp) go into this
# project's own executables, the tests' included, and never into a library:
# a program built on the installed package, or on this tree taken in with
# add_subdirectory, keeps its own.
file(READ ${CMAKE_CURRENT_LIST_DIR}/lsan.supp LSAN_SUPPRESSIONS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lsan_defaults.cpp.in
               ${PROJECT_BINARY_DIR}/lsan_defaults.cpp @ONLY)
add_library(lsan_defaults OBJECT ${PROJECT_BINARY_DIR}/lsan_defaults.cpp)

# Links lsan_defaults into every executable defined in `dir` and below.
function(brixelfall_link_lsan_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE lsan_defaults)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    brixelfall_link_lsan_defaults(${subdir})
  endforeach()
endfunction()
