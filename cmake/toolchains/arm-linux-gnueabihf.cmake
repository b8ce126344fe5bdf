# Cross build for the 32-bit ARM target (hard-float EABI) with Debian's
# g++-arm-linux-gnueabihf; tests run under qemu-user through CTest.
#
# Boost, glm and fast_float are header-only, so the host's headers serve the
# target. They must come from a directory that holds nothing but boost/,
# fast_float/ and glm/ (fast_float/ only to build ravelin itself; set
# RAVELIN_HOST_HEADERS_DIR; scripts/ci-arm makes one of symlinks): the host's
# whole include directory on the cross include path would let host-only headers
# in unnoticed. The identifier table generator runs on the build host: pass
# RAVELIN_GFXIDGEN_EXECUTABLE, a host build of gfxidgen.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(RAVELIN_ARM_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${RAVELIN_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${RAVELIN_ARM_TRIPLE}-g++)

# Debian installs the target's C and C++ runtime here; qemu-user loads the
# target's dynamic linker and libraries from the same place.
set(RAVELIN_ARM_RUNTIME_DIR "/usr/${RAVELIN_ARM_TRIPLE}" CACHE PATH
    "Target runtime (dynamic linker and shared libraries) for qemu-arm -L")
set(CMAKE_FIND_ROOT_PATH "${RAVELIN_ARM_RUNTIME_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L "${RAVELIN_ARM_RUNTIME_DIR}")

# find_package(Boost) and find_package(glm) find the two config packages next
# to this file, which expose only the header directory. Try-compiles see
# neither variable, and need neither.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_ARM_RUNTIME_DIR)
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(FastFloat_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
