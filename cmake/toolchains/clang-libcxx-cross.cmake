# Included by the ARM toolchain files for clang and libc++, after the GCC
# toolchain file of the same target (which sets RAVELIN_ARM_TRIPLE, the
# target's C runtime and qemu): swaps the compiler for clang 16 with the
# target's libc++ 16, abi and unwinder.
#
# Debian's libc++ packages of another architecture cannot be installed beside
# the host's (both own llvm-16/lib), so they are unpacked into a directory of
# the build instead (scripts/ci-arm does it: cross_libcxx_prepare in
# scripts/cross-host.sh): RAVELIN_LIBCXX_ROOT is that directory, holding
# usr/lib/llvm-16/include/c++/v1 and usr/lib/llvm-16/lib. Only its headers
# are used, never the host's; the linker finds its libraries there, and qemu
# gives them to the target's dynamic linker (LD_LIBRARY_PATH of the emulated
# program only). Clang takes the C runtime, crt files and libgcc from the GCC
# cross toolchain's directories, and links with its binutils.

set(RAVELIN_LIBCXX_ROOT "" CACHE PATH
    "The target's libc++ 16 packages unpacked (usr/lib/llvm-16/include/c++/v1, usr/lib/llvm-16/lib)")
if(NOT RAVELIN_LIBCXX_ROOT OR NOT EXISTS "${RAVELIN_LIBCXX_ROOT}/usr/lib/llvm-16/include/c++/v1/__config")
    message(FATAL_ERROR "RAVELIN_LIBCXX_ROOT (${RAVELIN_LIBCXX_ROOT}) must hold the target's libc++ 16 "
        "packages unpacked (docs/building.md, clang and libc++)")
endif()
set(_ravelin_libcxx_lib "${RAVELIN_LIBCXX_ROOT}/usr/lib/llvm-16/lib")

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${RAVELIN_ARM_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${RAVELIN_ARM_TRIPLE})
# The headers replace the C++ library's include path; -stdlib=libc++ only
# links (with these headers, clang calls it unused when compiling). A
# CMAKE_CXX_FLAGS or linker flags given on the command line replace these
# initial ones and must repeat them (scripts/ci-arm fails a library that does
# not link libc++).
set(CMAKE_CXX_FLAGS_INIT "-stdlib++-isystem ${RAVELIN_LIBCXX_ROOT}/usr/lib/llvm-16/include/c++/v1")
foreach(_kind IN ITEMS EXE SHARED MODULE)
    set(CMAKE_${_kind}_LINKER_FLAGS_INIT "-stdlib=libc++ -L${_ravelin_libcxx_lib}")
endforeach()

list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _ravelin_qemu)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${_ravelin_qemu} -L "${RAVELIN_ARM_RUNTIME_DIR}" -E "LD_LIBRARY_PATH=${_ravelin_libcxx_lib}")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_LIBCXX_ROOT)
