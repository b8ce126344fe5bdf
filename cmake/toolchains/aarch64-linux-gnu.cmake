# Cross build for the 64-bit ARM target (AArch64, little-endian) with Debian's
# g++-aarch64-linux-gnu; tests run under qemu-aarch64 through CTest. AArch64
# always has Advanced SIMD (NEON), so no flag selects it.
#
# Boost, glm and the host gfxidgen come in as for the 32-bit build: see
# arm-linux-gnueabihf.cmake beside this file (RAVELIN_HOST_HEADERS_DIR,
# RAVELIN_GFXIDGEN_EXECUTABLE).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(RAVELIN_ARM_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${RAVELIN_ARM_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${RAVELIN_ARM_TRIPLE}-g++)

set(RAVELIN_ARM_RUNTIME_DIR "/usr/${RAVELIN_ARM_TRIPLE}" CACHE PATH
    "Target runtime (dynamic linker and shared libraries) for qemu-aarch64 -L")
set(CMAKE_FIND_ROOT_PATH "${RAVELIN_ARM_RUNTIME_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${RAVELIN_ARM_RUNTIME_DIR}")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_ARM_RUNTIME_DIR)
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(FastFloat_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
