# The browser build (emscripten): every program linked with the library runs
# in a web page, in an xterm.js terminal; tesseline_web_page() puts one program's
# page, with everything it loads, into the build's web/ folder.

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

set(tesseline_web_dir ${PROJECT_BINARY_DIR}/web)
file(MAKE_DIRECTORY ${tesseline_web_dir})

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

set(web_assets
    ${tesseline_web_dir}/xterm.js ${tesseline_web_dir}/xterm.css ${tesseline_web_dir}/addon-webgl.js
    ${tesseline_web_dir}/page.js ${tesseline_web_dir}/page.css)
set(asset_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${npm_dir}/node_modules/@xterm/xterm/lib/xterm.js
        ${npm_dir}/node_modules/@xterm/xterm/css/xterm.css
        ${npm_dir}/node_modules/@xterm/addon-webgl/lib/addon-webgl.js
        ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/page.css
        ${tesseline_web_dir})

# The PC's own font, where the machine has it (Debian: fonts-pc); else the
# page falls back to the browser's monospace.
find_file(TESSELINE_PC_FONT Px_IBM_VGA8.ttf PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(TESSELINE_PC_FONT)
    list(APPEND web_assets ${tesseline_web_dir}/Px_IBM_VGA8.ttf)
    list(APPEND asset_commands COMMAND ${CMAKE_COMMAND} -E copy ${TESSELINE_PC_FONT} ${tesseline_web_dir})
else()
    message(STATUS "The PC font (fonts-pc) is not installed: the page uses the browser's monospace")
endif()

add_custom_command(OUTPUT ${web_assets}
    ${asset_commands}
    DEPENDS ${npm_stamp} ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/page.css
    COMMENT "Gathering the page's scripts, styles and font"
    VERBATIM)
add_custom_target(web_assets ALL DEPENDS ${web_assets})

# tesseline_web_page(target PAGE): the program's script and WebAssembly go into
# the web folder, with PAGE.html, the page that runs it.
function(tesseline_web_page target page)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${tesseline_web_dir})
    get_target_property(program ${target} OUTPUT_NAME)
    if(NOT program)
        set(program ${target})
    endif()
    set(TITLE ${program})
    set(PROGRAM ${program})
    configure_file(${PROJECT_SOURCE_DIR}/web/page.html.in ${tesseline_web_dir}/${page}.html @ONLY)
    add_dependencies(${target} web_assets)
endfunction()
