# The browser build (emscripten): every program linked with the library runs
# in a web page, in an xterm.js terminal.  The page's files are gathered in
# web-files/ (installed as share/tesseline/web); the tour's page and the
# examples' go into the build's web/ folder, which can be served as it is.
# SPDX-License-Identifier: MIT

# What a program needs to run in the page: Asyncify, so that key waits and the
# pacing's sleeps hand the page its event loop back; the page starts main itself
# (with the options from its URL) and reads the page's environment.  Given to
# every program that links the library, as the link options of the library.
# Asyncify keeps indirect calls able to wait (ASYNCIFY_IGNORE_INDIRECT would
# take a fifth off the tour's WebAssembly, and break any program of one's own
# that reads a key through a function pointer or a virtual call).
target_link_options(tesseline INTERFACE
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web
    -sINVOKE_RUN=0
    -sALLOW_MEMORY_GROWTH=1
    -sEXPORTED_FUNCTIONS=_main,_malloc
    -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8,lengthBytesUTF8,ENV)

set(TESSELINE_WEB_FILES ${PROJECT_BINARY_DIR}/web-files)
set(TESSELINE_WEB_PAGE_TEMPLATE ${PROJECT_SOURCE_DIR}/web/page.html.in)
set(tesseline_web_dir ${PROJECT_BINARY_DIR}/web)

# xterm.js and its WebGL renderer, from npm at the versions the lockfile pins,
# into the build folder (the tree keeps no node_modules).
find_program(NPM npm REQUIRED)
set(npm_dir ${PROJECT_BINARY_DIR}/npm)
set(npm_stamp ${npm_dir}/installed.stamp)
add_custom_command(OUTPUT ${npm_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json ${npm_dir}
    COMMAND ${NPM} ci --omit=dev --no-audit --no-fund --loglevel=error --prefix ${npm_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${npm_stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/package.json ${PROJECT_SOURCE_DIR}/web/package-lock.json
    COMMENT "Installing xterm.js from npm"
    VERBATIM)

set(web_sources
    ${npm_dir}/node_modules/@xterm/xterm/lib/xterm.js
    ${npm_dir}/node_modules/@xterm/xterm/css/xterm.css
    ${npm_dir}/node_modules/@xterm/addon-webgl/lib/addon-webgl.js
    ${PROJECT_SOURCE_DIR}/web/page.js
    ${PROJECT_SOURCE_DIR}/web/page.css)
# The PC's own font, where the machine has it (Debian: fonts-pc); else the
# page falls back to the browser's monospace.
find_file(TESSELINE_PC_FONT Px_IBM_VGA8.ttf PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TESSELINE_PC_FONT)
    list(APPEND web_sources ${TESSELINE_PC_FONT})
else()
    message(STATUS "The PC font (fonts-pc) is not installed: the page uses the browser's monospace")
endif()
set(tesseline_web_file_list)
foreach(source IN LISTS web_sources)
    get_filename_component(name ${source} NAME)
    list(APPEND tesseline_web_file_list ${TESSELINE_WEB_FILES}/${name})
endforeach()
# Their licences go with them.
set(licence_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/@xterm/xterm/LICENSE ${TESSELINE_WEB_FILES}/xterm-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/@xterm/addon-webgl/LICENSE
        ${TESSELINE_WEB_FILES}/addon-webgl-LICENSE.txt)
list(APPEND tesseline_web_file_list ${TESSELINE_WEB_FILES}/xterm-LICENSE.txt ${TESSELINE_WEB_FILES}/addon-webgl-LICENSE.txt)
find_file(TESSELINE_PC_FONT_COPYRIGHT copyright PATHS /usr/share/doc/fonts-pc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TESSELINE_PC_FONT AND TESSELINE_PC_FONT_COPYRIGHT)
    list(APPEND licence_commands
        COMMAND ${CMAKE_COMMAND} -E copy ${TESSELINE_PC_FONT_COPYRIGHT} ${TESSELINE_WEB_FILES}/Px_IBM_VGA8-copyright.txt)
    list(APPEND tesseline_web_file_list ${TESSELINE_WEB_FILES}/Px_IBM_VGA8-copyright.txt)
endif()
add_custom_command(OUTPUT ${tesseline_web_file_list}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSELINE_WEB_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_sources} ${TESSELINE_WEB_FILES}
    ${licence_commands}
    DEPENDS ${npm_stamp} ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/page.css
    COMMENT "Gathering the page's scripts, styles and font"
    VERBATIM)
add_custom_target(tesseline_web_files ALL DEPENDS ${tesseline_web_file_list})

include(${PROJECT_SOURCE_DIR}/cmake/tesseline-web.cmake)

# The tour is the web folder's index page; the examples come beside it.
function(tesseline_web_page_here target page)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${tesseline_web_dir})
    tesseline_web_page(${target} ${page})
endfunction()

# share/tesseline/web: the page's files, for tesseline_web_page() in the
# package; share/tesseline/pages: the tour and the examples, ready to serve.
install(DIRECTORY ${TESSELINE_WEB_FILES}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tesseline/web)
install(DIRECTORY ${tesseline_web_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tesseline/pages)
install(FILES ${PROJECT_SOURCE_DIR}/web/page.html.in ${PROJECT_SOURCE_DIR}/web/serve.mjs
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tesseline/web)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/tesseline-web.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tesseline)
