# The fuzz targets: one source each in fuzz/ and the libraries it links. Two
# builds use this file: fuzz/CMakeLists.txt makes libFuzzer binaries of the
# targets, tests/fuzz/ replay binaries that run every committed input once as
# a CTest test, in every build of the tests (host, sanitizers, 32-bit ARM).
#
# Include it where ravelin's targets and functions are known, then call
# ravelin_fuzz_add_libraries(<reference design files>) once.

set(RAVELIN_FUZZ_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The generator's design parser and table writer (CDesignTable, TableSource):
# the one place that names its target. A build without that target (a cross
# build, which runs a host generator) has no design parser target.
set(RAVELIN_FUZZ_DESIGN_PARSER gfxidgen_design)

set(RAVELIN_FUZZ_TARGETS
    fuzz_design_parser
    fuzz_geometry
    fuzz_listener_set
    fuzz_observable
    fuzz_registry
    fuzz_text_readers)

# What each target links.
set(RAVELIN_FUZZ_LIBRARIES_fuzz_design_parser ${RAVELIN_FUZZ_DESIGN_PARSER})
set(RAVELIN_FUZZ_LIBRARIES_fuzz_geometry ravelin_fuzz_reference)
set(RAVELIN_FUZZ_LIBRARIES_fuzz_listener_set ravelin_fuzz_reference ravelin_failing_allocator)
set(RAVELIN_FUZZ_LIBRARIES_fuzz_observable ravelin_fuzz_reference)
set(RAVELIN_FUZZ_LIBRARIES_fuzz_registry ravelin_fuzz_registry ravelin_failing_allocator)
set(RAVELIN_FUZZ_LIBRARIES_fuzz_text_readers ravelin_fuzz_reference)

# Static variants of the library, so that each binary holds one copy of the
# library's state:
#   ravelin_fuzz_reference  with the reference design's table;
#   ravelin_fuzz_registry   with the small table of fuzz/design/, whose every
#                           entry the registry target reads back;
# and, unless the tests' build has made it, the tests' countdown allocator
# ravelin_failing_allocator, which replaces the global operator new in the
# targets whose input chooses an allocation to fail.
function(ravelin_fuzz_add_libraries)
    if(NOT TARGET ravelin_failing_allocator)
        set(support "${RAVELIN_FUZZ_SOURCE_DIR}/../tests/support")
        add_library(ravelin_failing_allocator STATIC "${support}/FailingAllocator.cpp")
        target_include_directories(ravelin_failing_allocator PUBLIC "${support}")
        ravelin_set_warnings(ravelin_failing_allocator)
    endif()
    ravelin_generate_id_table(reference_source NAME FuzzReferenceTable DESIGN_FILES ${ARGN})
    ravelin_add_library_variant(ravelin_fuzz_reference STATIC "${reference_source}")
    ravelin_generate_id_table(registry_source NAME FuzzRegistryTable DESIGN_FILES
        "${RAVELIN_FUZZ_SOURCE_DIR}/design/registry-run1.txt"
        "${RAVELIN_FUZZ_SOURCE_DIR}/design/registry-run2.txt")
    ravelin_add_library_variant(ravelin_fuzz_registry STATIC "${registry_source}")
endfunction()

# True in <out-var> when every library of <target> exists in this build.
function(ravelin_fuzz_target_available out_var target)
    set(available TRUE)
    foreach(library IN LISTS RAVELIN_FUZZ_LIBRARIES_${target})
        if(NOT TARGET ${library})
            set(available FALSE)
        endif()
    endforeach()
    set(${out_var} ${available} PARENT_SCOPE)
endfunction()
