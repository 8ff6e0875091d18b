#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 300), HALCREST_FUZZ_JOBS of them at a time (default 4). What
# each target learns is kept in build/FuzzCorpus/<Name>/ from one run to the next; an input that breaks a target
# is saved as build/FuzzFindings/<Name>-crash-… (or -leak-, -timeout-). Prints the inputs each target ran.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
jobs=${HALCREST_FUZZ_JOBS:-4}
source ./scripts/prepare.sh
install_missing_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALCREST_FUZZ=ON >/dev/null
cmake --build build --target HalcrestFuzzBuild -j "$(nproc)"

mkdir -p build/FuzzCorpus build/FuzzFindings build/FuzzLogs
run_one() {
  local fuzzer=$1 seconds=$2
  local name reader
  name=$(basename "$fuzzer")
  reader=${name%Fuzz}
  mkdir -p "build/FuzzCorpus/$reader"
  local status=passed
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/FuzzFindings/$reader-" "build/FuzzCorpus/$reader" "Fuzz/corpus/$reader" \
    >"build/FuzzLogs/$reader.log" 2>&1 || status=FAILED
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/FuzzLogs/$reader.log" | tail -n 1)
  printf '%-20s %-7s %12s inputs in %s s (log: build/FuzzLogs/%s.log)\n' "$reader" "$status" "${runs:-?}" \
    "$seconds" "$reader"
}
export -f run_one
ls build/fuzz/Fuzz/*Fuzz | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" | tee build/FuzzLogs/summary.txt
! grep -q ' FAILED ' build/FuzzLogs/summary.txt
