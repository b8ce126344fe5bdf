# 32-bit x86 on an x86-64 host, with clang (--target, as -m32) and Debian's
# 32-bit runtime (libc6-dev-i386, lib32stdc++-12-dev): 32-bit pointers, as on
# the ARM target, in a build that libFuzzer and the sanitizers support and
# that runs on the host itself. scripts/ci-fuzz uses it for its 32-bit fuzz
# run.
#
# Boost, glm and fast_float are header-only and serve as they are, through the same
# header-only config packages as the ARM cross build (set
# RAVELIN_HOST_HEADERS_DIR): the host's own Boost package refuses a build
# whose pointers have 4 bytes. Floating point stays SSE, never x87
# (cmake/RavelinWarnings.cmake, by CMAKE_SYSTEM_PROCESSOR).
#
# The kernel's asm/ headers are not on the 32-bit include path without
# Debian's gcc-multilib, which conflicts with the ARM cross compiler: pass a
# directory that links asm to /usr/include/x86_64-linux-gnu/asm with
# -isystem in CMAKE_CXX_FLAGS, as scripts/ci-fuzz does.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_CXX_COMPILER clang++-14)
# On every compile and link line, whatever CMAKE_CXX_FLAGS the caller sets.
set(CMAKE_CXX_COMPILER_TARGET i686-linux-gnu)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_HOST_HEADERS_DIR)
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(FastFloat_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
