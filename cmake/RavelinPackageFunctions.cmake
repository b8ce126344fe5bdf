# The functions that build a library of ravelin with an identifier table
# generated from design files. ravelin's own build uses them, and the installed
# package carries them, so a project works the same against the installed
# package or with ravelin as a subdirectory. docs/integration.md shows the whole set-up.
#
# NOTE: a program links exactly one library of ravelin: the shipped
# ravelin::ravelin or one variant made here, never both. Each holds its own
# registries and its own table; two in one process would hand out conflicting
# ids for the same names. Every library of ravelin carries its name in the
# compatible interface property RAVELIN_LIBRARY, so a target whose link
# closure holds two of them fails at generate time (_ravelin_name_library).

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

# _ravelin_name_library(<target> <name>)
#
# Names the library of ravelin <target> <name> for the check that a program
# links one library of ravelin only. CMake itself refuses two different
# values of a compatible interface property in one link closure, but its
# message names only the second library and the consumer; the definition
# below then makes a second error whose text names the consumer and both
# libraries: evaluated for the consumer, $<TARGET_PROPERTY:RAVELIN_LIBRARY>
# is the value agreed from its first library of ravelin, and a library that
# is not that one asks for a property of a target that does not exist, whose
# name is the message (in the characters a target name may hold). When the
# consumer links one library only, the definition is empty.
# NOTE: an object library is left out: CMake agrees no compatible interface
# property for one, so the check would refuse every object library that links
# a library of ravelin. Its objects end in a target that links, checked there.
function(_ravelin_name_library target name)
    get_target_property(previous ${target} _RAVELIN_LIBRARY_CHECK)
    if(previous)
        get_target_property(definitions ${target} INTERFACE_COMPILE_DEFINITIONS)
        list(REMOVE_ITEM definitions "${previous}")
        set_property(TARGET ${target} PROPERTY INTERFACE_COMPILE_DEFINITIONS "${definitions}")
    endif()
    set(check "$<$<AND:$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,OBJECT_LIBRARY>>,$<NOT:$<STREQUAL:$<TARGET_PROPERTY:RAVELIN_LIBRARY>,${name}>>>:$<TARGET_PROPERTY:ravelin:_$<TARGET_PROPERTY:NAME>_links_two_libraries_of_ravelin:_$<TARGET_PROPERTY:RAVELIN_LIBRARY>_and_${name}._A_program_links_one_only,RAVELIN_LIBRARY>>")
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS "${check}")
    set_target_properties(${target} PROPERTIES
        INTERFACE_RAVELIN_LIBRARY "${name}"
        COMPATIBLE_INTERFACE_STRING RAVELIN_LIBRARY
        _RAVELIN_LIBRARY_CHECK "${check}")
endfunction()

# _ravelin_design_file_error(<table> <file> <what>)
function(_ravelin_design_file_error table file what)
    message(FATAL_ERROR "ravelin_generate_id_table(NAME ${table}): the design file ${file} ${what}")
endfunction()

# _ravelin_defer_design_file_check(<table> <file>)
#
# A design file that is not there yet may be the output of a custom command
# that a later line or another directory adds, so it is checked once the
# whole project is configured (_ravelin_check_design_files). The pending files
# go through global properties: a deferred call's arguments are evaluated only
# when it runs.
function(_ravelin_defer_design_file_check table file)
    set_property(GLOBAL APPEND PROPERTY _RAVELIN_PENDING_DESIGN_TABLES "${table}")
    set_property(GLOBAL APPEND PROPERTY _RAVELIN_PENDING_DESIGN_FILES "${file}")
    get_property(scheduled GLOBAL PROPERTY _RAVELIN_DESIGN_CHECK_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY _RAVELIN_DESIGN_CHECK_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _ravelin_check_design_files)
    endif()
endfunction()

# _ravelin_check_design_files()
#
# Runs at the end of the top directory, when every directory is configured: a
# pending design file passes if it exists by now (configure_file, file(WRITE))
# or is marked GENERATED (the OUTPUT or BYPRODUCTS of a custom command).
# NOTE: every directory is asked, not only the top one: a directory that never
# names the file as a source has no entry to carry GENERATED (DEPENDS makes
# none), and under policy CMP0118 OLD (a cmake_minimum_required below 3.20)
# only the directory of the command that makes the file sees it.
function(_ravelin_check_design_files)
    get_property(tables GLOBAL PROPERTY _RAVELIN_PENDING_DESIGN_TABLES)
    get_property(files GLOBAL PROPERTY _RAVELIN_PENDING_DESIGN_FILES)
    set(directories "${CMAKE_SOURCE_DIR}")
    set(index 0)
    list(LENGTH directories count)
    while(index LESS count)
        list(GET directories ${index} directory)
        get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        list(LENGTH directories count)
        math(EXPR index "${index} + 1")
    endwhile()
    foreach(table file IN ZIP_LISTS tables files)
        if(IS_DIRECTORY "${file}")
            _ravelin_design_file_error("${table}" "${file}" "is a directory")
        elseif(EXISTS "${file}")
            continue()
        endif()
        set(generated FALSE)
        foreach(directory IN LISTS directories)
            get_source_file_property(generated "${file}" DIRECTORY "${directory}" GENERATED)
            if(generated)
                break()
            endif()
        endforeach()
        if(NOT generated)
            _ravelin_design_file_error("${table}" "${file}"
                "does not exist, and no add_custom_command of this project makes it")
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY _RAVELIN_PENDING_DESIGN_TABLES "")
    set_property(GLOBAL PROPERTY _RAVELIN_PENDING_DESIGN_FILES "")
    set_property(GLOBAL PROPERTY _RAVELIN_DESIGN_CHECK_SCHEDULED FALSE)
