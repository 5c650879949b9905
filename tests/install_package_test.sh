# The Debian package, made the Debian way: dpkg-buildpackage on a copy of the
# source tree, lintian --pedantic on the result, then apt installs it into a
# fresh Debian root of the test's own, where a new user runs the set-up and a
# login session; removing and purging it leaves nothing behind. Needs root
# (the root is entered with chroot) and Debian's package registry.
. "$VK_SOURCE/tests/lib.sh"
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "not root"
# made from the source tree, not from this build tree: the release suite's run is enough
if grep -q '^VK_SANITIZE:BOOL=ON' "$VK_BIN/CMakeCache.txt" 2> /dev/null; then
  skip "the package is built from the source tree; the release build's run checks it"
fi
for need in dpkg-buildpackage:dpkg-dev dh:debhelper dh_bash-completion:bash-completion \
            mmdebstrap:mmdebstrap lintian:lintian git:git unshare:util-linux; do
  command -v "${need%%:*}" > /dev/null || fail "${need%%:*} is missing (Debian package ${need#*:})"
done

OUT=$(mktemp -d "${TMPDIR:-/tmp}/vkdeb.XXXXXX")
ROOT=$OUT/root
# --one-file-system: should a mount of the root ever be left, never follow it
at_exit 'rm -rf --one-file-system "$OUT"'
started=$SECONDS
took() { echo "$1: $((SECONDS - started)) s"; }

# The clean root, made while the package builds: Essential, apt and passwd
# (useradd) from the sources this machine's apt uses for its own release,
# the package lists kept for the install. mmdebstrap's mounts stay in a
# namespace of its own.
. /etc/os-release
apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  awk -v rel="$VERSION_CODENAME" '$1 == "deb" && ($3 == rel || index($3, rel "-") == 1)' |
  sort -u > "$OUT/sources.list"
[ -s "$OUT/sources.list" ] || fail "this machine's apt has no sources of $VERSION_CODENAME"
include=passwd
grep -q ' https:' "$OUT/sources.list" && include=$include,ca-certificates
unshare --mount --propagation private mmdebstrap --variant=apt --include=$include \
  --skip=cleanup/apt/lists "$VERSION_CODENAME" "$ROOT" "$OUT/sources.list" \
  < /dev/null > "$OUT/root.log" 2>&1 &
rootpid=$!
at_exit 'kill $rootpid 2> /dev/null && wait $rootpid 2> /dev/null'

# --- the build: a copy of the tree (what git tracks or would, as it is now) ---
src=$OUT/src/velkor
mkdir -p "$src"
(cd "$VK_SOURCE" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null --no-recursion -T - -cf -) | tar -xf - -C "$src"
(cd "$src" && dpkg-buildpackage -us -uc -b > "$OUT/build.log" 2>&1) ||
  { tail -40 "$OUT/build.log" >&2; fail "dpkg-buildpackage failed"; }
took "package built"
version=$(cd "$src" && dpkg-parsechangelog -S Version)
grep -q "^project(velkor VERSION $version " "$src/CMakeLists.txt" ||
  fail "debian/changelog's version $version is not the project's"
deb=$OUT/src/velkor_${version}_amd64.deb
[ -f "$deb" ] || fail "no ${deb##*/}: $(ls "$OUT/src")"
# the standard flags reached every compiler run (lintian checks the linker's)
grep -E '^\[[0-9]+/[0-9]+\] [^:]*/(c\+\+|g\+\+) ' "$OUT/build.log" > "$OUT/compiles" || fail "no compiler runs in the build log"
grep -v -e '-D_FORTIFY_SOURCE=2' "$OUT/compiles" | grep -q . && fail "a compiler run without FORTIFY"

# --- lintian: no error, no warning, no hardening tag, pedantic tags shown too ---
set +e
lintian --pedantic --info --fail-on error,warning --tag-display-limit 0 "$OUT/src/velkor_${version}_amd64.changes" \
  > "$OUT/lintian" 2> "$OUT/lintian.err"
rc=$?
set -e
cat "$OUT/lintian"
[ $rc = 0 ] || fail "lintian ($rc): $(cat "$OUT/lintian.err")"
grep -q ' hardening-' "$OUT/lintian" && fail "lintian finds the programs not hardened"

