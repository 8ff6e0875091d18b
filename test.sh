#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, builds everything and runs every test through ctest.
#   ./test.sh             the build in build/ (with the fuzz targets, each run briefly, where clang is present)
#   ./test.sh --sanitize  everything built with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/,
#                         then the whole suite there; the first report fails its test
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/prepare.sh
case "${1:-}" in
"")
  prepare_build build RelWithDebInfo
  build_dir=build
  ;;
--sanitize)
  # The fuzz targets are sanitized builds already and run in the plain suite.
  prepare_build build-sanitize RelWithDebInfo -DHALCREST_SANITIZE=ON -DHALCREST_FUZZ=OFF
  build_dir=build-sanitize
  use_sanitizer_options
  ;;
*)
  echo "Usage: $0 [--sanitize]" >&2
  exit 2
  ;;
esac
ensure_decimal_comma_locale
if [ "$build_dir" = build ]; then
  exec ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
fi
# Mesa's software rasteriser keeps worker threads that LeakSanitizer's exit-time stop-the-world can crash on (its
# tracer dies with a signal and fails a test that passed), so the tests that open an OpenGL context run with leak
# detection off and every other check on; the rest of the suite runs with leak detection.
opens_gl='^(RenderGL|HudDraw)\.|^HalcrestServerAndClient$|^HalcrestNetTest|^HalcrestConsoleVariableSetAndRead$|^HalcrestHeadlessRaid$'
status=0
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" -E "$opens_gl" || status=$?
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" -R "$opens_gl" || status=$?
exit "$status"
