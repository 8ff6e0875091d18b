#!/usr/bin/env bash
# The raid as a run without a map or a display plays it: for a bounded time the fight begins, the boss takes damage,
# the pull's picture is written under Saved/Screenshots/, the raid's lines to its report, and the process exits 0.
# Usage: HeadlessRaid.sh <halcrest executable> <work folder> <game seconds>
set -u
executable=$1
work=$2
seconds=$3
mkdir -p "$work"
log="$work/raid.log"

fail() {
  echo "FAIL: $*"
  [ -f "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
  exit 1
}

env -u DISPLAY -u WAYLAND_DISPLAY "$executable" -seconds="$seconds" >"$log" 2>&1
status=$?
[ $status -eq 0 ] || fail "the raid exited with $status"
grep -q "HC_RAID countdown: a squad of 5 bots and the player" "$log" || fail "no countdown with the squad"
grep -q "HC_RAID 0 s, the pull: phase 1, boss 56000/56000 (100%), squad 6/6 alive" "$log" || fail "the fight never began"
grep -q "HC_SHOT" "$log" && fail "the shots reached the terminal"
lowest=$(grep -o "HC_RAID [0-9]* s, the fight: phase [0-9]*, boss [0-9]*/56000" "$log" | sed 's|.*boss \([0-9]*\)/.*|\1|' |
  sort -n | head -n 1)
[ -n "$lowest" ] || fail "no progress line of the fight"
[ "$lowest" -lt 56000 ] || fail "the boss took no damage"
grep -q "HC_RAID stopped before the raid ended at [0-9]* s of the fight" "$log" || fail "no line at the time limit"
picture=$(grep -o "HC_RAID pictures: [^,]*raid_pull.png" "$log" | sed 's|HC_RAID pictures: ||')
[ -n "$picture" ] && [ -s "$picture" ] || fail "the pull's picture was not written"
report=$(grep -o "HC_RAID report: .*" "$log" | sed 's|HC_RAID report: ||')
[ -n "$report" ] && grep -q "HC_RAID stopped before the raid ended" "$report" || fail "no report of the raid"
echo "PASS: the boss is down to $lowest of 56000 after $seconds s; the pull is in $picture"
