# FreeType built from Debian's source of the version the desktop links
# (2.12.1), for the builds that have no system FreeType (WebAssembly,
# Windows): tools/web/fetch-freetype fetches and checks the tarball once into
# BRIXELFALL_CACHE_DIR. The same modules everywhere (cmake/freetype/
# ftmodule.h), so that every build draws the same pixels. Defines the target
# `freetype` and freetype_source, the unpacked source folder (its licence
# text is docs/FTL.TXT).
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/tools/web/fetch-freetype ${BRIXELFALL_CACHE_DIR}
  OUTPUT_VARIABLE freetype_source OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "FreeType's source could not be fetched (tools/web/fetch-freetype)")
endif()
foreach(dep ZLIB BZIP2 PNG HARFBUZZ BROTLI)
  set(FT_DISABLE_${dep} TRUE CACHE BOOL "" FORCE)
endforeach()
set(SKIP_INSTALL_ALL TRUE)
add_subdirectory(${freetype_source} ${PROJECT_BINARY_DIR}/freetype EXCLUDE_FROM_ALL)
# FreeType's own sources are not held to our warnings.
target_compile_options(freetype PRIVATE -w)
# For the C sources only: the Windows build compiles FreeType's version
# resource too, and the resource compiler takes no angle brackets.
target_compile_definitions(freetype PRIVATE "$<$<COMPILE_LANGUAGE:C>:FT_CONFIG_MODULES_H=<ftmodule.h$<ANGLE-R>>")
target_include_directories(freetype BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/freetype)
