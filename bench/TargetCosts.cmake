# What the library costs one target: the program of TargetCosts.cpp and the
# shared library whose image scripts/bench-target-costs measures. Included by
# bench/CMakeLists.txt before the peers, which these need none of; a build
# for a target (a cross build too) that wants only these sets
# RAVELIN_BENCH_TARGET_COSTS_ONLY.
#
# The image is the library's objects and the reference design's table, linked
# by the same function and with the same version script as the shipped
# libravelin, in this build's flags (-O2, as the unit ships). The program
# links it, so that its run proves that the image loads and works on the
# target; its counting operator new takes the library's allocations too.
ravelin_add_library_variant(ravelin_target_costs_image SHARED "${RAVELIN_BENCH_TABLE_SOURCE}")

# It carries no path of the build tree, as the installed library carries none:
# the image is then the same whatever directory it was built in. The program
# finds the platform library through its own run path.
set_target_properties(ravelin_target_costs_image PROPERTIES SKIP_BUILD_RPATH ON)

# The same image with its relative relocations packed (DT_RELR), to show what
# the linker alone can save of the table's relocation records, with no change
# to the table. Only measured, never run: a loader that does not know DT_RELR
# cannot load it. A linker that cannot pack them for the target ignores the
# option with a warning; then there is no such image, and the report says so.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:-z,pack-relative-relocs")
check_cxx_source_compiles("int main() { return 0; }" RAVELIN_LINKER_PACKS_RELATIVE_RELOCS
    FAIL_REGEX "pack-relative-relocs")
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(RAVELIN_LINKER_PACKS_RELATIVE_RELOCS)
    ravelin_add_library_variant(ravelin_target_costs_image_packed SHARED "${RAVELIN_BENCH_TABLE_SOURCE}")
    target_link_options(ravelin_target_costs_image_packed PRIVATE "LINKER:-z,pack-relative-relocs")
    set_target_properties(ravelin_target_costs_image_packed PROPERTIES SKIP_BUILD_RPATH ON
        EXCLUDE_FROM_ALL ON)
    set(RAVELIN_TARGET_COSTS_PACKED "$<TARGET_FILE:ravelin_target_costs_image_packed>")
else()
    # Named so that the build target below exists in every build.
    add_custom_target(ravelin_target_costs_image_packed)
    set(RAVELIN_TARGET_COSTS_PACKED "")
endif()

add_executable(ravelin_target_costs TargetCosts.cpp)
# Built only when asked for, by scripts/bench-target-costs: a build of the
# benchmarks does not compile the table twice more for them.
set_target_properties(ravelin_target_costs ravelin_target_costs_image PROPERTIES EXCLUDE_FROM_ALL ON)
target_link_libraries(ravelin_target_costs PRIVATE ravelin_target_costs_image)
target_compile_options(ravelin_target_costs PRIVATE -Wall -Wextra -Wpedantic)

# Runs the program (under the toolchain's emulator when cross-compiling) and
# writes its figures, and where the image lies, for the report.
add_custom_target(ravelin_target_costs_run
    COMMAND ravelin_target_costs "${CMAKE_CURRENT_BINARY_DIR}/target-costs.txt"
    COMMAND "${CMAKE_COMMAND}" -E echo "$<TARGET_FILE:ravelin_target_costs_image>"
            > "${CMAKE_CURRENT_BINARY_DIR}/target-costs-image.txt"
    COMMAND "${CMAKE_COMMAND}" -E echo "${RAVELIN_TARGET_COSTS_PACKED}"
            > "${CMAKE_CURRENT_BINARY_DIR}/target-costs-image-packed.txt"
    DEPENDS ravelin_target_costs ravelin_target_costs_image_packed
    COMMENT "Measuring the heap and object sizes on ${CMAKE_SYSTEM_PROCESSOR}"
    VERBATIM)
