#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: scripts/deps.sh GROUP...   (groups: build test bench arm aarch64 windows icount fuzz fuzz32 lint
#          clang libcxx arm-libcxx aarch64-libcxx package qt headers python)
set -euo pipefail

pkgs=()
for group in "$@"; do
  case "$group" in
    build) pkgs+=(cmake g++ make ninja-build libboost1.81-dev libglm-dev libfast-float-dev) ;;
    test)  pkgs+=(googletest libgtest-dev) ;;
    bench) pkgs+=(libbenchmark-dev llvm-14-dev libabsl-dev libeigen3-dev libsigc++-3.0-dev gnuplot-nox pkg-config python3) ;;
    arm)   pkgs+=(g++-arm-linux-gnueabihf qemu-user googletest) ;;
    aarch64) pkgs+=(g++-aarch64-linux-gnu qemu-user googletest) ;;
    windows) pkgs+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 googletest binutils-mingw-w64-x86-64) ;;
    icount) pkgs+=(g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user valgrind gcc python3 libc6-dev) ;;
    fuzz)  pkgs+=(clang-14 libclang-rt-14-dev) ;;
    fuzz32) pkgs+=(clang-14 libclang-rt-14-dev libc6-dev-i386 lib32stdc++-12-dev linux-libc-dev) ;;
    lint)  pkgs+=(clang-format-14 clang-tidy-14) ;;
    # clang 16 with libstdc++ (clang), with libc++ (libcxx), and cross to ARM
    # with the target's libc++, which is downloaded and unpacked, never
    # installed (cross_libcxx_prepare in scripts/cross-host.sh).
    clang) pkgs+=(clang-16) ;;
    libcxx) pkgs+=(clang-16 libc++-16-dev libc++abi-16-dev googletest) ;;
    arm-libcxx) pkgs+=(clang-16 g++-arm-linux-gnueabihf qemu-user googletest) ;;
    aarch64-libcxx) pkgs+=(clang-16 g++-aarch64-linux-gnu qemu-user googletest) ;;
    package) pkgs+=(pkg-config) ;;
    qt)    pkgs+=(qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qml6-module-qtquick
                  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qttest
                  libgl-dev) ;;
    headers) pkgs+=(pkg-config qt6-base-dev) ;;
    python) pkgs+=(python3) ;;
    *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps.sh: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
