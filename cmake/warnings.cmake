# Warnings every target of ours is built with; checking builds keep the assertions.
function(tesseline_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:TESSELINE_CHECKING=1>)
endfunction()