endfunction()

# ravelin_generate_id_table(<out-var> NAME <name> DESIGN_FILES <file>...
#                           [BASELINE_DUMP <file> [ON_CHANGE FATAL_ERROR|WARNING]])
#
# Adds a build rule that runs gfxidgen on the design files (one run each, in
# the order given; gfxidgen sorts each; relative paths are taken from the
# current source directory) and sets <out-var> to the generated C++ source of
# the table. The rule reruns when a design file, the baseline, the generator
# or its options change (the list of files, ON_CHANGE). A design file may be
# the OUTPUT of an add_custom_command, in any directory, before or after this
# call (give its full path in the build tree); one that neither exists nor is
# made by the build stops the configure step.
#
# BASELINE_DUMP names a committed dump of the ids (the format `gfxid dump`
# writes; docs/design-data.md): after reading the design, gfxidgen compares
# its table with it. A name that moved to another id, or was removed, fails
# the build with the listing of the changes (ON_CHANGE FATAL_ERROR, the
# default; no table is written) or warns and writes the table (ON_CHANGE
# WARNING). Added names pass. A baseline that is missing or malformed fails
# the build. The target <name>_refresh_baseline rewrites the baseline from the
# design files; the failure message gives the command.
#
# The generator is RAVELIN_GFXIDGEN_EXECUTABLE when that is set, otherwise
# ravelin::gfxidgen (the one this build makes, or the installed one). A
# cross-built package carries no generator, as it would not run on the build
# host: set RAVELIN_GFXIDGEN_EXECUTABLE to a host build of it then.
function(ravelin_generate_id_table out_var)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "NAME;BASELINE_DUMP;ON_CHANGE" "DESIGN_FILES")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ravelin_generate_id_table: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_NAME OR NOT ARG_DESIGN_FILES)
        message(FATAL_ERROR "ravelin_generate_id_table: NAME and DESIGN_FILES are required")
    endif()
    if(DEFINED ARG_ON_CHANGE AND NOT DEFINED ARG_BASELINE_DUMP)
        message(FATAL_ERROR "ravelin_generate_id_table(NAME ${ARG_NAME}): ON_CHANGE needs BASELINE_DUMP")
    endif()
    if(NOT DEFINED ARG_ON_CHANGE)
        set(ARG_ON_CHANGE FATAL_ERROR)
    elseif(NOT ARG_ON_CHANGE MATCHES "^(FATAL_ERROR|WARNING)$")
        message(FATAL_ERROR "ravelin_generate_id_table(NAME ${ARG_NAME}): ON_CHANGE is FATAL_ERROR "
            "or WARNING, not '${ARG_ON_CHANGE}'")
    endif()
    # The words before the generator's path: none, but the emulator of a
    # cross build that builds its own generator for a target that can run it
    # (a Windows build, under Wine).
    set(run "")
    if(RAVELIN_GFXIDGEN_EXECUTABLE)
        # On a Windows build host the path may hold backslashes, and come
        # without the .exe the file has (the cross presets name
        # build/host-gfxidgen/tools/gfxidgen/gfxidgen): the rule depends on
        # the file itself, which may not be built yet.
        file(TO_CMAKE_PATH "${RAVELIN_GFXIDGEN_EXECUTABLE}" generator)
        cmake_path(HAS_EXTENSION generator has_extension)
        if(CMAKE_HOST_WIN32 AND NOT has_extension)
            string(APPEND generator ".exe")
        endif()
    elseif(TARGET ravelin::gfxidgen)
        set(generator "$<TARGET_FILE:ravelin::gfxidgen>")
        if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
            set(run ${CMAKE_CROSSCOMPILING_EMULATOR})
        endif()
    else()
        message(FATAL_ERROR "ravelin_generate_id_table: this ravelin package carries no gfxidgen "
            "(it was cross-built); set RAVELIN_GFXIDGEN_EXECUTABLE to a gfxidgen built for the "
            "build host")
    endif()
    set(files "")
    foreach(file IN LISTS ARG_DESIGN_FILES)
        cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
        if(IS_DIRECTORY "${file}")
            _ravelin_design_file_error("${ARG_NAME}" "${file}" "is a directory")
        elseif(NOT EXISTS "${file}")
            _ravelin_defer_design_file_check("${ARG_NAME}" "${file}")
        endif()
        list(APPEND files "${file}")
    endforeach()

    set(check "")
    set(depends ${files} "${generator}")
    if(DEFINED ARG_BASELINE_DUMP)
        set(baseline "${ARG_BASELINE_DUMP}")
        cmake_path(ABSOLUTE_PATH baseline BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
        set(refresh_target "${ARG_NAME}_refresh_baseline")
        add_custom_target(${refresh_target}
            COMMAND ${run} "${generator}" --dump -o "${baseline}" ${files}
            DEPENDS ${files} "${generator}"
            COMMENT "Refreshing the id baseline ${baseline} of identifier table ${ARG_NAME}"
            VERBATIM)
        set(check --baseline "${baseline}"
            --baseline-refresh "cmake --build \"${CMAKE_BINARY_DIR}\" --target ${refresh_target}")
        if(ARG_ON_CHANGE STREQUAL "WARNING")
            list(APPEND check --baseline-warn)
        endif()
    endif()

    set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.cpp")
    if(DEFINED ARG_BASELINE_DUMP)
        # The baseline reconfigures when it changes, appears or goes. While
        # it is missing the rule cannot depend on it, so the table of an
        # earlier build goes instead: the rule then runs at every build and
        # fails with gfxidgen's message, which names the refresh target, until
        # the baseline is there.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${baseline}")
        if(EXISTS "${baseline}")
            list(APPEND depends "${baseline}")
        else()
            file(REMOVE "${output}")
        endif()
    endif()
    list(JOIN ARG_DESIGN_FILES ", " shown)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${run} "${generator}" ${check} -o "${output}" ${files}
        DEPENDS ${depends}
        COMMENT "Generating identifier table ${ARG_NAME} from ${shown}"
        VERBATIM)
    set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# ravelin_add_library_variant(<name> STATIC|SHARED <table-source> [PLATFORM <target>]
