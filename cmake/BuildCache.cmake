# Commands whose outputs the build cache keeps (cmake/cached-outputs.sh):
# a build in a fresh folder or clone copies them instead of running the
# command again, while nothing they are made from changed.
#   orblek_cached_command(KIND kind OUTPUT file... INPUTS file... TOOLS target...
#       COMMAND ... [COMMENT text])
# The command depends on the INPUTS and the TOOLS as add_custom_command's
# DEPENDS; the key of its outputs holds the INPUTS and the object files of
# each tool and of every library it links (the linked programs hold the
# build folder's path), and the command with its paths made relative.

# The library targets a target links, directly or through others (in
# ${out_var}), itself first.
function(orblek_linked_targets out_var target)
    set(found "")
    set(pending "${target}")
    while(pending)
        list(POP_FRONT pending current)
        if(NOT TARGET "${current}" OR current IN_LIST found)
            continue()
        endif()
        get_target_property(imported "${current}" IMPORTED)
        if(imported)
            continue()
        endif()
        list(APPEND found "${current}")
        get_target_property(type "${current}" TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links "${current}" LINK_LIBRARIES)
        endif()
        get_target_property(interface_links "${current}" INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links interface_links)
            if(link AND NOT link MATCHES "NOTFOUND$|^\\$<|^-")
                list(APPEND pending "${link}")
            endif()
        endforeach()
    endwhile()
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Writes the list of the object files of the tools and of the libraries
# they link; deferred to the end of the configuration, when every target
# they link is defined.
function(orblek_write_objects_list list_file)
    set(objects "")
    foreach(tool IN LISTS ARGN)
        orblek_linked_targets(linked "${tool}")
        foreach(target IN LISTS linked)
            get_target_property(type "${target}" TYPE)
            if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
                list(APPEND objects "$<TARGET_OBJECTS:${target}>")
            endif()
        endforeach()
    endforeach()
    file(GENERATE OUTPUT "${list_file}" CONTENT "$<JOIN:${objects},\n>\n")
endfunction()

function(orblek_cached_command)
    cmake_parse_arguments(ARG "" "KIND;COMMENT" "OUTPUT;INPUTS;TOOLS;COMMAND" ${ARGN})
    list(GET ARG_OUTPUT 0 first_output)
    get_filename_component(list_name "${first_output}" NAME)
    set(objects_list "${CMAKE_CURRENT_BINARY_DIR}/cached/${list_name}.objects")
    # A deferred call reads its variables when it runs: they are put in now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
        CALL orblek_write_objects_list [[${objects_list}]] ${ARG_TOOLS})")
    set(tool_files "")
    foreach(tool IN LISTS ARG_TOOLS)
        list(APPEND tool_files "$<TARGET_FILE:${tool}>")
    endforeach()
    add_custom_command(OUTPUT ${ARG_OUTPUT}
        COMMAND "${CMAKE_SOURCE_DIR}/cmake/cached-outputs.sh" "${ARG_KIND}" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}"
            --inputs ${ARG_INPUTS} "@${objects_list}" --tools ${tool_files} --outputs ${ARG_OUTPUT}
            -- ${ARG_COMMAND}
        DEPENDS ${ARG_TOOLS} ${ARG_INPUTS}
        COMMENT "${ARG_COMMENT}"
        VERBATIM)
endfunction()
