#!/bin/sh
# tools/install-deps: the names it installs where the releases name a package differently, worked out from what the
# release offers; and while another program holds one of the package manager's locks, that it says what it waits
# for, runs no apt step that takes a held lock until the lock goes, and gives up with the reason when it never does.
# apt-get, apt-cache, apt-config, dpkg-query and sudo are stand-ins that write down what they were asked and answer
# from a release of the test's making; the locks are real ones, on files in a scratch folder that the stand-in
# apt-config names.
# Usage: install_deps.sh INSTALL_DEPS. Exits 77 (skipped) when python3 is missing to hold a lock.
set -u
install_deps=$1
command -v python3 >/dev/null || { echo "SKIP: python3 is missing to hold a lock"; exit 77; }

work=$(mktemp -d) || exit 1
holder="" script=""
finish() {
  for pid in $script $holder; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT
failures=0
fail() {
  echo "FAIL: $case_name: $*"
  sed 's/^/  | /' "$work/out" "$work/asked" 2>/dev/null
  failures=$((failures + 1))
}

mkdir -p "$work/bin" "$work/lists" "$work/dpkg" "$work/archives" "$work/instant"
: >"$work/lists/lock" ; : >"$work/dpkg/lock-frontend" ; : >"$work/dpkg/lock" ; : >"$work/archives/lock"
cat >"$work/bin/apt-config" <<EOF
#!/bin/sh
echo "lists='$work/lists/' status='$work/dpkg/status' archives='$work/archives/'"
EOF
# The release: registry/clang, the version its clang package depends on, and registry/offered, the packages it has
# beside those, a name a line. Its package lists, lists/, hold them once apt-get update has fetched them.
mkdir "$work/registry"
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "apt-get \$*" >>"$work/asked"
[ "\$1" != update ] || cp "$work/registry/"* "$work/lists/" 2>/dev/null
exit 0
EOF
cat >"$work/bin/apt-cache" <<EOF
#!/bin/sh
case \$1 in
  depends) [ "\$2" = clang ] && [ -s "$work/lists/clang" ] && printf 'clang\n  Depends: clang-%s\n' "\$(cat "$work/lists/clang")" ;;
  policy) if grep -qxF "\$2" "$work/lists/offered" 2>/dev/null; then candidate=1.0; else candidate='(none)'; fi
          printf '%s:\n  Installed: (none)\n  Candidate: %s\n' "\$2" "\$candidate" ;;
esac
exit 0
EOF
# The packages in the file installed, a name a line: none, so that the script installs, unless a case says otherwise.
cat >"$work/bin/dpkg-query" <<EOF
#!/bin/sh
for package; do :; done
grep -qxF "\$package" "$work/installed" 2>/dev/null && echo 'install ok installed'
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# A clock that runs at once: the whole wait passes in no time.
printf '#!/bin/sh\n' >"$work/instant/sleep"
chmod +x "$work/bin/"* "$work/instant/sleep"

