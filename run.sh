#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, builds the game (Release) and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/prepare.sh
prepare_build build-release Release -DHALCREST_FUZZ=OFF >&2
exec ./build-release/bin/halcrest "$@"
