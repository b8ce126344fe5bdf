# glm for the cross build: the host's header-only glm.
include("${CMAKE_CURRENT_LIST_DIR}/RavelinHostHeaders.cmake")
ravelin_host_header_target(glm::glm)
