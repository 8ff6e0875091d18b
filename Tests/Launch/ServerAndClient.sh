#!/usr/bin/env bash
# A server and a client as two processes on this machine, over UDP on 127.0.0.1: the client joins, its autopilot
# strafes its character for a second and a half (moves the client predicts and the server replays) and it leaves;
# the client logs the stretch it strafed over, the server the join and the leave with how far the pawn got, each
# logs its network statistics, and both exit 0. The server
# is dedicated (-server, the default) or a listen server whose host plays too (-listen); a local player shows in
# its input line with its enhanced input set up.
# Usage: ServerAndClient.sh <halcrest executable> <work folder> [-server|-listen]
set -u
executable=$1
work=$2
mode=${3:--server}
mkdir -p "$work"

fail() {
  echo "FAIL ($mode): $*"
  for log in "$work"/server.log "$work"/client.log; do
    [ -f "$log" ] && { echo "---- $log"; tail -n 40 "$log"; }
  done
  exit 1
}

# A port nobody holds: the server says so when it cannot listen, and the next one is tried.
port=$(( 20000 + $$ % 20000 ))
for attempt in 1 2 3 4 5 6 7 8; do
  : >"$work/server.log"
  "$executable" "$mode" -headless -port=$port -seconds=5 >"$work/server.log" 2>&1 &
  server=$!
  sleep 0.5
  if kill -0 $server 2>/dev/null || ! grep -q "Cannot start the server" "$work/server.log"; then
    break
  fi
  wait $server
  port=$(( port + 1 ))
done

"$executable" -connect=127.0.0.1:$port -headless -seconds=4 "-ExecCmds=hc.AutoPilot strafe 1.5" >"$work/client.log" 2>&1
client_status=$?
wait $server
server_status=$?

[ $client_status -eq 0 ] || fail "the client exited with $client_status"
[ $server_status -eq 0 ] || fail "the server exited with $server_status"
case $mode in
  -server)
    grep -q "Net: serving .* on UDP port $port (dedicated server" "$work/server.log" || fail "the server did not listen on $port"
    ! grep -q "HC_INPUT pawn=.* enhanced=1" "$work/server.log" || fail "a dedicated server has a player of its own" ;;
  -listen)
    grep -q "Net: serving .* on UDP port $port (listen server" "$work/server.log" || fail "the host did not listen on $port"
    grep -q "HC_INPUT pawn=.* enhanced=1" "$work/server.log" || fail "the host has no player of its own" ;;
esac
grep -q "Net: joined the server as player 1" "$work/client.log" || fail "the client did not join"
grep -q "Opened the server's map" "$work/client.log" || fail "the client did not open the server's map"
grep -q "Net: player 1 joined" "$work/server.log" || fail "the server did not log the join"
range=$(grep -o "HC_NETTEST_MOVE own_x_range=[-0-9]*\.\.[-0-9]*" "$work/client.log" | sed 's/.*=//')
[ -n "$range" ] || fail "the client's autopilot did not report its strafing"
[ $(( ${range#*..} - ${range%%..*} )) -ge 100 ] || fail "the client strafed over $range only"
grep -q "Net: player 1 left: .*its pawn ended [1-9][0-9][0-9][0-9]* cm from where it joined" "$work/server.log" ||
  fail "the server did not log the leave of a player that moved a metre or more"
grep -q "Net: stats in=[1-9][0-9]* out=[1-9][0-9]* .* rejected=0 " "$work/server.log" || fail "no server statistics"
grep -q "Net: stats in=[1-9][0-9]* out=[1-9][0-9]* .* rejected=0 " "$work/client.log" || fail "no client statistics"
echo "PASS ($mode): joined, strafed over x $range and left over port $port"
