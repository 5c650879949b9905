# The Debian package: built by CPack, installed with apt from the file and
# removed again without leaving a file behind. Needs root and apt; skipped
# (exit 77) without them or where a velkor package is installed already.
. "$VK_SOURCE/tests/lib.sh"
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "not root"
command -v apt-get > /dev/null && command -v dpkg > /dev/null || skip "no apt"
# one package test at a time on this machine (several build trees may test)
exec 8> /run/lock/velkor-package-test.lock
flock 8
if dpkg-query -W -f='${Status}' velkor 2>/dev/null | grep -q 'ok installed'; then
  skip "a velkor package is installed on this machine; not touching it"
fi

OUT=$(mktemp -d "${TMPDIR:-/tmp}/vkdeb.XXXXXX")
at_exit 'dpkg-query -W velkor > /dev/null 2>&1 && apt-get purge -y velkor > /dev/null 2>&1; rm -rf "$OUT"'
(cd "$VK_BIN" && cpack -G DEB -B "$OUT" > "$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log" >&2; fail "cpack failed"; }
set -- "$OUT"/velkor_*.deb
[ -f "$1" ] || fail "no velkor_*.deb from cpack"
deb=$1
# lintian: no errors (warnings are shown, they do not fail the test)
command -v lintian > /dev/null || fail "lintian is missing (Debian package lintian)"
set +e
lintian --fail-on error --tag-display-limit 0 "$deb" > "$OUT/lintian" 2> "$OUT/lintian.err"
rc=$?
set -e
grep '^W: ' "$OUT/lintian" >&2 || true
case $rc in
  0) ;;
  1) fail "lintian reports errors: $(grep '^E: ' "$OUT/lintian")" ;;
  *) fail "lintian did not run ($rc): $(cat "$OUT/lintian.err")" ;;
esac
# the package's documents as Debian wants them
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velkor/copyright > "$OUT/copyright" || fail "no copyright file"
head -1 "$OUT/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright file not in the machine-readable format"
grep -qx 'License: Expat' "$OUT/copyright" || fail "the copyright file does not name the Expat licence"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velkor/changelog.gz | gzip -dc > "$OUT/changelog" ||
  fail "no changelog.gz"
command -v dpkg-parsechangelog > /dev/null || fail "dpkg-parsechangelog is missing (Debian package dpkg-dev)"
[ "$(dpkg-parsechangelog -l "$OUT/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's version is not the package's"
# the libraries the programs link come in as dependencies
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "no library dependencies: $(dpkg-deb -f "$deb" Depends)"

apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@" > "$OUT/apt.log" 2>&1 || { cat "$OUT/apt.log" >&2; return 1; }; }
(cd "$OUT" && apt install -y "./${deb##*/}") || fail "apt could not install the package"
dpkg-query -W -f='${Status}' velkor | grep -q 'install ok installed' || fail "not installed"
dpkg -L velkor > "$OUT/files"
for f in /usr/bin/velkor-setup /usr/lib/systemd/user/velkor-session.service \
         /usr/share/velkor/hooks/velkor-profile.sh /usr/share/man/man1/velkor-setup.1.gz \
         /usr/share/man/man7/velkor.7.gz /usr/share/man/de/man7/velkor.7.gz \
         /usr/share/bash-completion/completions/velkor /usr/share/bash-completion/completions/velkor-setup \
         /usr/share/doc/velkor/copyright /usr/share/doc/velkor/changelog.gz; do
  grep -qx "$f" "$OUT/files" || fail "package lacks $f"
done
while read -r f; do
  case $f in /usr/bin/vk*|/usr/bin/velkors|/usr/bin/velkor)
    [ -x "/usr/lib/velkor/${f##*/}" ] || fail "launcher $f without its program" ;;
  esac
done < "$OUT/files"
grep -qx 'ExecStart=/usr/bin/vkstartx' /usr/lib/systemd/user/velkor-session.service || fail "unit does not run the installed launcher"
man -w velkor-setup > /dev/null || fail "man does not find the installed page"
# the installed set-up works for a user
home=$OUT/home; mkdir -p "$home"
HOME=$home XDG_RUNTIME_DIR=$OUT velkor-setup --hook shell > /dev/null || fail "installed set-up failed"
[ -f "$home/.local/share/velkor/VKDATEN.DAX" ] || fail "installed set-up made no state file"
# the checkpoint beat of the session the set-up began
sleep 0.5
kill "$(cat "$home/.local/share/velkor/.beat" 2>/dev/null)" 2>/dev/null || true

apt remove -y velkor || fail "apt could not remove the package"
dpkg-query -W -f='${Status}' velkor 2>/dev/null | grep -q 'ok installed' && fail "still installed after remove"
while read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && fail "$f left behind after remove"
done < "$OUT/files"
for d in /usr/lib/velkor /usr/share/velkor /usr/share/doc/velkor; do
  [ -e "$d" ] && fail "$d left behind after remove"
done
# nothing for a purge to do: dpkg keeps no trace of it
dpkg-query -W -f='${Status}' velkor 2>/dev/null | grep -q config-files && fail "configuration files left behind"
echo ok
