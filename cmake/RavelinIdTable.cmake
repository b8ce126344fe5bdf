# ravelin_generate_id_table(<out-var> NAME <name> DESIGN_FILES <file>...)
#
# Adds a build rule that runs gfxidgen on the design files (one sorted run
# each, in the order given) and sets <out-var> to the generated C++ source of
# the static identifier table. The rule reruns when a design file or the
# generator changes. Compile the source into exactly one library together with
# ravelin's objects (see ravelin_add_library_variant).
function(ravelin_generate_id_table out_var)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME" "DESIGN_FILES")
    if(NOT ARG_NAME OR NOT ARG_DESIGN_FILES)
        message(FATAL_ERROR "ravelin_generate_id_table: NAME and DESIGN_FILES are required")
    endif()
    if(RAVELIN_GFXIDGEN_EXECUTABLE)
        set(generator "${RAVELIN_GFXIDGEN_EXECUTABLE}")
        set(generator_dep "${RAVELIN_GFXIDGEN_EXECUTABLE}")
    else()
        set(generator "$<TARGET_FILE:gfxidgen>")
        set(generator_dep gfxidgen)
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
        DEPENDS ${files} ${generator_dep}
        COMMENT "Generating identifier table ${ARG_NAME} from ${ARG_DESIGN_FILES}"
        VERBATIM)
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()
