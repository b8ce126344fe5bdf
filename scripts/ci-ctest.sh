# Sourced by the CI stages that build the whole suite and run it through
# CTest (scripts/ci-arm, scripts/ci-clang); not run on its own.
#
# ci_built_with <stage> <binary> <libc++|libstdc++> [<compiler>] fails the
# stage unless <binary> links the C++ library named, and no other, and (if
# given) its .comment section names <compiler>, an extended regular
# expression: a build that silently lost its -stdlib or its compiler would
# otherwise pass as the wrong build.
#
# ci_ctest <stage> <build dir> <what> runs every test of the build, $(nproc)
# at a time, into <build dir>/ctest.log, and ends with the stage's
# "=== <stage>: PASSED: ... ===" or "FAILED" line, which names <what> (the
# compiler, library and target). It returns CTest's exit status.

ci_built_with() {
  local stage="$1" binary="$2" want="$3" compiler="${4:-}" needed linked=""
  needed="$(readelf -d "$binary" | grep -oE 'Shared library: \[lib(c\+\+|stdc\+\+)\.so[^]]*\]' || true)"
  case "$want" in
    libc++) grep -q 'libc++\.so' <<<"$needed" && ! grep -q 'libstdc++' <<<"$needed" && linked=yes ;;
    libstdc++) grep -q 'libstdc++\.so' <<<"$needed" && ! grep -q 'libc++\.so' <<<"$needed" && linked=yes ;;
  esac
  if [ -z "$linked" ]; then
    echo "=== $stage: FAILED: ${binary#"$PWD"/} does not link $want alone (readelf -d: ${needed:-no C++ library}) ===" >&2
    return 1
  fi
  if [ -n "$compiler" ] && ! readelf -p .comment "$binary" | grep -qE "$compiler"; then
    echo "=== $stage: FAILED: ${binary#"$PWD"/} was not compiled by $compiler (readelf -p .comment) ===" >&2
    return 1
  fi
}

ci_ctest() {
  local stage="$1" dir="$2" what="$3" log="$2/ctest.log" status summary replays
  echo "$stage: ctest in $dir"
  set +e
  ctest --test-dir "$dir" --output-on-failure --timeout 900 -j"$(nproc)" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  summary="$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)"
  replays="$(grep -cE 'Test +#[0-9]+: fuzz_replay\..* Passed' "$log" || true)"
  if [ "$status" -eq 0 ]; then
    echo "=== $stage: PASSED: ${summary:-no ctest summary}, $replays corpus replays among them ($what) in ${SECONDS}s ==="
  else
    echo "=== $stage: FAILED: ${summary:-no ctest summary} (ctest exit $status; $what) in ${SECONDS}s ===" >&2
  fi
  return "$status"
}
