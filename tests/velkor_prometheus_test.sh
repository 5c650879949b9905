#!/usr/bin/env bash
# A room of PCs in small: Debian's node exporter serves velkor's metrics file
# from its textfile directory beside a collector of its own, a private
# Prometheus scrapes the textfile collector alone as the README's job does,
# and its HTTP API returns velkor_today_seconds with the value the fixture
# gives, then the next value after velkor has replaced the file; the day's
# date keeps the stale day of the fixture out of the README's "today" query. Both daemons are the test's
# own, on free local ports, and are ended by their process ids.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/prom_lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
for tool in prometheus prometheus-node-exporter promtool; do
  command -v "$tool" > /dev/null || fail "$tool is not installed (.ci/install-deps)"
done
new_workdir
T=$(mktemp -d)
PIDS=()
at_exit 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$T"'
mkdir "$T/textfile" "$T/tsdb"

# a session begun at 08:20 with 1000 s before it; at 09:00 today is 3400 s
write_state 03-03-1994 0 1000 1:00:00 1
(cd "$WORK" && faketime '1994-03-03 08:20:00' "$VK_BIN/session/vkstartx" </dev/null) || fail "vkstartx"
faketime '1994-03-03 09:00:00' "$V" --dir "$WORK" metrics --output "$T/textfile/velkor.prom" || fail "velkor metrics"
promtool check metrics < "$T/textfile/velkor.prom" || fail "promtool check metrics"

start_node_exporter "$T/textfile" "$T/node.log" --collector.loadavg
PIDS+=("$NODE_PID")
node=${NODE_URL#http://127.0.0.1:}; node=${node%/metrics}
get "$NODE_URL" | grep -qx 'velkor_today_seconds 3400' || fail "the node exporter does not serve the file"

prom=$(free_port)
cat > "$T/prometheus.yml" <<YAML
global:
  scrape_interval: 1s
scrape_configs:
  - job_name: velkor
    params:
      collect[]: [textfile]
    static_configs:
      - targets: ['127.0.0.1:$node']
YAML
promtool check config "$T/prometheus.yml" > /dev/null || fail "scrape config"
prometheus --config.file="$T/prometheus.yml" --storage.tsdb.path="$T/tsdb" \
  --web.listen-address="127.0.0.1:$prom" > "$T/prometheus.log" 2>&1 &
PIDS+=($!)
wait_http "http://127.0.0.1:$prom/-/ready" "Prometheus"

# the value Prometheus holds for a query (empty while it has none)
value_of() {
  get "http://127.0.0.1:$prom/api/v1/query?query=$(/usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$1")" |
    /usr/bin/python3 -c '
import json, sys
r = json.load(sys.stdin)["data"]["result"]
print(r[0]["value"][1] if r else "")' 2>/dev/null || true
}
wait_value() {  # query, value
  for _ in $(seq 150); do [ "$(value_of "$1")" = "$2" ] && return 0; sleep 0.2; done
  tail -5 "$T/prometheus.log" >&2
  fail "Prometheus never got $1 = $2 (last: $(value_of "$1"))"
}
wait_value velkor_today_seconds 3400
wait_value velkor_session_running 1
wait_value 'velkor_total_seconds{job="velkor"}' 6000
wait_value velkor_session_start_time_seconds 762682800
wait_value velkor_today_date_seconds 762652800
wait_value 'velkor_build_info{version="2.0.0"}' 1
# only the textfile collector's series came: the exporter's own stayed behind
get "$NODE_URL" | grep -q '^node_load1 ' || fail "the exporter serves no series of its own collector"
[ -z "$(value_of 'count({job="velkor", __name__=~"node_load.*"})')" ] || fail "the job scraped more than the textfile collector"
# the fixture's day (1994) is long past: the README's "today" query shows nothing for it
[ -z "$(value_of 'velkor_today_seconds and on(instance) (time() - velkor_today_date_seconds < 86400)')" ] ||
  fail "a stale day was read as today"

# a minute later the timer has rewritten the file: the next scrape has it
faketime '1994-03-03 09:01:00' "$V" --dir "$WORK" metrics --output "$T/textfile/velkor.prom" || fail "velkor metrics again"
wait_value velkor_today_seconds 3460
if grep 'level=error' "$T/node.log"; then fail "the node exporter reported an error"; fi
