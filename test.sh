#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/prepare.sh
prepare_build build RelWithDebInfo
ensure_decimal_comma_locale
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
