# tesseline_web_page(): a web page for a program built with emscripten against
# the library.  Installed with the package of a browser build, and used by the
# build itself; TESSELINE_WEB_FILES names the folder of the page's files
# (page.html.in, page.js, page.css, xterm.js, xterm.css, addon-webgl.js and,
# where the build found it, the PC font; their licences beside them).
# SPDX-License-Identifier: MIT

# tesseline_web_page(target PAGE): once target is linked, PAGE.html and the
# page's files stand beside its script and WebAssembly, so that folder can be
# served as it is.  The page runs the program with the options in its URL.
function(tesseline_web_page target page)
    get_target_property(program ${target} OUTPUT_NAME)
    if(NOT program)
        set(program ${target})
    endif()
    set(PROGRAM ${program})
    set(TITLE ${program})
    set(html ${CMAKE_CURRENT_BINARY_DIR}/tesseline-web/${page}.html)
    set(template ${TESSELINE_WEB_FILES}/page.html.in)
    if(TESSELINE_WEB_PAGE_TEMPLATE)
        set(template ${TESSELINE_WEB_PAGE_TEMPLATE})
    endif()
    configure_file(${template} ${html} @ONLY)
    file(GLOB files ${TESSELINE_WEB_FILES}/*.js ${TESSELINE_WEB_FILES}/*.css ${TESSELINE_WEB_FILES}/*.ttf
        ${TESSELINE_WEB_FILES}/*.txt)
    if(TARGET tesseline_web_files)
        # In the library's own build the files are gathered by then.
        add_dependencies(${target} tesseline_web_files)
        set(files ${tesseline_web_file_list})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${html} $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
