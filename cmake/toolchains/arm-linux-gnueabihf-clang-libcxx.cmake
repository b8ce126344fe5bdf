# The 32-bit ARM cross build of arm-linux-gnueabihf.cmake (Debian's armhf
# baseline, no NEON) with clang 16 and LLVM's libc++ 16, the target
# toolchain's C++ library, in place of GCC and libstdc++: see
# clang-libcxx-cross.cmake beside this file (RAVELIN_LIBCXX_ROOT).
include("${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/clang-libcxx-cross.cmake")
