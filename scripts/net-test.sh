#!/usr/bin/env bash
# The network test: a dedicated server on 127.0.0.1 that reports with hc.NetReport and places the players, and two
# clients whose autopilots strafe ("strafe" and "strafe_rev") and shoot at each other, all three over a link with
# the given delay, jitter and loss (every process conditions what it sends). It passes when both clients report
# their HC_NETTEST lines with hits the server confirmed, the server's HC_NETSTAT lines list both players with the
# uplink delay of their shots, and all three processes exit 0, within a time limit after which every process that
# is still running is killed.
#
# Usage: scripts/net-test.sh [-x halcrest] [-o folder] [-s seconds] [lag_ms [lag_variance_ms [loss_percent]]]
#   -x  the executable (default build/bin/halcrest)
#   -o  where the three logs go (default Saved/NetTest/<lag>ms_<variance>ms_<loss>pct)
#   -s  seconds each autopilot plays (default 8)
# Example: scripts/net-test.sh 80 20 5    (80 ms ± 20 ms each way and 5 % of the unreliable packets lost)
set -u
cd "$(dirname "$0")/.."

executable=build/bin/halcrest
folder=""
seconds=8
while getopts "x:o:s:" option; do
  case $option in
  x) executable=$OPTARG ;;
  o) folder=$OPTARG ;;
  s) seconds=$OPTARG ;;
  *)
    sed -n '9,13p' "$0" >&2
    exit 2
    ;;
  esac
done
shift $((OPTIND - 1))
lag=${1:-0}
variance=${2:-0}
loss=${3:-0}
for number in "$seconds" "$lag" "$variance" "$loss"; do
  [[ $number =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "Not a number: $number" >&2; exit 2; }
done
[ -x "$executable" ] || { echo "No executable at $executable (build first, or give -x)" >&2; exit 2; }
folder=${folder:-Saved/NetTest/${lag}ms_${variance}ms_${loss}pct}
mkdir -p "$folder"
server_log=$folder/server.log
client_logs=("$folder/client_strafe.log" "$folder/client_strafe_rev.log")
profiles=(strafe strafe_rev)
# Startup, the play, and the shutdown, with room for a slow (sanitized) build.
time_limit=$((${seconds%.*} + 60))
started=$SECONDS

pids=()
stop_all() {
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null
  done
}
trap stop_all EXIT

fail() {
  echo "FAIL: $*"
  for log in "$server_log" "${client_logs[@]}"; do
    [ -f "$log" ] && { echo "---- $log"; grep -v "HC_NETSTAT" "$log" | tail -n 25; grep "HC_NETSTAT" "$log" | tail -n 2; }
  done
  exit 1
}

out_of_time() {
  [ $((SECONDS - started)) -ge $time_limit ]
}

link="net.PktLag $lag; net.PktLagVariance $variance; net.PktLoss $loss"

# A port nobody holds: the server says so when it cannot listen, and the next one is tried.
port=$((20000 + RANDOM % 20000))
for attempt in 1 2 3 4 5 6 7 8; do
  # Emptied here, not by the background start's redirection, which may come after the first look at the log.
  : >"$server_log"
  "$executable" NetTest -server -headless -HCNetTest -port=$port -seconds=$((time_limit + 30)) \
    "-ExecCmds=$link; net.PktSeed 1; hc.NetReport 2 arrange" >"$server_log" 2>&1 &
  server=$!
  until grep -q "Net: serving\|Cannot start the server" "$server_log" || ! kill -0 $server 2>/dev/null || out_of_time; do
    sleep 0.1
  done
  grep -q "Net: serving" "$server_log" && break
  if kill -0 $server 2>/dev/null; then
    kill -9 $server
    fail "the server did not start within $time_limit s"
  fi
  wait $server
  grep -q "cannot listen" "$server_log" || fail "the server did not start"
  port=$((port + 1))
done
grep -q "Net: serving" "$server_log" || fail "the server found no free port"
pids+=("$server")

clients=()
for index in 0 1; do
  "$executable" -connect=127.0.0.1:$port -headless -HCNetTest -resx=320 -resy=180 \
    "-ExecCmds=$link; net.PktSeed $((index + 2)); hc.AutoPilot ${profiles[$index]} $seconds $lag" \
    >"${client_logs[$index]}" 2>&1 &
  clients+=($!)
  pids+=($!)
done

client_status=()
for index in 0 1; do
  while kill -0 "${clients[$index]}" 2>/dev/null; do
    out_of_time && fail "the clients did not finish within $time_limit s"
    sleep 0.2
  done
  wait "${clients[$index]}"
  client_status+=($?)
done

# The server runs until it is told to stop, which it does cleanly.
kill -TERM $server
while kill -0 $server 2>/dev/null; do
  out_of_time && fail "the server did not stop within $time_limit s"
  sleep 0.1
done
wait $server
server_status=$?
trap - EXIT

for index in 0 1; do
  log=${client_logs[$index]}
  [ "${client_status[$index]}" -eq 0 ] || fail "the ${profiles[$index]} client exited with ${client_status[$index]}"
  grep -q "HC_NETTEST_MOVE own_x_range=" "$log" || fail "the ${profiles[$index]} client logged no HC_NETTEST_MOVE line"
  grep -q "HC_NETTEST_TIME game_seconds=" "$log" || fail "the ${profiles[$index]} client logged no HC_NETTEST_TIME line"
  grep -q "HC_NETTEST_CLIENT profile=${profiles[$index]} .* confirmed_hits=[1-9]" "$log" ||
    fail "the ${profiles[$index]} client reports no confirmed hits"
  [ "$(grep -c "HC_NETTEST_CLIENT" "$log")" -eq 1 ] || fail "the ${profiles[$index]} client reported more than once"
done
[ "$server_status" -eq 0 ] || fail "the server exited with $server_status"

# The last report while both were connected: both players, each with the uplink delay of accepted shots.
report=$(grep "HC_NETSTAT .* clients=2 " "$server_log" | tail -n 1)
[ -n "$report" ] || fail "the server never reported two clients"
players=$(grep -o ' HCPlayerCharacter_[0-9]*:shots=[0-9]*,hits=[1-9][0-9]*,[^ ]*uplink_ms(mean=-\?[0-9]*,p95=-\?[0-9]*,max=[0-9]*,n=[1-9][0-9]*)' <<<"$report" | wc -l)
[ "$players" -eq 2 ] || fail "the server's report does not list both players with hits and uplink delays: $report"
if [ "$lag" != 0 ]; then
  # Both ways delayed: the round trip is at least the lag.
  for index in 0 1; do
    ping=$(grep -o "ping_ms=-\?[0-9]*" "${client_logs[$index]}" | tail -n 1 | cut -d= -f2)
    [ "${ping:--1}" -ge "${lag%.*}" ] || fail "the ${profiles[$index]} client's ping of $ping ms is below the lag"
  done
fi

echo "Link: ${lag} ms ± ${variance} ms, ${loss} % loss; port $port; $((SECONDS - started)) s"
for index in 0 1; do
  grep -h -o "HC_NETTEST_\(MOVE\|CLIENT\).*" "${client_logs[$index]}"
done
echo "${report#*LogTemp: Display: }"
echo "PASS"