#                             [VERSION <version>] [SOVERSION <soversion>])
#
# A library made of ravelin's installed objects (ravelin::core, the same ones
# the shipped libravelin is made of) and one identifier table. Consumers of
# <name> get ravelin's headers, Boost and glm. A target links one library of
# ravelin only: linking <name> and ravelin::ravelin, or two variants, into
# one target fails at generate time.
#
# PLATFORM names the target that provides the platform's diagnostics and trace
# services (HmiAssertComment, printStrF, dumpBacktrace, the ZRK_ trace calls)
# and their headers; the default is the stand-in, ravelin::platform. On the
# unit, name the platform's own library here: the objects were compiled against
# the stand-in's headers, so its declarations must match those.
#
# VERSION and SOVERSION set those properties of a SHARED variant: the file is
# then lib<name>.so.<version> and its soname lib<name>.so.<soversion> (one
# given alone stands for both, as in CMake). Without them the variant has no
# version and no soname: the file and what programs record is lib<name>.so.
function(ravelin_add_library_variant name type table_source)
    cmake_parse_arguments(PARSE_ARGV 3 ARG "" "PLATFORM;VERSION;SOVERSION" "")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ravelin_add_library_variant: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT type MATCHES "^(STATIC|SHARED)$")
        message(FATAL_ERROR "ravelin_add_library_variant: type must be STATIC or SHARED, not '${type}'")
    endif()
    if(type STREQUAL "SHARED" AND WIN32)
        message(FATAL_ERROR "ravelin_add_library_variant(${name}): a Windows build makes STATIC "
            "variants only: ravelin marks its exports for ELF visibility, not with dllexport")
    endif()
    if((DEFINED ARG_VERSION OR DEFINED ARG_SOVERSION) AND NOT type STREQUAL "SHARED")
        message(FATAL_ERROR "ravelin_add_library_variant(${name}): VERSION and SOVERSION are for a "
            "SHARED variant; a STATIC one has neither")
    endif()
    if(NOT ARG_PLATFORM)
        set(ARG_PLATFORM ravelin::platform)
    endif()
    get_target_property(includes ravelin::core INTERFACE_INCLUDE_DIRECTORIES)
    add_library(${name} ${type} $<TARGET_OBJECTS:ravelin::core> "${table_source}")
    target_include_directories(${name} PUBLIC ${includes})
    target_link_libraries(${name} PUBLIC ${ARG_PLATFORM} Boost::headers glm::glm)
    # A Windows build's default entry lists, after the library
    # (framework/lib/CMakeLists.txt).
    if(TARGET ravelin::type_entry_defaults)
        target_link_libraries(${name} PUBLIC ravelin::type_entry_defaults)
    endif()
    target_compile_features(${name} PUBLIC cxx_std_17)
    # The table is compiled like the objects: hidden unless marked RAVELIN_API.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_EXTENSIONS OFF
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # No Qt code in it: a consumer's qt_standard_project_setup() (CMAKE_AUTOMOC
    # and friends) would otherwise give it an _autogen target for nothing.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(DEFINED ARG_VERSION)
        set_target_properties(${name} PROPERTIES VERSION "${ARG_VERSION}")
    endif()
    if(DEFINED ARG_SOVERSION)
        set_target_properties(${name} PROPERTIES SOVERSION "${ARG_SOVERSION}")
    endif()
    if(type STREQUAL "SHARED")
        _ravelin_link_exports_map(${name})
    endif()
    _ravelin_name_library(${name} "${name}")
endfunction()
