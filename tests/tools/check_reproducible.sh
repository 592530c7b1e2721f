#!/bin/sh
# tools/check-reproducible's comparison, on the Debian package that the build made and the program in it: two copies
# of the same pass, and a time stamp or a build path planted in one artifact fails it, naming that artifact alone.
# Usage: check_reproducible.sh CHECK PACKAGE_DIR
set -u
check=$1 package=$2
deb=$(ls "$package"/trempal_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in $package"; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $case_name: $*"
  sed 's/^/  | /' "$work/out"
  failures=$((failures + 1))
}

# Each case: a name, the artifact it changes in the second copy (none), how, and a piece of what diffoscope shows.
# The first member of a .deb is debian-binary, whose time sits at bytes 24 to 35 of the archive; 1234567890 is
# diffoscope's 2009-02-13 23:31:30 in UTC.
plant_time() { printf '1234567890  ' | dd of="$1" bs=1 seek=24 count=12 conv=notrunc status=none; }
plant_path() { printf '/home/builder/trempal/build\0' >>"$1"; }
while IFS='|' read -r case_name artifact plant shown; do
  rm -rf "$work/first" "$work/second"
  mkdir "$work/first"
  cp "$deb" "$work/first/"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/games/trempal >"$work/first/trempal"
  cp -R "$work/first" "$work/second"
  [ "$artifact" = none ] || $plant "$work/second/$artifact"

  TZ=UTC sh "$check" --compare "$work/first" "$work/second" >"$work/out" 2>&1
  status=$?
  if [ "$artifact" = none ]; then
    [ "$status" -eq 0 ] || fail "exit $status, not 0"
    grep -q '^DIFFERS' "$work/out" && fail "an artifact is said to differ"
    [ "$(grep -c '^same: ' "$work/out")" -eq 2 ] || fail "not both artifacts are said to be the same"
    continue
  fi
  [ "$status" -eq 1 ] || fail "exit $status, not 1"
  grep -q "^DIFFERS: $artifact " "$work/out" || fail "$artifact is not said to differ"
  [ "$(grep -c '^DIFFERS' "$work/out")" -eq 1 ] || fail "more than $artifact is said to differ"
  if command -v diffoscope >/dev/null 2>&1; then
    grep -qF -- "$shown" "$work/out" || fail "diffoscope's report does not show '$shown'"
  fi
done <<EOF
the same bytes|none||
a time stamp in the package's archive|$(basename "$deb")|plant_time|2009-02-13 23:31:30
a build path in the program|trempal|plant_path|/home/builder/trempal/build
EOF

[ "$failures" -eq 0 ] || exit 1
echo "tools/check-reproducible passes the same bytes and names the one artifact a planted time or path changes"
