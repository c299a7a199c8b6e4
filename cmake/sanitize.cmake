# AddressSanitizer + UndefinedBehaviorSanitizer (leaks reported too) for the whole tree.
# SPDX-License-Identifier: MIT
if(TESSELINE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
