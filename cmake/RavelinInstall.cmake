# Install rules and the exported CMake package "ravelin".
#
# After `cmake --install`, a consumer project does
#   find_package(ravelin CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE ravelin::ravelin)
# and, to build a library with its own identifier table, uses the installed
# gfxidgen through ravelin_generate_id_table() and ravelin_add_library_variant()
# (cmake/RavelinPackageFunctions.cmake; docs/integration.md explains the fit).
#
# Exported targets, all in the namespace ravelin:::
#   ravelin    the shared library with the table this build was configured with;
#   platform   the platform stand-in, a shared library of its own;
#   core       the library's objects without any table (an OBJECT library), the
#              same objects libravelin is made of;
#   gfxidgen   the table generator, only when this build built one (a cross
#              build runs a host generator instead and ships none);
#   qt         the Qt bridge, the component qt, only when RAVELIN_BUILD_QT is
#              on (exported on its own, ravelinQtTargets.cmake, so that the
#              package needs no Qt unless the component is asked for);
#   qml        the QML module Ravelin, the component qml, only when
#              RAVELIN_BUILD_QML is on (ravelinQmlTargets.cmake), with the
#              object libraries qt_add_qml_module made for it (qml_init, the
#              plugin's import; qml_resources_<n>, its qmldir as a resource).
#              Its qmldir and qmltypes go to <libdir>/qml/Ravelin, the import
#              path of QML tools (ravelin_QML_IMPORT_PATH in the package).
# A pkg-config file (ravelin.pc) describes the shared library for other builds.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(RAVELIN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/ravelin" CACHE STRING
    "Where the CMake package files of ravelin are installed, relative to the prefix")
mark_as_advanced(RAVELIN_INSTALL_CMAKEDIR)

# An exported target may carry no path into the source tree. The core objects
# name their include directory plainly; keep it for the build and add the
# installed one.
get_target_property(_ravelin_core_includes ravelin_core INTERFACE_INCLUDE_DIRECTORIES)
set(_ravelin_core_interface "")
foreach(_dir IN LISTS _ravelin_core_includes)
    if(_dir MATCHES "^\\$<")
        list(APPEND _ravelin_core_interface "${_dir}")
    else()
        list(APPEND _ravelin_core_interface "$<BUILD_INTERFACE:${_dir}>")
    endif()
