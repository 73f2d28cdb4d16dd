# The web build's side of the project: Emscripten's compiler, the libraries built by tools/web-libs.sh
# (OSTREL_WEB_LIBS, one install prefix), and the page the game becomes (build-web/: index.html, ostrel-merge.js,
# ostrel-merge.wasm, ostrel-merge.data). Only the top CMakeLists includes it, and only under Emscripten.
set(OSTREL_WEB_LIBS "" CACHE PATH "Prefix of the libraries built for the web (tools/web-libs.sh)")
if(NOT EXISTS "${OSTREL_WEB_LIBS}/.ostrel-complete")
  message(FATAL_ERROR "OSTREL_WEB_LIBS must name a finished library cache of tools/web-libs.sh (./setup.sh web)")
endif()

# Exceptions are part of the code's contract (the console's errors, the JSON parser's); Emscripten catches none
# unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 knows coroutines only as <experimental/coroutine>; engine/Core/Coroutine.h picks it.
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(THREADS_PREFER_PTHREAD_FLAG OFF)
find_package(Threads REQUIRED)

add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES
  IMPORTED_LOCATION "${OSTREL_WEB_LIBS}/lib/libcrypto.a"
  INTERFACE_INCLUDE_DIRECTORIES "${OSTREL_WEB_LIBS}/include")

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  IMPORTED_LOCATION "${OSTREL_WEB_LIBS}/lib/libz.a"
  INTERFACE_INCLUDE_DIRECTORIES "${OSTREL_WEB_LIBS}/include")
add_library(PkgConfig::QRCODEGEN STATIC IMPORTED)
set_target_properties(PkgConfig::QRCODEGEN PROPERTIES
  IMPORTED_LOCATION "${OSTREL_WEB_LIBS}/lib/libqrcodegencpp.a"
  INTERFACE_INCLUDE_DIRECTORIES "${OSTREL_WEB_LIBS}/include/qrcodegen")

# nlohmann/json is headers only: Debian's own, seen through a folder of its own so that the compiler never
# meets the rest of the desktop's /usr/include.
find_path(OSTREL_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT OSTREL_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()
set(ostrel_json_dir ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ostrel_json_dir})
file(CREATE_LINK ${OSTREL_JSON_INCLUDE}/nlohmann ${ostrel_json_dir}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ostrel_json_dir})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  IMPORTED_NO_SYSTEM TRUE
  INTERFACE_INCLUDE_DIRECTORIES "${OSTREL_WEB_LIBS}/include/SDL2;${OSTREL_WEB_LIBS}/include"
  INTERFACE_LINK_LIBRARIES "${OSTREL_WEB_LIBS}/lib/libSDL2_ttf.a;${OSTREL_WEB_LIBS}/lib/libSDL2_image.a;${OSTREL_WEB_LIBS}/lib/libSDL2_mixer.a;${OSTREL_WEB_LIBS}/lib/libfreetype.a;${OSTREL_WEB_LIBS}/lib/libz.a;${OSTREL_WEB_LIBS}/lib/libSDL2.a")

# The font travels in the page's data file, under a folder of the page's own file system: the bold one only
# (the game draws every label with it; the regular one is the desktop's stand-in for a bold font that will not
# open), cut down to the characters the game can show (tools/font-subset.py).
find_file(ostrel_font_bold_file DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT ostrel_font_bold_file)
  message(FATAL_ERROR "DejaVuSans-Bold.ttf not found (Debian package fonts-dejavu-core)")
endif()
find_program(OSTREL_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
if(NOT OSTREL_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset not found (Debian package fonttools)")
endif()
find_program(OSTREL_WEB_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(OSTREL_FONT_REGULAR "")
set(OSTREL_FONT_BOLD /fonts/DejaVuSans-Bold.ttf)
set(ostrel_font_subset ${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf)
# What the characters come from: the files tools/font-subset.py reads.
file(GLOB_RECURSE ostrel_shown_text_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json
  ${CMAKE_SOURCE_DIR}/content/*.cpp ${CMAKE_SOURCE_DIR}/content/*.h ${CMAKE_SOURCE_DIR}/game/*.cpp
  ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/ostrel/*.cpp ${CMAKE_SOURCE_DIR}/ostrel/*.h
  ${CMAKE_SOURCE_DIR}/engine/UI/*.cpp ${CMAKE_SOURCE_DIR}/engine/UI/*.h ${CMAKE_SOURCE_DIR}/sdk/*.cpp
  ${CMAKE_SOURCE_DIR}/sdk/*.h ${CMAKE_SOURCE_DIR}/thirdparties/*.cpp ${CMAKE_SOURCE_DIR}/thirdparties/*.h)
file(GLOB ostrel_shown_console_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/Commands/*.cpp)
list(APPEND ostrel_shown_text_files ${ostrel_shown_console_files})
add_custom_command(OUTPUT ${ostrel_font_subset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${OSTREL_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/font-subset.py ${ostrel_font_bold_file} ${ostrel_font_subset}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/font-subset.py ${ostrel_shown_text_files}
    ${CMAKE_SOURCE_DIR}/engine/Backends/Sdl/TextCache.cpp
  COMMENT "Cutting the page's font down to the characters the game shows"
  VERBATIM)
add_custom_target(ostrel_web_font DEPENDS ${ostrel_font_subset})

set(OSTREL_DOWNLOADS "")

# The page: the module and its loader, the data file, the page's own HTML and scripts next to them.
set(OSTREL_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page's files go (only they: the service worker keeps the whole folder)")

function(ostrel_web_page target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OSTREL_WEB_PAGE_DIR})
  file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sTOTAL_STACK=1MB
    -sFETCH=1
    -sMODULARIZE=0
    -sEXIT_RUNTIME=0
    -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"UTF8ToString\",\"stringToUTF8\",\"lengthBytesUTF8\"]"
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\"]"
    -lidbfs.js
    # SDL's audio reaches these from its inline JavaScript; a port build would add them itself. (From a file:
    # their "$" would meet the shell.)
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
    "SHELL:--preload-file ${ostrel_font_subset}@${OSTREL_FONT_BOLD}")
  add_dependencies(${target} ostrel_web_font)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ostrel_font_subset})
  # Release builds of the page: no debug information in a phone's download.
  target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-O2>)
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
    ${CMAKE_SOURCE_DIR}/web/*.css)
  # The service worker is written per build by tools/web-finish.sh, with the build's own cache name.
  list(FILTER page_files EXCLUDE REGEX "/sw\\.js$")
  # A target of its own, run at every build: a changed page file must arrive even when the module is not linked again.
  add_custom_target(${target}-page
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OSTREL_WEB_PAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${OSTREL_WEB_PAGE_DIR}
    VERBATIM)
  add_dependencies(${target} ${target}-page)
endfunction()
