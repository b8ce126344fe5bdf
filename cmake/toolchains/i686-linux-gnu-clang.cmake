# 32-bit x86 on an x86-64 host, with clang (-m32) and Debian's multilib
# runtime (g++-multilib): 32-bit pointers, as on the ARM target, in a build
# that libFuzzer and the sanitizers support and that runs on the host itself.
# scripts/ci-fuzz uses it for its 32-bit fuzz run.
#
# Boost and glm are header-only and serve as they are, through the same
# header-only config packages as the ARM cross build (set
# RAVELIN_HOST_HEADERS_DIR): the host's own Boost package refuses a build
# whose pointers have 4 bytes. Floating point stays SSE, never x87
# (cmake/RavelinWarnings.cmake, by CMAKE_SYSTEM_PROCESSOR).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_HOST_HEADERS_DIR)
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
