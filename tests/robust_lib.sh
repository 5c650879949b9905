# Helpers of the robustness tests and of bench/robustness.sh; source it after
# tests/lib.sh.
# Runs a session program in $WORK at a fixed fake time, without a terminal.
at_time() {  # "YYYY-MM-DD HH:MM:SS", program
  (cd "$WORK" && LD_PRELOAD=$VK_FAKETIME_LIB FAKETIME="$1" "$VK_BIN/session/$2" </dev/null >/dev/null 2>&1)
}

# Rounds of session programs started all at once on one working directory,
# one day per round: first 50 vkstartx (the first to run closes yesterday),
# then 50 vkstartx at 09:43:20 beside 50 vkstopx at 10:00:00. Whatever the
# order, each start counts one session and each end adds 1000 s, so every
# round ends with 100 sessions and 13:53:20, and closes the day before once.
# Prints "rounds, programs run, mismatches" and returns 1 on a mismatch.
concurrent_rounds() {  # rounds
  local rounds=$1 r day prev pids p ran=0 bad=0 want total
  write_state 03-02-1994 35000 0 0:00:00 0
  : > "$WORK/VKLISTE.DAX"
  local expect_list=""
  for r in $(seq "$rounds"); do
    prev=$(date -u -d "1994-03-02 +$((r - 1)) days" +%m-%d-%Y)
    day=$(date -u -d "1994-03-02 +$r days" +%F)
    pids=()
    for _ in $(seq 50); do at_time "$day 09:43:20" vkstartx & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || bad=$((bad + 1)); done
    pids=()
    for _ in $(seq 50); do
      at_time "$day 09:43:20" vkstartx & pids+=($!)
      at_time "$day 10:00:00" vkstopx & pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || bad=$((bad + 1)); done
    ran=$((ran + 150))
    # the day before as closed by this round's first start
    if [ "$r" = 1 ]; then
      expect_list+=$(printf '%s.%s.%s\r\n00:00:00\r\n 0 \r\n' "${prev:3:2}" "${prev:0:2}" "${prev:6:4}" | od -An -c)
    else
      expect_list+=$(printf '%s.%s.%s\r\n13:53:20\r\n 100 \r\n' "${prev:3:2}" "${prev:0:2}" "${prev:6:4}" | od -An -c)
    fi
    total=$((r * 50000))
    want=$(printf '%s\r\n 35000 \r\n 50000 \r\n%d:%02d:%02d\r\n 100 \r\n' "$(date -u -d "$day" +%m-%d-%Y)" \
      $((total / 3600)) $((total % 3600 / 60)) $((total % 60)) | od -c)
    if [ "$(od -c < "$WORK/VKDATEN.DAX")" != "$want" ]; then
      echo "round $r: state file" >&2; od -c "$WORK/VKDATEN.DAX" >&2; bad=$((bad + 1))
    fi
    if [ "$(od -An -c < "$WORK/VKLISTE.DAX" | tr -d ' \n')" != "$(echo "$expect_list" | tr -d ' \n')" ]; then
      echo "round $r: day list" >&2; cat -A "$WORK/VKLISTE.DAX" >&2; bad=$((bad + 1))
    fi
  done
  ls -A "$WORK" | grep -vx '.vksperre' | grep -q '^\.' && { echo "temporary files left behind" >&2; bad=$((bad + 1)); }
  echo "$rounds rounds, $ran programs run, $bad mismatches"
  [ "$bad" = 0 ]
}

# Rounds of one session end killed at its rename, just after it listed the
# day before (as at a shutdown), then 20 vkstartx beside 20 vkstopx on that
# day, whichever kind comes first: the day before is listed once, the
# record stays readable and no temporary file is left. Prints "rounds,
# programs run, mismatches" and returns 1 on a mismatch.
killed_rounds() {  # rounds
  local rounds=$1 r day pids p ran=0 bad=0
  write_state 03-02-1994 35000 0 0:00:00 1
  : > "$WORK/VKLISTE.DAX"
  for r in $(seq "$rounds"); do
    day=$(date -u -d "1994-03-02 +$r days" +%F)
    # the shell's word of the kill goes too
    { (cd "$WORK" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -o /dev/null \
      -e trace=rename -e inject=rename:signal=SIGKILL:when=1 \
      -E LD_PRELOAD=$VK_FAKETIME_LIB -E FAKETIME="$day 00:30:00" "$VK_BIN/session/vkstopx" </dev/null >/dev/null 2>&1); } 2>/dev/null &&
      { echo "round $r: the end was not killed" >&2; bad=$((bad + 1)); }
    pids=()
    for _ in $(seq 20); do
      at_time "$day 09:43:20" vkstartx & pids+=($!)
      at_time "$day 10:00:00" vkstopx & pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || bad=$((bad + 1)); done
    ran=$((ran + 41))
    grep -qaE '^[0-9]{2}-[0-9]{2}-[0-9]{4}'$'\r''$' "$WORK/VKDATEN.DAX" || { echo "round $r: record" >&2; bad=$((bad + 1)); }
    if [ "$(awk 'NR % 3 == 1' "$WORK/VKLISTE.DAX" | uniq -d)" != "" ] || [ "$(wc -l < "$WORK/VKLISTE.DAX")" != "$((r * 3))" ]; then
      echo "round $r: day list" >&2; cat -A "$WORK/VKLISTE.DAX" >&2; bad=$((bad + 1))
    fi
    ls -A "$WORK" | grep -q '^\.VKDATEN' && { echo "round $r: temporary left" >&2; bad=$((bad + 1)); }
  done
  echo "$rounds rounds, $ran programs run, $bad mismatches"
  [ "$bad" = 0 ]
}
