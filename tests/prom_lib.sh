# Helpers of the tests that run Debian's node exporter (and Prometheus) on
# free local ports. Source it after tests/lib.sh; the caller ends what
# start_node_exporter started (its process id is in $NODE_PID).

free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
get() { /usr/bin/python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=2).read().decode())' "$1" 2>/dev/null; }
wait_http() {  # url, what
  for _ in $(seq 100); do get "$1" > /dev/null && return 0; sleep 0.2; done
  fail "$2 did not answer at $1"
}
# start_node_exporter DIR LOG [OPTION...]: the textfile collector over DIR
# (and the collectors the options add); its address in $NODE_URL (the
# metrics page)
start_node_exporter() {
  command -v prometheus-node-exporter > /dev/null || fail "prometheus-node-exporter is not installed (.ci/install-deps)"
  local port
  port=$(free_port)
  prometheus-node-exporter --collector.disable-defaults --collector.textfile \
    --collector.textfile.directory="$1" --web.listen-address="127.0.0.1:$port" "${@:3}" > "$2" 2>&1 &
  NODE_PID=$!
  NODE_URL=http://127.0.0.1:$port/metrics
  wait_http "$NODE_URL" "the node exporter"
}
