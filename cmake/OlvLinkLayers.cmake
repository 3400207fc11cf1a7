# What the lower layers link, for the layer check (tests/structure/
# check-link-layers.sh): for each target named, every library that an
# executable linking it gets, directly or through the libraries it links.

# The libraries target links, each once, in the order they are reached.
function(olv_linked_libraries out target)
    set(reached "")
    set(queue "${target}")
    while(queue)
        list(POP_FRONT queue current)
        get_target_property(items ${current} INTERFACE_LINK_LIBRARIES)
        if(NOT items)
            set(items "")
        endif()
        # The target's own private links too; below it only what it passes on
        # reaches a link line (a static library's private ones as $<LINK_ONLY:>).
        if(current STREQUAL target)
            get_target_property(own ${current} LINK_LIBRARIES)
            if(own)
                list(APPEND items ${own})
            endif()
        endif()
        foreach(item IN LISTS items)
            # A link made from another folder comes between ::@ markers.
            if(item MATCHES "^::@")
                continue()
            endif()
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
            string(REGEX REPLACE "^\\$<.+>:([^<>]+)>$" "\\1" item "${item}")
            if(item STREQUAL "" OR item MATCHES "[$<>]" OR item IN_LIST reached)
                continue()
            endif()
            list(APPEND reached "${item}")
            if(TARGET "${item}")
                list(APPEND queue "${item}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# Writes file: one line "<target>: <library> <library> ..." per target, or
# "<target>: missing" for a name that is no target.
function(olv_write_link_layers file)
    set(text "")
    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            olv_linked_libraries(libraries ${target})
            list(JOIN libraries " " libraries)
            string(APPEND text "${target}: ${libraries}\n")
        else()
            string(APPEND text "${target}: missing\n")
        endif()
    endforeach()
    file(WRITE "${file}" "${text}")
endfunction()