# --- what the package says of itself ---
field() { dpkg-deb -f "$deb" "$1" | tr -d ' ' | tr ',' '\n' | sed 's/(.*//'; }
field Depends > "$OUT/depends"
field Recommends > "$OUT/recommends"
field Suggests > "$OUT/suggests"
# every library the programs load, linked or opened at run time, comes with
# them or is recommended: the package of this machine that has it
dpkg-deb -x "$deb" "$OUT/x"
grep -aoh 'lib[A-Za-z0-9_+-]*\.so\.[0-9]*' "$OUT"/x/usr/bin/* | sort -u > "$OUT/sonames"
ma=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
while read -r so; do
  pkg=$(dpkg-query -S "*/$ma/$so" 2> /dev/null | head -1 | sed 's/[:,].*//') || true
  [ -n "$pkg" ] || fail "no package of this machine has $so"
  grep -qx "$pkg" "$OUT/depends" "$OUT/recommends" || fail "$so is loaded, but $pkg is neither depended on nor recommended"
done < "$OUT/sonames"
grep -qx libXss.so.1 "$OUT/sonames" || fail "the programs no longer name libXss: check the list of sonames"
for p in cups prometheus-node-exporter; do grep -qx "$p" "$OUT/suggests" || fail "$p not suggested"; done
# PIE, RELRO and BIND_NOW in every program, the session programs with the
# C++ runtime inside too (this lintian flags none of them)
for f in "$OUT"/x/usr/bin/*; do
  head -c 4 "$f" | grep -q 'ELF' || continue
  readelf -d "$f" | grep -q 'FLAGS_1.*NOW.*PIE' && readelf -lW "$f" | grep -q GNU_RELRO ||
    fail "${f##*/} lacks PIE, RELRO or BIND_NOW: $(readelf -d "$f" | grep FLAGS)"
done
# the documents as Debian keeps them
head -1 "$OUT/x/usr/share/doc/velkor/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright file not in the machine-readable format"
grep -qx 'License: Expat' "$OUT/x/usr/share/doc/velkor/copyright" || fail "the copyright file does not name Expat"
gzip -dc "$OUT/x/usr/share/doc/velkor/changelog.gz" > "$OUT/changelog"
[ "$(dpkg-parsechangelog -l "$OUT/changelog" -S Version)" = "$version" ] ||
  fail "the installed changelog is not the package's"
# the completion itself, not the list naming it
for c in velkor velkor-setup; do
  bash -c ". '$OUT/x/usr/share/bash-completion/completions/$c' && complete -p $c" > /dev/null 2>&1 ||
    fail "the installed completion for $c defines none"
done

# --- the clean root ---
wait $rootpid || { tail -20 "$OUT/root.log" >&2; fail "mmdebstrap could not make a root"; }
took "root ready"
# A command in the root, with mounts of its own (proc, a devpts for ptys)
# that never reach this machine; whatever it leaves running is ended at exit.
in_root() {
  unshare --mount --propagation private -- /bin/sh -c '
    r=$1; shift
    mount -t proc proc "$r/proc" &&
    mount -t devpts -o newinstance,ptmxmode=0666 devpts "$r/dev/pts" &&
    mount --bind "$r/dev/pts/ptmx" "$r/dev/ptmx" &&
    exec chroot "$r" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TZ=UTC \
      DEBIAN_FRONTEND=noninteractive "$@"' sh "$ROOT" "$@"
}
at_exit 'for p in /proc/[0-9]*; do [ "$(readlink "$p/root" 2> /dev/null)" = "$ROOT" ] && kill -9 "${p#/proc/}" 2> /dev/null; done'
# a new user, before the package comes
in_root useradd --create-home --shell /bin/bash alice
# the files that apt and dpkg look after, and the user units' state
snapshot() { (cd "$ROOT" && find usr etc opt var/lib/systemd -xdev 2> /dev/null | grep -vx 'etc/ld.so.cache' | sort); }
snapshot > "$OUT/before"
cp "$deb" "$ROOT/tmp/"
in_root apt-get -y install "/tmp/${deb##*/}" > "$OUT/apt.log" 2>&1 ||
  { tail -30 "$OUT/apt.log" >&2; fail "apt could not install the package in the root"; }
took "installed"
in_root dpkg-query -W -f='${Status}' velkor | grep -qx 'install ok installed' || fail "not installed"
while read -r p; do
  in_root dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -qx 'install ok installed' ||
    fail "recommended $p not installed with it"
