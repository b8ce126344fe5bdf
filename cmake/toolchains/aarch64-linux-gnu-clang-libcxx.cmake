# The 64-bit ARM cross build of aarch64-linux-gnu.cmake with clang 16 and
# LLVM's libc++ 16 in place of GCC and libstdc++: see clang-libcxx-cross.cmake
# beside this file (RAVELIN_LIBCXX_ROOT).
include("${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/clang-libcxx-cross.cmake")
