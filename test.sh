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
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)"