done < "$OUT/recommends"
in_root dpkg -L velkor > "$OUT/files"
for f in /usr/lib/systemd/user/velkor-session.service /usr/share/man/man1/velkor-setup.1.gz \
         /usr/share/man/de/man7/velkor.7.gz /usr/share/bash-completion/completions/velkor \
         /usr/share/doc/velkor/README.md.gz; do
  grep -qx "$f" "$OUT/files" || fail "package lacks $f"
done
# the programs are in bin themselves, no launcher in front of them
for p in vkstart vkstartx vkstop vkstopx velkors velkor; do
  head -c 4 "$ROOT/usr/bin/$p" | grep -q ELF || fail "/usr/bin/$p is not the program"
done
# the user units run the installed programs
for u in "$ROOT"/usr/lib/systemd/user/*; do
  while read -r cmd; do
    grep -qx "$cmd" "$OUT/files" || fail "${u##*/} runs $cmd, which the package does not have"
  done < <(sed -n 's/^Exec[A-Za-z]*=[-@:+!]*"\{0,1\}\([^ "]*\).*/\1/p' "$u")
done
grep -qx 'ExecStart=/usr/bin/velkor keep' "$ROOT/usr/lib/systemd/user/velkor-session.service" ||
  fail "the unit does not run the installed keeper"

# --- the new user: the set-up, then a login on a terminal, which the hook records ---
as_alice() { in_root runuser -l alice -c "$1"; }
work=$ROOT/home/alice/.local/share/velkor
as_alice 'velkor-setup --hook shell' > "$OUT/setup" 2>&1 || fail "set-up failed: $(cat "$OUT/setup")"
[ -f "$work/VKDATEN.DAX" ] && [ -f "$work/VKLISTE.DAX" ] || fail "the set-up made no state file and day list"
# run by runuser (root's), the set-up has no login of alice's to hand to a
# keeper: it begins no session; an interactive login on a pty begins and
# ends one (the keeper books it a moment after)
booked() {  # SESSIONS: velkor-setup --status says no session runs, SESSIONS today
  for _ in $(seq 100); do
    as_alice 'velkor-setup --status' > "$OUT/status" || fail "velkor-setup --status failed"
    grep -q "^Sitzung: keine (.*Sitzungen heute: $1 " "$OUT/status" && return
    sleep 0.1
  done
  fail "not $1 sessions booked: $(cat "$OUT/status")"
}
grep -q 'die erste Sitzung beginnt mit der nächsten Anmeldung' "$OUT/setup" || fail "the set-up: $(cat "$OUT/setup")"
booked 0
grep -q '^Haken: shell' "$OUT/status" || fail "no hook after the set-up: $(cat "$OUT/status")"
printf 'sleep 1; exit\n' | in_root script -qec 'runuser -l alice' /dev/null > "$OUT/login" 2>&1 ||
  fail "the login failed: $(cat "$OUT/login")"
booked 1
# before the package goes, as the README says: nothing of the hooks stays
as_alice 'velkor-setup --hook none' > /dev/null || fail "velkor-setup --hook none failed"
(cd "$ROOT/home/alice" && find . -path ./.local/share/velkor -prune -o -type f -print0 | xargs -0 grep -ls velkor) > "$OUT/left" || true
[ -s "$OUT/left" ] && fail "the user's hooks left behind: $(cat "$OUT/left")"
find "$ROOT/home/alice" -path '*/systemd/user/*' -name '*velkor*' | grep -q . && fail "a user unit left behind"

# --- remove, then purge: nothing stays but the user's own data ---
in_root apt-get -y remove velkor > "$OUT/apt.log" 2>&1 || { tail -20 "$OUT/apt.log" >&2; fail "apt could not remove it"; }
while read -r f; do
  [ -d "$ROOT$f" ] && continue
  [ -e "$ROOT$f" ] || [ -L "$ROOT$f" ] && fail "$f left behind after remove"
done < "$OUT/files"
in_root apt-get -y purge --autoremove velkor > "$OUT/apt.log" 2>&1 ||
  { tail -20 "$OUT/apt.log" >&2; fail "apt could not purge it"; }
in_root dpkg-query -W -f='${Status}' velkor 2> /dev/null | grep -q 'ok' && fail "dpkg still knows the package"
snapshot > "$OUT/after"
diff "$OUT/before" "$OUT/after" > "$OUT/diff" || fail "the root differs after the purge: $(cat "$OUT/diff")"
[ -f "$work/VKDATEN.DAX" ] || fail "the user's state file went with the package"
took "removed and purged"
cat "$OUT/status"
echo ok
