# The set-up on a full disk: a home directory on a small tmpfs (mounted by
# the test, as root), filled up. Every change to a user's file either
# happens whole or not at all: the profile keeps every line and its mode,
# velkor-setup says so and exits non-zero, and no empty or temporary file
# is left behind.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
stub_programs
fake_logger
mkdir "$ROOT/disk"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=256k,mode=755 velkor-test "$ROOT/disk" 2>/dev/null; then
  echo "SKIP: cannot mount a tmpfs (needs root)"
  exit 77
fi
export HOME=$ROOT/disk/home
WORKDIR=$HOME/.local/share/velkor
at_exit 'stop_keeper "$WORKDIR"; umount "$ROOT/disk" 2>/dev/null || umount -l "$ROOT/disk"; rm -rf "$ROOT"'
mkdir "$HOME"

fill() { dd if=/dev/zero of="$ROOT/disk/fill" bs=4k 2>/dev/null || true; }
unfill() { rm -f "$ROOT/disk/fill"; }
# Files the set-up must never leave: its temporary files and empty files
# (the empty day list is one on purpose).
leftovers() { find "$HOME" \( -name '.velkor-setup.*' -o -type f -empty ! -name VKLISTE.DAX \) -print; }
# Runs the set-up on the full disk: it must fail with a message.
fails_full() {
  fill
  rc=0
  velkor-setup "$@" > "$ROOT/out" 2> "$ROOT/err" || rc=$?
  unfill
  [ $rc = 1 ] || fail "velkor-setup $* on a full disk: exit $rc, $(cat "$ROOT/out" "$ROOT/err")"
  grep -q 'konnte nicht geschrieben werden\|kann nicht angelegt werden' "$ROOT/err" || fail "velkor-setup $*: message [$(cat "$ROOT/err")]"
  [ -z "$(leftovers)" ] || fail "velkor-setup $* left: $(leftovers)"
}

# a first set-up on a full disk leaves nothing but what it could finish
fails_full --hook shell
[ ! -e "$HOME/.profile" ] || fail "a profile appeared"

# the user's profile: many lines, no line end at its end, a mode of its own
for i in $(seq 200); do echo "export LINE$i=$i"; done > "$HOME/.bash_profile"
printf 'alias ll="ls -l"' >> "$HOME/.bash_profile"
chmod 600 "$HOME/.bash_profile"
cp "$HOME/.bash_profile" "$ROOT/profile.orig"
velkor-setup --hook autostart > /dev/null || fail "set-up with room failed"
fails_full --hook shell
cmp -s "$ROOT/profile.orig" "$HOME/.bash_profile" || fail "a failed shell hook changed the profile"
[ -f "$HOME/.config/autostart/velkor.desktop" ] || fail "a failed hook change removed the old hook"

# with room the line is added whole, after the last line, keeping the mode
velkor-setup --hook shell > /dev/null || fail "shell hook with room failed"
[ "$(head -c "$(wc -c < "$ROOT/profile.orig")" "$HOME/.bash_profile" | cmp - "$ROOT/profile.orig" && echo same)" = same ] ||
  fail "the profile lost lines"
[ "$(sed -n 201p "$HOME/.bash_profile")" = 'alias ll="ls -l"' ] || fail "the last line was joined: $(sed -n 201p "$HOME/.bash_profile")"
grep -q '# velkor-setup$' "$HOME/.bash_profile" && [ "$(wc -l < "$HOME/.bash_profile")" = 202 ] || fail "the hook line is not the last"
[ "$(stat -c %a "$HOME/.bash_profile")" = 600 ] || fail "the profile's mode changed: $(stat -c %a "$HOME/.bash_profile")"

# removing the hook on a full disk (this once emptied the profile)
cp "$HOME/.bash_profile" "$ROOT/profile.hooked"
fails_full --hook none
cmp -s "$ROOT/profile.hooked" "$HOME/.bash_profile" || fail "a failed --hook none changed the profile"
velkor-setup --hook none > /dev/null || fail "--hook none with room failed"
# as it was, with the line end that the last line got
{ cat "$ROOT/profile.orig"; echo; } | cmp -s - "$HOME/.bash_profile" || fail "--hook none did not give back the profile as it was"
[ "$(stat -c %a "$HOME/.bash_profile")" = 600 ] || fail "--hook none changed the profile's mode"

# a profile that is a link (kept in a dotfiles directory) stays a link
mkdir "$HOME/dotfiles"
mv "$HOME/.bash_profile" "$HOME/dotfiles/bash_profile"
ln -s dotfiles/bash_profile "$HOME/.bash_profile"
velkor-setup --hook shell > /dev/null || fail "shell hook on a linked profile failed"
[ -L "$HOME/.bash_profile" ] && grep -q '# velkor-setup$' "$HOME/dotfiles/bash_profile" || fail "the profile link was replaced"

# the printer kind file of a new working directory and the metrics setting
rm -rf "$HOME/.local"
fails_full --hook shell
[ -z "$(find "$HOME/.local" -iname vkprint.dax 2>/dev/null)" ] || fail "a partial vkprint.dax"
mkdir "$ROOT/prom"
velkor-setup --hook shell > /dev/null || fail "set-up with room failed"
fails_full --metrics "$ROOT/prom"
[ ! -e "$HOME/.local/share/velkor/.metrics" ] || fail "a failed --metrics left a setting"
echo ok