# hold FILE: a process holding a write lock on FILE until its standard input closes (hold_end).
hold() {
  rm -f "$work/held" "$work/release"
  mkfifo "$work/release"
  python3 -c 'import fcntl, sys
f = open(sys.argv[1], "a")
fcntl.lockf(f, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
sys.stdin.read()' "$1" "$work/held" <"$work/release" &
  holder=$!
  exec 4>"$work/release"
  until [ -e "$work/held" ]; do kill -0 "$holder" 2>/dev/null || return 1; sleep 0.05; done
}
hold_end() {
  exec 4>&-
  wait "$holder"
  holder=""
}

# until_said TEXT: waits until the script has said TEXT, or has ended.
until_said() {
  until grep -qF -- "$1" "$work/out"; do kill -0 "$script" 2>/dev/null || return 1; sleep 0.05; done
}

# held_then_freed NAME LOCK STEPS: LOCK is held when the script starts (which must not keep the holder's pipe open,
# or the lock would never go); once it says it waits, it has asked apt for STEPS (the apt-get subcommands, in
# order) and no more; once the lock goes, it finishes every step.
held_then_freed() {
  case_name=$1 lock=$2 before=$3 failed_before=$failures
  : >"$work/asked"
  hold "$work/$lock" || { fail "no lock held on $lock"; return; }
  # Emptied before the script starts, not by its redirection: until then the last case's words would be read.
  : >"$work/out"
  PATH="$work/bin:$PATH" sh "$install_deps" >>"$work/out" 2>&1 4>&- &
  script=$!
  until_said "holds $work/$lock (" || fail "it ended without saying that it waits for $lock"
  grep -q 'holds' "$work/out" && grep -qF "$holder" "$work/out" || fail "the holder's process $holder is not named"
  asked=$(cut -d' ' -f2- "$work/asked" | awk '{ for (i = 1; i <= NF; i++) if ($i == "update" || $i == "install") print $i }' | tr '\n' ' ')
  [ "$asked" = "$before" ] || fail "with $lock held it had asked apt for '$asked', not '$before'"
  hold_end
  wait "$script"
  status=$?
  script=""
  [ "$status" -eq 0 ] || fail "it ended with status $status once the lock went"
  asked=$(awk '{ for (i = 1; i <= NF; i++) if ($i == "update" || $i == "install") print $i }' "$work/asked" | tr '\n' ' ')
  [ "$asked" = "update install " ] || fail "once the lock went it had asked apt for '$asked'"
  grep -q 'DPkg::Lock::Timeout=' "$work/asked" || fail "the install does not wait for dpkg's lock taken meanwhile"
  [ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"
}

# The names: the script in a tree of its own, whose data/depends names the fonts as two releases package them.
mkdir -p "$work/tree/tools" "$work/tree/data"
cp "$install_deps" "$work/tree/tools/install-deps"
printf '# The captions font.\nfonts-liberation2 | fonts-liberation (>= 1:2)\nqt6-wayland\n' >"$work/tree/data/depends"

# chooses NAME CLANG OFFERED INSTALLED LISTS WANTED UNWANTED: with the release's clang depending on clang-CLANG, the
# release offering OFFERED beside it and INSTALLED installed, and its lists already fetched (current) or not yet
# (fresh), `tools/install-deps test` installs every package of WANTED and none of UNWANTED.
chooses() {
  case_name=$1 failed_before=$failures
  rm -f "$work/lists/clang" "$work/lists/offered" "$work/registry/"*
  echo "$2" >"$work/registry/clang"
  echo "$3" | tr ' ' '\n' >"$work/registry/offered"
  echo "$4" | tr ' ' '\n' >"$work/installed"
  [ "$5" = fresh ] || cp "$work/registry/"* "$work/lists/"
  : >"$work/asked"
  PATH="$work/bin:$PATH" sh "$work/tree/tools/install-deps" test >"$work/out" 2>&1 || fail "it ended with status $?"
  installs=" $(sed -n 's/.* install -y --no-install-recommends //p' "$work/asked") "
  for p in $6; do
    case $installs in *" $p "*) ;; *) fail "it did not install $p" ;; esac
  done
  for p in $7; do
    case $installs in *" $p "*) fail "it installed $p" ;; esac
  done
  [ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"
}
both="fonts-liberation2 fonts-liberation"
chooses "Debian 13's clang runtime" 19 "$both" "" current "libclang-rt-19-dev clang" "libclang-rt-14-dev"
chooses "Debian 12's clang runtime" 14 "$both" "" current "libclang-rt-14-dev" "libclang-rt-19-dev"
chooses "the first alternative the release offers" 19 "$both" "" current "fonts-liberation2 qt6-wayland" \
  "fonts-liberation"
chooses "an alternative installed" 19 "$both" "fonts-liberation" current "qt6-wayland" "$both"
chooses "a fresh system: the names from the lists it fetches first" 19 "fonts-liberation" "" fresh \
  "libclang-rt-19-dev fonts-liberation" "fonts-liberation2"
chooses "clang and its runtime installed" 19 "$both" "clang libclang-rt-19-dev" current "fonts-liberation2" \
  "clang libclang-rt-19-dev libclang-rt-14-dev"
rm -f "$work/installed" "$work/lists/clang" "$work/lists/offered" "$work/registry/"*

held_then_freed "the package lists' lock" lists/lock ""
held_then_freed "dpkg's front end lock" dpkg/lock-frontend "update "
held_then_freed "dpkg's lock" dpkg/lock "update "
held_then_freed "the downloads' lock" archives/lock "update "

case_name="a lock that is never freed" failed_before=$failures
: >"$work/asked"
hold "$work/lists/lock" || fail "no lock held"
PATH="$work/instant:$work/bin:$PATH" sh "$install_deps" >"$work/out" 2>&1 4>&-
status=$?
hold_end
[ "$status" -ne 0 ] || fail "it ended with status 0"
grep -qF "$work/lists/lock" "$work/out" && grep -qi 'gave up' "$work/out" || fail "it did not say which lock it gave up on"
[ ! -s "$work/asked" ] || fail "it asked apt for something with the lock held"
[ "$failures" -ne "$failed_before" ] || echo "ok: $case_name"

[ "$failures" -eq 0 ]
