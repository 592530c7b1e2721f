#!/bin/bash
# tools/test-on-debian13 on a system of the test's making: a stand-in debootstrap makes a tiny one (a shell, env,
# sleep and a stand-in make whose targets say what they see), so that the namespaces, the mounts, the clone and
# the clean end are what is tested, in seconds, with no download. The targets: `look` says what a test there would
# see, `fail` fails, `hang` waits until the run is interrupted.
# Usage: test_on_debian13.sh TEST_ON_DEBIAN13. Exits 77 (skipped) without root, namespaces or a git checkout.
set -u
script=$1
source_tree=$(cd "$(dirname "$script")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "SKIP: making a system needs root"; exit 77; }
unshare --mount --pid --fork --propagation private true 2>/dev/null \
  || { echo "SKIP: no mount and PID namespaces allowed here"; exit 77; }
commit=$(git -C "$source_tree" rev-parse --verify HEAD 2>/dev/null) \
  || { echo "SKIP: $source_tree is not a git checkout"; exit 77; }

work=$(mktemp -d) || exit 1
running=""
finish() {
  [ -z "$running" ] || { kill -KILL "$running" 2>/dev/null; wait "$running" 2>/dev/null; }
  # What a faulty script left running.
  # shellcheck disable=SC2046
  kill $(stray) 2>/dev/null
  rm -rf --one-file-system "$work"
}
trap finish EXIT
failures=0
fail() {
  echo "FAIL: $case_name: $*"
  sed 's/^/  | /' "$work/out" 2>/dev/null
  failures=$((failures + 1))
}

# The stand-in debootstrap, called as debootstrap OPTIONS... RELEASE ROOT MIRROR.
mkdir -p "$work/bin" "$work/tmp"
cat >"$work/bin/debootstrap" <<'EOF'
#!/bin/sh
root=$(eval echo "\${$(($# - 1))}")
mkdir -p "$root/etc/apt/sources.list.d" "$root/proc" "$root/dev" "$root/sys" "$root/tmp" "$root/root" "$root/usr/bin"
for program in /bin/sh /usr/bin/env /bin/sleep /bin/sed; do
  cp --parents "$program" $(ldd "$program" | grep -o '/[^ ]*') "$root"
done
cat >"$root/usr/bin/make" <<'MAKE'
#!/bin/sh
case $1 in
  look)
    n=0
    for p in /proc/[0-9]*; do n=$((n + 1)); done
    echo "processes: $n"
    read -r head </root/trempal/.git/HEAD && echo "commit: $head"
    [ -c /dev/null ] && : >/tmp/written && : >/dev/shm/written && echo "mounted: dev tmp shm"
    sed -n 's/^Suites: /suites: /p' /etc/apt/sources.list.d/debian.sources
    env | sed 's/^/environment: /' ;;
  fail) exit 3 ;;
  hang) echo hanging; exec sleep 987654 ;;
esac
MAKE
chmod +x "$root/usr/bin/make"
EOF
chmod +x "$work/bin/debootstrap"

# run TARGET...: the script in the background with a caller's desktop in its environment, its folder in work/tmp.
run() {
  : >"$work/out"
  env PATH="$work/bin:$PATH" TMPDIR="$work/tmp" DISPLAY=:97 DBUS_SESSION_BUS_ADDRESS=unix:path=/nowhere \
    XDG_RUNTIME_DIR=/nowhere JOBS=2 "$script" "$@" >"$work/out" 2>&1 &
  running=$!
}
# ended: waits for the run's end, for up to a minute, and sets its status.
ended() {
  local n=0 stat
  while read -r stat 2>/dev/null <"/proc/$running/stat" && stat=${stat##*) } && [[ $stat != Z* ]]; do
    n=$((n + 1))
    [ "$n" -lt 600 ] || { fail "it has not ended a minute on"; kill -KILL "$running"; break; }
    sleep 0.1
  done
  wait "$running"
  status=$?
  running=""
}

# Nothing of a run outlives it: no folder, no mount, no process (given five seconds to go after a SIGKILL, which
# reaches the namespace through the kernel).
nothing_left() {
  [ -z "$(ls -A "$work/tmp")" ] || fail "it left $(ls -A "$work/tmp") behind"
  ! grep -qF "$work/tmp/" /proc/self/mountinfo || fail "it left a mount: $(grep -F "$work/tmp/" /proc/self/mountinfo)"
  local left n=0
  while left=$(stray) && [ -n "$left" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
  [ -z "$left" ] || fail "it left process $left running"
}
# stray: the PIDs of the target's process, wherever it runs.
stray() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(tr '\0' ' ' 2>/dev/null <"$p/cmdline")" != "sleep 987654 " ] || echo "${p#/proc/}"
  done
}
said() { grep -q -- "$1" "$work/out"; }

case_name="what a test there sees" failed_before=$failures
run look
ended
[ "$status" -eq 0 ] || fail "it ended with status $status"
said "^commit: $commit$" || fail "the clone there is not at $commit"
said "^mounted: dev tmp shm$" || fail "/dev, /tmp or /dev/shm is not there to use"
# This machine's sources, for Debian 13.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -n "$release" ] && [ "$release" != trixie ] && [ -e /etc/apt/sources.list.d/debian.sources ]; then
  said "^suites: .*trixie" || fail "its sources name no trixie"
  ! said "^suites: .*\b$release\b" || fail "its sources name this machine's $release"
fi
processes=$(sed -n 's/^processes: //p' "$work/out")
[ -n "$processes" ] && [ "$processes" -lt 10 ] || fail "it sees ${processes:-no} processes: not a PID namespace of its own"
for variable in TMPDIR DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR; do
  ! said "^environment: $variable=" || fail "the caller's $variable reached it"
done
said "^environment: HOME=/root$" && said "^environment: PATH=/" || fail "it has no HOME or PATH of its own"
nothing_left
[ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"

case_name="a target that fails" failed_before=$failures
run look fail look
ended
[ "$status" -ne 0 ] || fail "it ended with status 0"
said "failed on Debian 13: fail$" || fail "it does not say which target failed"
[ "$(grep -c '^commit: ' "$work/out")" -eq 2 ] || fail "it did not go on to the next target"
nothing_left
[ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"

# interrupted NAME SIGNAL WHOM: a run whose target waits, sent SIGNAL: to its process group (WHOM group), as a
# terminal's ^C is, or to the script alone (script), as a timeout's SIGTERM is. SIGKILL leaves the script no time to
# remove its folder, but no mount or process of it outlives it.
interrupted() {
  case_name=$1 failed_before=$failures
  set -m
  run hang
  set +m
  until said '^hanging$'; do
    kill -0 "$running" 2>/dev/null || { fail "it ended before the target ran"; break; }
    sleep 0.1
  done
  if [ "$3" = group ]; then kill -"$2" -- -"$running"; else kill -"$2" "$running"; fi
  ended
  [ "$status" -ne 0 ] || fail "it ended with status 0"
  [ "$2" != KILL ] || rm -rf --one-file-system "${work:?}/tmp/"*
  nothing_left
  [ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"
}
interrupted "interrupted by ^C" INT group
interrupted "ended by SIGTERM" TERM script
interrupted "killed by SIGKILL" KILL script

[ "$failures" -eq 0 ]
