# Starts the leaderboard server that the package's text table points at, on loopback, for as long as
# the calling script runs (sourced by tools/play and tools/web; needs $root and a native build).
#   source "$root/tools/leaderboard.sh"
#   start_leaderboard [SERVER OPTIONS...]   # e.g. --allow-origin http://127.0.0.1:8000
# Nothing is started when the address is not a loopback one or something already listens there.
# Its log goes to build/leaderboard.log; the server is stopped when the calling script exits.

# host:port of "leaderboard_server_update" in the text table.
lb_address="$(sed -n 's|.*<key>leaderboard_server_update</key><string>https\{0,1\}://\([^/<]*\)/.*|\1|p' \
  "$root/assets/text/vtgameinfo_en.plist" | head -n 1)"
lb_pid=""
stop_leaderboard() {
  if [ -n "$lb_pid" ]; then
    kill -TERM "$lb_pid" 2>/dev/null || true
    wait "$lb_pid" 2>/dev/null || true
  fi
}
trap stop_leaderboard EXIT
listening() { (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null; }
start_leaderboard() {
  [ -n "$lb_address" ] || return 0
  local host="${lb_address%:*}" port="${lb_address##*:}"
  case "$host" in
    127.0.0.1 | localhost) ;;
    *) return 0 ;;  # a server elsewhere is the deployer's
  esac
  if listening "$host" "$port"; then
    echo "leaderboard: a server already listens on $lb_address"
    return 0
  fi
  "$root/build/bin/vantrel-leaderboard" --listen "$host:$port" "$@" >/dev/null 2>>"$root/build/leaderboard.log" &
  lb_pid=$!
  for _ in $(seq 50); do
    listening "$host" "$port" && break
    sleep 0.1
  done
  echo "leaderboard: server on $lb_address (log: build/leaderboard.log)"
}