endforeach()
list(APPEND _ravelin_core_interface "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
list(REMOVE_DUPLICATES _ravelin_core_interface)
set_property(TARGET ravelin_core PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${_ravelin_core_interface}")

set_target_properties(ravelin PROPERTIES EXPORT_NAME ravelin)
set_target_properties(ravelin_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(ravelin_core PROPERTIES EXPORT_NAME core)

set(_ravelin_exported ravelin ravelin_platform ravelin_core)
if(TARGET gfxidgen)
    set_target_properties(gfxidgen PROPERTIES EXPORT_NAME gfxidgen)
    list(APPEND _ravelin_exported gfxidgen)
endif()
if(TARGET ravelin_type_entry_defaults)
    set_target_properties(ravelin_type_entry_defaults PROPERTIES EXPORT_NAME type_entry_defaults)
    list(APPEND _ravelin_exported ravelin_type_entry_defaults)
endif()

install(TARGETS ${_ravelin_exported}
    EXPORT ravelinTargets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    OBJECTS DESTINATION "${CMAKE_INSTALL_LIBDIR}/ravelin")

# The headers keep their directories: consumers include "ravelin/<Name>.h", and
# the library's headers include the platform's as "HmiDiagnostics.h" through
# the stand-in's own include directory.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/framework/lib/ravelin/"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ravelin"
    FILES_MATCHING PATTERN "*.h")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/framework/lib/hmiplatform/"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/hmiplatform"
    FILES_MATCHING PATTERN "*.h")

# Installed programs and libraries find ravelin's libraries in the prefix they
# were installed to, wherever that is: the shared library looks for the
# platform stand-in beside itself (a program that calls no platform function
# itself does not link it directly, so only the library's own run path finds
# it), and gfxid looks in the library directory.
# NOTE: on the unit the stand-in is not deployed; the library there is linked
# against the platform's own library (docs/integration.md), and a run path
# that finds nothing costs nothing.
set_target_properties(ravelin PROPERTIES INSTALL_RPATH "$ORIGIN")
if(TARGET gfxid)
    file(RELATIVE_PATH _ravelin_bin_to_lib
        "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    set_target_properties(gfxid PROPERTIES INSTALL_RPATH "$ORIGIN/${_ravelin_bin_to_lib}")
endif()

install(EXPORT ravelinTargets
    NAMESPACE ravelin::
    DESTINATION "${RAVELIN_INSTALL_CMAKEDIR}")

set(RAVELIN_QT_VERSION "")
if(TARGET ravelin_qt)
    install(TARGETS ravelin_qt EXPORT ravelinQtTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/framework/lib/ravelin-qt/"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/ravelin-qt"
        FILES_MATCHING PATTERN "*.h")
    install(EXPORT ravelinQtTargets
        NAMESPACE ravelin::
        DESTINATION "${RAVELIN_INSTALL_CMAKEDIR}")
    # The bridge's moc output needs a Qt of at least this minor release.
    set(RAVELIN_QT_VERSION "${Qt6Core_VERSION_MAJOR}.${Qt6Core_VERSION_MINOR}")
endif()

set(RAVELIN_INSTALL_QMLDIR "${CMAKE_INSTALL_LIBDIR}/qml")
if(TARGET ravelin_qml)
    # The output targets keep their names but the prefix in the package:
    # ravelin::qml_init, ravelin::qml_resources_1.
    foreach(_target IN LISTS RAVELIN_QML_OUTPUT_TARGETS)
        string(REGEX REPLACE "^ravelin_" "" _export_name "${_target}")
        set_target_properties(${_target} PROPERTIES EXPORT_NAME "${_export_name}")
    endforeach()
    install(TARGETS ravelin_qml ${RAVELIN_QML_OUTPUT_TARGETS} EXPORT ravelinQmlTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        OBJECTS DESTINATION "${CMAKE_INSTALL_LIBDIR}/ravelin/qml")
    install(FILES "${RAVELIN_QML_DIR}/qmldir" "${RAVELIN_QML_DIR}/ravelin_qml.qmltypes"
        DESTINATION "${RAVELIN_INSTALL_QMLDIR}/Ravelin")
    install(EXPORT ravelinQmlTargets
        NAMESPACE ravelin::
        DESTINATION "${RAVELIN_INSTALL_CMAKEDIR}")
endif()

# The Boost release the library was built with; the package config takes
# only the same release series (ravelinConfig.cmake.in says why).
set(RAVELIN_BOOST_VERSION "${Boost_VERSION_MAJOR}.${Boost_VERSION_MINOR}.${Boost_VERSION_PATCH}")
configure_package_config_file(
    "${CMAKE_CURRENT_LIST_DIR}/ravelinConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/ravelinConfig.cmake"
    INSTALL_DESTINATION "${RAVELIN_INSTALL_CMAKEDIR}"
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR RAVELIN_INSTALL_QMLDIR)
# The shared library's soname carries the major version, so the package
# promises what the soname does. The version file also refuses a package built
# for another pointer size (a 32-bit ARM tree for a 64-bit consumer).
write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/ravelinConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/ravelinConfig.cmake"
    "${PROJECT_BINARY_DIR}/ravelinConfigVersion.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/RavelinPackageFunctions.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/RavelinExports.map"
    DESTINATION "${RAVELIN_INSTALL_CMAKEDIR}")

# pkg-config: the prefix is found from the .pc file's own place, so that
# `cmake --install --prefix` elsewhere still gives a working file.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(RAVELIN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(RAVELIN_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(RAVELIN_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
    file(RELATIVE_PATH _ravelin_pc_to_prefix
        "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
    string(REGEX REPLACE "/$" "" _ravelin_pc_to_prefix "${_ravelin_pc_to_prefix}")
    set(RAVELIN_PC_PREFIX "\${pcfiledir}/${_ravelin_pc_to_prefix}")
    set(RAVELIN_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(RAVELIN_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/ravelin.pc.in" "${PROJECT_BINARY_DIR}/ravelin.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/ravelin.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
