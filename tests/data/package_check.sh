#!/bin/sh
# Checks the Debian package that tools/package built in BUILD_DIR: `lintian` runs lintian --pedantic and fails
# on any tag it prints (error, warning or pedantic); `hardening` runs hardening-check on the packaged program, for
# every protection that a program linked on this release can carry, and finds no .comment section in it; `smoke`
# runs the package's autopkgtest smoke test on the packaged program.
# Exits 77 (a skip to CTest) when the tool is missing. Usage: package_check.sh lintian|hardening|smoke BUILD_DIR
set -u
check=$1 build=$2
case $check in
  lintian) tools=lintian ;;
  hardening) tools=hardening-check ;;
  smoke) tools="Xvfb xdotool" ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
for tool in $tools; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install-deps installs it)"
    exit 77
  fi
done
deb=$(ls "$build"/trempal_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in $build"; exit 1; }

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
case $check in
lintian)
  # Root is warned against on stderr; every tag goes to stdout. Lintian's own scratch files (its ELF cache) go in
  # the test's folder, which goes with it.
  TMPDIR="$work" lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$work/tags" 2>"$work/log"
  status=$?
  cat "$work/tags" "$work/log"
  # Lintian tells appstream's findings on the package's files as this one tag; of them, the missing homepage alone
  # is let through, as for the metainfo itself (tests/data/CMakeLists.txt: the game has no web address).
  tag=': appstream-metadata-validation-failed '
  if [ "$status" -ne 0 ] && grep -q "$tag" "$work/tags" && ! grep -qv "$tag" "$work/tags"; then
    dpkg-deb -x "$deb" "$work/root" &&
      sh "$(dirname "$0")/validate.sh" --except url-homepage-missing appstreamcli validate-tree --no-net "$work/root" &&
      : >"$work/tags" && status=0
  fi
  [ "$status" -eq 0 ] && [ ! -s "$work/tags" ] || { echo "FAIL: lintian --pedantic on $deb (status $status)"; exit 1; }
  echo "lintian --pedantic: no tags on $deb"
  ;;
hardening)
  dpkg-deb -x "$deb" "$work/root" || exit 1
  program=$work/root/usr/games/trempal
  # A program carries a control flow property only when every object linked into it does, the C library's start
  # files too. So the x86 one (IBT, SHSTK: "Control flow integrity") and the AArch64 one (BTI, PAC: "Branch
  # Protection", asked for since Debian 13) are required where this release's start files carry them; Debian 12's
  # and 13's on amd64 carry neither.
  start=$(readelf -n "$(c++ -print-file-name=Scrt1.o)" 2>/dev/null)
  lacking=""
  echo "$start" | grep -q 'x86 feature: IBT, SHSTK' || lacking="--nocfprotection"
  if hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    echo "$start" | grep -q 'AArch64 feature: BTI, PAC' || lacking="$lacking --nobranchprotection"
  fi
  # shellcheck disable=SC2086
  hardening-check $lacking "$program" || exit 1
  if readelf -S "$program" | grep -q '\.comment'; then echo "FAIL: $program keeps its .comment section"; exit 1; fi
  ;;
smoke)
  dpkg-deb -x "$deb" "$work/root" || exit 1
  # From the source tree, as autopkgtest runs it.
  cd "$(dirname "$0")/../.." && bash debian/tests/smoke "$work/root/usr/games/trempal"
  ;;
esac
