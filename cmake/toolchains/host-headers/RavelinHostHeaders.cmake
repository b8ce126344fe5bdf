# Shared by the Boost, fast_float and glm config packages of the cross build:
# checks the header directory and defines one header-only imported target on it.
if(NOT RAVELIN_HOST_HEADERS_DIR)
    message(FATAL_ERROR
        "Cross build: set RAVELIN_HOST_HEADERS_DIR to a directory holding only "
        "boost/, fast_float/ and glm/ (links to the host's header directories), as scripts/ci-arm does")
endif()
cmake_path(ABSOLUTE_PATH RAVELIN_HOST_HEADERS_DIR NORMALIZE OUTPUT_VARIABLE _ravelin_headers)
file(GLOB _ravelin_entries RELATIVE "${_ravelin_headers}" "${_ravelin_headers}/*")
list(SORT _ravelin_entries)
# fast_float only builds ravelin itself; a consumer of an installed ravelin
# needs no more than boost/ and glm/.
if(NOT _ravelin_entries STREQUAL "boost;fast_float;glm" AND NOT _ravelin_entries STREQUAL "boost;glm")
    message(FATAL_ERROR "${_ravelin_headers} must hold exactly boost/, fast_float/ and glm/ "
        "(or only boost/ and glm/, to build against an installed ravelin), holds: ${_ravelin_entries}")
endif()

function(ravelin_host_header_target target)
    if(NOT TARGET ${target})
        add_library(${target} INTERFACE IMPORTED)
        # An imported target's headers are system headers: their warnings are
        # not ours, as with the host's own packages.
        set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_ravelin_headers}")
    endif()
endfunction()
