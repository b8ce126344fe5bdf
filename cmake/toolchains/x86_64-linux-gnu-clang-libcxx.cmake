# The host (x86-64) with clang 16 and LLVM's libc++ 16 in place of GCC and
# libstdc++: the target's C++ library, in a build that runs here at full
# speed. The preset libcxx uses it, and scripts/ci-clang libcxx that preset.
#
# -stdlib=libc++ is on every compile and link line (CMake passes the C++
# flags to the linker driver too); Debian's clang-16 then takes the headers and
# libraries of libc++-16-dev and libc++abi-16-dev. A CMAKE_CXX_FLAGS given on
# the command line replaces these initial flags, so it must repeat
# -stdlib=libc++ (scripts/ci-clang fails a library that does not link libc++).
#
# Nothing built for libstdc++ may be linked in: GoogleTest is built from its
# sources with the same flags (RAVELIN_GTEST_FROM_SOURCE), and the Qt bridge,
# which would need a Qt built for libc++, is off (RAVELIN_BUILD_QT).

set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")

set(RAVELIN_GTEST_FROM_SOURCE ON CACHE BOOL "Build GoogleTest from its sources, for libc++")
set(RAVELIN_BUILD_QT OFF CACHE BOOL "No Qt is built for libc++ here")
