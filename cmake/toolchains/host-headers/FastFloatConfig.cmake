# fast_float for the cross build: the host's header-only fast_float, which the
# library's sources include privately (a consumer of an installed ravelin does
# not look for it).
include("${CMAKE_CURRENT_LIST_DIR}/RavelinHostHeaders.cmake")
if(NOT EXISTS "${_ravelin_headers}/fast_float/fast_float.h")
    set(FastFloat_FOUND FALSE)
    set(FastFloat_NOT_FOUND_MESSAGE
        "${_ravelin_headers} holds no fast_float/: building ravelin needs a link to the host's "
        "fast_float/ there too (scripts/deps.sh build installs libfast-float-dev)")
    return()
endif()
ravelin_host_header_target(FastFloat::fast_float)
