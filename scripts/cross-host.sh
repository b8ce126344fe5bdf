# Sourced by the scripts that cross-build ravelin (scripts/ci-arm,
# scripts/bench-target-costs); not run on its own.
#
# cross_host_prepare <dir> builds what every cross build takes from the build
# host, once, in <dir>:
#   <dir>/gfxidgen/  a host build of the identifier table generator, which
#                    runs there during the cross build;
#   <dir>/headers/   links to the host's boost/, fast_float/ and glm/ and
#                    nothing else: all are header-only and serve every target as they are,
#                    and the host's whole include directory never gets onto a
#                    cross include path.
# It sets CROSS_HOST_GFXIDGEN and CROSS_HOST_HEADERS to the two, as absolute
# paths. Several builds may share one <dir>: the generator is rebuilt only
# when its sources changed, the links are made afresh.
#
# cross_toolchain <target> sets CROSS_TOOLCHAIN (relative to the top of the
# tree), CROSS_DEPS (the scripts/deps.sh group), CROSS_QEMU and CROSS_TITLE for
# one of the ARM targets, named as their presets are: arm, arm-neon, aarch64,
# and with clang and libc++ arm-libcxx, aarch64-libcxx. For these two it also
# sets CROSS_LIBCXX_ARCH, the Debian architecture whose libc++ packages
# cross_libcxx_prepare unpacks (empty for the GCC builds).

cross_toolchain() {
  CROSS_LIBCXX_ARCH=""
  case "$1" in
    arm)
      CROSS_TOOLCHAIN=cmake/toolchains/arm-linux-gnueabihf.cmake
      CROSS_DEPS=arm
      CROSS_QEMU=qemu-arm
      CROSS_TITLE="32-bit ARM"
      ;;
    arm-neon)
      CROSS_TOOLCHAIN=cmake/toolchains/arm-linux-gnueabihf-neon.cmake
      CROSS_DEPS=arm
      CROSS_QEMU=qemu-arm
      CROSS_TITLE="32-bit ARM with NEON"
      ;;
    aarch64)
      CROSS_TOOLCHAIN=cmake/toolchains/aarch64-linux-gnu.cmake
      CROSS_DEPS=aarch64
      CROSS_QEMU=qemu-aarch64
      CROSS_TITLE="64-bit ARM"
      ;;
    arm-libcxx)
      CROSS_TOOLCHAIN=cmake/toolchains/arm-linux-gnueabihf-clang-libcxx.cmake
      CROSS_DEPS=arm-libcxx
      CROSS_QEMU=qemu-arm
      CROSS_TITLE="32-bit ARM, clang 16 and libc++"
      CROSS_LIBCXX_ARCH=armhf
      ;;
    aarch64-libcxx)
      CROSS_TOOLCHAIN=cmake/toolchains/aarch64-linux-gnu-clang-libcxx.cmake
      CROSS_DEPS=aarch64-libcxx
      CROSS_QEMU=qemu-aarch64
      CROSS_TITLE="64-bit ARM, clang 16 and libc++"
      CROSS_LIBCXX_ARCH=arm64
      ;;
    *)
      echo "unknown target '$1' (arm, arm-neon, aarch64, arm-libcxx or aarch64-libcxx)" >&2
      return 2
      ;;
  esac
}

cross_host_prepare() {
  local dir="$1"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  cmake -S tools/gfxidgen -B "$dir/gfxidgen" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir/gfxidgen" --target gfxidgen -j"$(nproc)"
  CROSS_HOST_GFXIDGEN="$(find "$dir/gfxidgen" -type f -name gfxidgen -perm -u+x | head -n 1)"
  if [ -z "$CROSS_HOST_GFXIDGEN" ]; then
    echo "no gfxidgen built in $dir/gfxidgen" >&2
    return 1
  fi

  CROSS_HOST_HEADERS="$dir/headers"
  rm -rf "$CROSS_HOST_HEADERS"
  mkdir -p "$CROSS_HOST_HEADERS"
  local include_dir
  include_dir="$(dirname "$(dirname "$(dpkg -L libboost1.81-dev | grep -m1 '/boost/version.hpp$')")")"
  ln -s "$include_dir/boost" "$CROSS_HOST_HEADERS/boost"
  ln -s "$(dirname "$(dpkg -L libglm-dev | grep -m1 '/glm/glm.hpp$')")" "$CROSS_HOST_HEADERS/glm"
  ln -s "$(dirname "$(dpkg -L libfast-float-dev | grep -m1 '/fast_float/fast_float.h$')")" "$CROSS_HOST_HEADERS/fast_float"
}

# cross_libcxx_prepare <dir> <debian-arch> gives a clang cross build the
# target's LLVM libc++ 16 (with its abi library and unwinder) in <dir>/root,
# and sets CROSS_LIBCXX_ROOT to it (absolute). Debian's libc++ packages of
# another architecture cannot be installed beside the host's, which own the
# same llvm-16/lib, so they are downloaded (<dir>/debs, kept for the next
# run) and unpacked, never installed. The first download adds the foreign
# architecture to dpkg and refreshes the package lists.
cross_libcxx_prepare() {
  local dir="$1" arch="$2" pkg missing=() sudo="" apt_opts=(-q -o DPkg::Lock::Timeout=600)
  local pkgs=(libc++-16-dev libc++abi-16-dev libc++1-16 libc++abi1-16 libunwind-16 libunwind-16-dev)
  mkdir -p "$dir/debs"
  dir="$(cd "$dir" && pwd)"
  for pkg in "${pkgs[@]}"; do
    compgen -G "$dir/debs/${pkg}_*_${arch}.deb" >/dev/null || missing+=("$pkg:$arch")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
      # apt's download sandbox user cannot write into a build tree of root's.
      apt_opts+=(-o APT::Sandbox::User=root)
    else
      sudo="sudo"
    fi
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      $sudo dpkg --add-architecture "$arch"
      $sudo apt-get update "${apt_opts[@]}"
    fi
    echo "cross_libcxx_prepare: downloading ${missing[*]} into $dir/debs"
    (cd "$dir/debs" && apt-get download "${apt_opts[@]}" "${missing[@]}") ||
      { $sudo apt-get update "${apt_opts[@]}" &&
        (cd "$dir/debs" && apt-get download "${apt_opts[@]}" "${missing[@]}"); }
  fi
  CROSS_LIBCXX_ROOT="$dir/root"
  rm -rf "$CROSS_LIBCXX_ROOT"
  for pkg in "${pkgs[@]}"; do
    dpkg-deb -x "$(compgen -G "$dir/debs/${pkg}_*_${arch}.deb" | sort | tail -n 1)" "$CROSS_LIBCXX_ROOT"
  done
}
