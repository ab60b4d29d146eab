# vt_add_browser_page(TEST_TARGET PAGE [SOURCES file...] [FLAGS flag...])
#
# Gives TEST_TARGET the BrowserPage helper (tests/support/BrowserPage.h) and, when em++ is installed
# and the build has no sanitizers (a page is WebAssembly, which they do not instrument), builds the
# page browser/PAGE.cpp of the calling folder (plus SOURCES, with FLAGS) into
# <binary folder>/browser/PAGE.js beside a copy of browser/PAGE.html. TEST_TARGET then depends on it
# and gets VT_BROWSER_PAGES naming that folder; without it the browser tests skip.
pkg_check_modules(VT_PAGE_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_program(VT_EMXX em++)

function(vt_add_browser_page test_target page)
  cmake_parse_arguments(ARG "" "" "SOURCES;FLAGS" ${ARGN})
  target_sources(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/BrowserPage.cpp)
  target_link_libraries(${test_target} PRIVATE PkgConfig::VT_PAGE_HTTPLIB)
  if(NOT VT_EMXX OR VT_SANITIZE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/browser)
  # Header-only nlohmann-json from its own folder: the rest of /usr/include is the native C library's.
  if(EXISTS /usr/include/nlohmann)
    file(COPY /usr/include/nlohmann DESTINATION ${dir}/include)
  endif()
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/browser/${page}.cpp ${ARG_SOURCES})
  set(html ${CMAKE_CURRENT_SOURCE_DIR}/browser/${page}.html)
  add_custom_command(
    OUTPUT ${dir}/${page}.js ${dir}/${page}.wasm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${html} ${dir}/
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${VT_EMXX} -std=c++17 -O1 -Wall -Wextra -Werror
            -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/Classes -isystem ${dir}/include ${sources} ${ARG_FLAGS}
            -sEXIT_RUNTIME=0 -o ${dir}/${page}.js
    DEPENDS ${sources} ${html}
    COMMENT "em++ browser page ${page}"
    VERBATIM)
  add_custom_target(${test_target}_${page} DEPENDS ${dir}/${page}.js)
  add_dependencies(${test_target} ${test_target}_${page})
  target_compile_definitions(${test_target} PRIVATE VT_BROWSER_PAGES="${dir}")
endfunction()
