# The tones reach the default audio output: captured as a WAV file through a
# private ALSA configuration and measured with sox.
source "$VK_SOURCE/tests/lib.sh"
new_workdir
PROBE=$VK_BIN/tests/devices_tone_probe
mkdir "$WORK/home"

capture_to() {
  cat > "$WORK/home/.asoundrc" <<CONF
pcm.!default { type file slave.pcm "null" file "$1" format "wav" }
CONF
}

# The strongest frequency of a stretch of the capture (seconds from, length).
peak() {
  sox "$1" -n trim "$2" "$3" stat -freq 2>&1 |
    awk 'NF == 2 && $1 + 0 > 0 { if ($2 + 0 > best) { best = $2 + 0; f = $1 } } END { printf "%d", f }'
}

near() {  # value expected tolerance what
  [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le "$3" ] || fail "$4: $1, expected $2 +- $3"
}

seconds_ms() { soxi -D "$1" | awk '{ printf "%d", $1 * 1000 + 0.5 }'; }

# tone string, then the pitch of each of its two notes
capture_to "$WORK/ec.wav"
HOME=$WORK/home "$PROBE" string L16O3EC
near "$(seconds_ms "$WORK/ec.wav")" 250 1 "two sixteenths at tempo 120 (ms)"
near "$(peak "$WORK/ec.wav" 0 0.1)" 659 11 "first note (Hz)"
near "$(peak "$WORK/ec.wav" 0.125 0.1)" 523 11 "second note (Hz)"
# the last eighth of each note is silent
[ "$(sox "$WORK/ec.wav" -n trim 0.111 0.012 stat 2>&1 | awk '/Maximum amplitude/ { print ($3 == 0) }')" = 1 ] ||
  fail "no pause after the first note"

capture_to "$WORK/short.wav"
HOME=$WORK/home "$PROBE" string L32O3EC
near "$(seconds_ms "$WORK/short.wav")" 125 1 "two thirty-seconds (ms)"

# sequence 1: 100 Hz for five ticks
capture_to "$WORK/seq1.wav"
HOME=$WORK/home "$PROBE" sequence 1
near "$(seconds_ms "$WORK/seq1.wav")" 275 1 "five ticks (ms)"
near "$(peak "$WORK/seq1.wav" 0 0.27)" 100 11 "sequence 1 (Hz)"

# no sound device: nothing said, and no waiting out the tones (15 s of
# them; a third of that leaves room for a busy machine)
cat > "$WORK/home/.asoundrc" <<CONF
pcm.!default { type hw card 99 }
CONF
start=$(date +%s%N)
out=$(HOME=$WORK/home "$PROBE" string T32L1O3CC 2>&1)
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ -z "$out" ] || fail "the player spoke without a device: $out"
[ "$elapsed" -lt 5000 ] || fail "the player took $elapsed ms of 15 s of tones without a device"
echo "sound ok"
