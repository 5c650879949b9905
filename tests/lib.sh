# Shared helpers of the black-box tests. Source it; it sets -eu.
set -eu
: "${VK_BIN:?VK_BIN must name the build directory}"
: "${VK_DATA:=$VK_BIN/share/velkor}"
export TZ=UTC

fail() { echo "FAIL: $*" >&2; exit 1; }

# A fresh working directory with the shipped data files; removed at exit.
new_workdir() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/vktest.XXXXXX")
  trap 'rm -rf "$WORK"; [ -n "${TMUX_SOCK:-}" ] && tmux -L "$TMUX_SOCK" kill-server 2>/dev/null || true' EXIT
  cp "$VK_DATA"/* "$WORK"/ 2>/dev/null || true
}

# A state file: date (MM-DD-YYYY), start, day total, total text, count.
write_state() {
  printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$1" "$2" "$3" "$4" "$5" > "$WORK/VKDATEN.DAX"
}

# tmux on a private socket, 80 x 25.
tmux_start() {
  TMUX_SOCK="vk$$_$RANDOM"
  tmux -L "$TMUX_SOCK" -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" "$@"
  tmux -L "$TMUX_SOCK" set -g remain-on-exit on >/dev/null
}
tmux_keys() { tmux -L "$TMUX_SOCK" send-keys "$@"; }
tmux_screen() { tmux -L "$TMUX_SOCK" capture-pane -p "$@"; }
# Waits until the pane shows the text (a grep -F pattern), at most $2 seconds.
tmux_wait_for() {
  local i=0 limit=$(( ${2:-10} * 10 ))
  while ! tmux_screen | grep -qF -- "$1"; do
    i=$((i + 1)); [ "$i" -gt "$limit" ] && { tmux_screen >&2; fail "screen never showed: $1"; }
    sleep 0.1
  done
}
tmux_dead() { [ "$(tmux -L "$TMUX_SOCK" display -p '#{pane_dead}')" = 1 ]; }
tmux_wait_exit() {
  local i=0
  while ! tmux_dead; do i=$((i + 1)); [ "$i" -gt "${1:-100}" ] && fail "program did not end"; sleep 0.1; done
  tmux -L "$TMUX_SOCK" display -p '#{pane_dead_status}'
}
