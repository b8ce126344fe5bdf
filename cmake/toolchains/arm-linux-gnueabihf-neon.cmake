# The 32-bit ARM cross build of arm-linux-gnueabihf.cmake with NEON
# (Advanced SIMD) enabled: -mfpu=neon on top of Debian's armhf baseline
# (ARMv7-A, VFPv3-D16, no NEON), which the plain toolchain file keeps. Code
# that has a vector path selects it by __ARM_NEON; the scalar path stays for
# builds without it.
include("${CMAKE_CURRENT_LIST_DIR}/arm-linux-gnueabihf.cmake")
set(CMAKE_C_FLAGS_INIT "-mfpu=neon")
set(CMAKE_CXX_FLAGS_INIT "-mfpu=neon")
