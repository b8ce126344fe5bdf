# Cross build for a 64-bit Windows build host with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the posix thread model, which std::thread
# needs); programs and tests run under Wine through CTest. MinGW-w64 is the
# Windows compiler the project proves; MSVC is not.
#
# Every program is linked statically (libgcc, libstdc++, winpthread), so that
# it needs no DLL beside it: Wine, and a developer's Windows machine, run the
# .exe as it is.
#
# Wine: RAVELIN_WINE, found as wine64 (Debian's wine64 package installs it in
# /usr/lib/wine, off the PATH) or wine. CTest runs every test through
# `cmake -E env WINEPREFIX=<build>/wine WINEDEBUG=-all <wine>`: a prefix of
# the build tree's own, so that no build touches a user's ~/.wine, and Wine's
# debug channels off, which keeps the test output clean and the runs fast.
# The first start in a new prefix takes seconds (it creates the prefix);
# scripts/ci-windows creates it once before the tests.
#
# Boost, fast_float and glm are header-only and portable; Debian ships them
# only for Linux, so they come from a directory that holds nothing but boost/,
# fast_float/ and glm/
# (RAVELIN_HOST_HEADERS_DIR), as in the ARM cross builds (scripts/cross-host.sh
# makes one). Windows is a build host itself: the build makes its own
# gfxidgen.exe and runs it under Wine for the identifier tables, unless
# RAVELIN_GFXIDGEN_EXECUTABLE names a Linux one.
#
# The library and the platform stand-in are static libraries there: gfxid
# links them, and nothing else of Windows runs them (their exports are marked
# for ELF visibility, not dllexport).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAVELIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAVELIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${RAVELIN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH "/usr/${RAVELIN_MINGW_TRIPLE}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler's runtime beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

find_program(RAVELIN_WINE NAMES wine64 wine
    PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
    DOC "Wine, which runs the Windows programs and tests of this build")
if(RAVELIN_WINE)
    # CMAKE_BINARY_DIR is a try-compile's own directory there; no try-compile
    # runs anything.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${CMAKE_COMMAND}" -E env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine" WINEDEBUG=-all
        "${RAVELIN_WINE}")
endif()

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RAVELIN_WINE)
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(glm_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
set(FastFloat_DIR "${CMAKE_CURRENT_LIST_DIR}/host-headers" CACHE PATH "" FORCE)
