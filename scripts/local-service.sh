# Sourced by the scripts that start velmora-local-service.
#
#   start_local_service LOG BIN ARGS...
#
# Starts the service in a session of its own, its output appended to LOG, and
# waits until it says it listens; the pid is in $local_service_pid. Fails
# when the service ends first (its port is taken) or says nothing for 20 s
# (then it is stopped).
start_local_service() {
  local log=$1 seen
  shift
  seen=0
  if [ -f "$log" ]; then seen=$(wc -l < "$log"); fi
  setsid "$@" </dev/null >>"$log" 2>&1 &
  local_service_pid=$!
  for _ in $(seq 1 400); do
    if tail -n +"$((seen + 1))" "$log" | grep -q "velmora-local-service: listening on"; then return 0; fi
    if ! kill -0 "$local_service_pid" 2>/dev/null; then
      wait "$local_service_pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.05
  done
  kill -TERM "$local_service_pid" 2>/dev/null || true
  return 1
}
