# Configures and builds tools/gfxidgen on its own in BINARY_DIR and checks
# that its --version prints EXPECTED. Run with cmake -P.
foreach(_variable IN ITEMS SOURCE_DIR BINARY_DIR GENERATOR CXX_COMPILER EXPECTED)
    if(NOT DEFINED ${_variable})
        message(FATAL_ERROR "StandaloneVersion.cmake needs -D${_variable}=...")
    endif()
endforeach()

# A fresh build each time: a cached version from an earlier run proves nothing.
file(REMOVE_RECURSE "${BINARY_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "configuring ${SOURCE_DIR} on its own failed:\n${_output}")
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" --target gfxidgen --parallel 2
    RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "building gfxidgen on its own failed:\n${_output}")
endif()
execute_process(
    COMMAND "${BINARY_DIR}/gfxidgen" --version
    RESULT_VARIABLE _result OUTPUT_VARIABLE _version ERROR_VARIABLE _errors)
file(REMOVE_RECURSE "${BINARY_DIR}")
if(NOT _result EQUAL 0 OR NOT _errors STREQUAL "" OR NOT _version STREQUAL "${EXPECTED}\n")
    message(FATAL_ERROR "gfxidgen --version: exit ${_result}, stdout '${_version}', "
                        "stderr '${_errors}'; expected '${EXPECTED}'")
endif()
