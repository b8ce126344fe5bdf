# The functions that build a library of ravelin with an identifier table
# generated from design files. ravelin's own build uses them, and the installed
# package carries them, so a project works the same against the installed
# package or with ravelin as a subdirectory. docs/integration.md shows the whole set-up.
#
# NOTE: a program links exactly one library of ravelin: the shipped
# ravelin::ravelin or one variant made here, never both. Each holds its own
# registries and its own table; two in one process would hand out conflicting
# ids for the same names.

# The linker version script beside this file (RavelinExports.map), in the
# source tree and in the installed package alike. A global property, so that
# the functions find it when a parent project calls them.
set_property(GLOBAL PROPERTY RAVELIN_EXPORTS_MAP "${CMAKE_CURRENT_LIST_DIR}/RavelinExports.map")

# _ravelin_link_exports_map(<target>)
#
# Links the shared library <target> with the version script that keeps the
# std and Boost instantiations it makes out of its dynamic symbols.
function(_ravelin_link_exports_map target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE)
        get_property(map GLOBAL PROPERTY RAVELIN_EXPORTS_MAP)
        target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
    endif()
endfunction()

# ravelin_generate_id_table(<out-var> NAME <name> DESIGN_FILES <file>...)
#
# Adds a build rule that runs gfxidgen on the design files (one sorted run
# each, in the order given; relative paths are taken from the current source
# directory) and sets <out-var> to the generated C++ source of the table. The
# rule reruns when a design file or the generator changes.
#
# The generator is RAVELIN_GFXIDGEN_EXECUTABLE when that is set, otherwise
# ravelin::gfxidgen (the one this build makes, or the installed one). A cross-built package carries no generator, as
# it would not run on the build host: set RAVELIN_GFXIDGEN_EXECUTABLE to a host
# build of it then.
function(ravelin_generate_id_table out_var)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME" "DESIGN_FILES")
    if(NOT ARG_NAME OR NOT ARG_DESIGN_FILES)
        message(FATAL_ERROR "ravelin_generate_id_table: NAME and DESIGN_FILES are required")
    endif()
    if(RAVELIN_GFXIDGEN_EXECUTABLE)
        set(generator "${RAVELIN_GFXIDGEN_EXECUTABLE}")
    elseif(TARGET ravelin::gfxidgen)
        set(generator "$<TARGET_FILE:ravelin::gfxidgen>")
    else()
        message(FATAL_ERROR "ravelin_generate_id_table: this ravelin package carries no gfxidgen "
            "(it was cross-built); set RAVELIN_GFXIDGEN_EXECUTABLE to a gfxidgen built for the "
            "build host")
    endif()
    set(files "")
    foreach(file IN LISTS ARG_DESIGN_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
        list(APPEND files "${file}")
    endforeach()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${generator}" -o "${output}" ${files}
        DEPENDS ${files} "${generator}"
        COMMENT "Generating identifier table ${ARG_NAME} from ${ARG_DESIGN_FILES}"
        VERBATIM)
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# ravelin_add_library_variant(<name> STATIC|SHARED <table-source> [PLATFORM <target>])
#
# A library made of ravelin's installed objects (ravelin::core, the same ones
# the shipped libravelin is made of) and one identifier table. Consumers of
# <name> get ravelin's headers, Boost and glm.
#
# PLATFORM names the target that provides the platform's diagnostics and trace
# services (HmiAssertComment, printStrF, dumpBacktrace, the ZRK_ trace calls)
# and their headers; the default is the stand-in, ravelin::platform. On the
# unit, name the platform's own library here: the objects were compiled against
# the stand-in's headers, so its declarations must match those.
function(ravelin_add_library_variant name type table_source)
    cmake_parse_arguments(PARSE_ARGV 3 ARG "" "PLATFORM" "")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ravelin_add_library_variant: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT type MATCHES "^(STATIC|SHARED)$")
        message(FATAL_ERROR "ravelin_add_library_variant: type must be STATIC or SHARED, not '${type}'")
    endif()
    if(NOT ARG_PLATFORM)
        set(ARG_PLATFORM ravelin::platform)
    endif()
    get_target_property(includes ravelin::core INTERFACE_INCLUDE_DIRECTORIES)
    add_library(${name} ${type} $<TARGET_OBJECTS:ravelin::core> "${table_source}")
    target_include_directories(${name} PUBLIC ${includes})
    target_link_libraries(${name} PUBLIC ${ARG_PLATFORM} Boost::headers glm::glm)
    target_compile_features(${name} PUBLIC cxx_std_17)
    # The table is compiled like the objects: hidden unless marked RAVELIN_API.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_EXTENSIONS OFF
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    if(type STREQUAL "SHARED")
        _ravelin_link_exports_map(${name})
    endif()
endfunction()
