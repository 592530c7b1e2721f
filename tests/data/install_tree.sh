#!/bin/sh
# Installs a build as `make install` does, into temporary roots: the game lands where desktops look for it,
# stripped, its files name each other by one app id and carry one version and one release date, and `make uninstall`
# takes away exactly what the install put there, beside what was there before and beside another install.
# Usage: install_tree.sh CMAKE BUILD_DIR APP_ID VERSION INSTALL_SCRIPT
set -u
cmake=$1 build=$2 id=$3 version=$4 install=$5
PATH=$(dirname "$cmake"):$PATH
export PATH

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Every file and folder under $1, one a line, folders ending in '/'.
tree() { (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o \( ! -type d -printf '%P\n' \) | sort); }
run() { # run LOG COMMAND...: the command's output only when it fails
  log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}

# What was there before, which uninstalling must leave: a folder the game shares and another program's file in one.
mkdir -p "$root/usr/bin" "$root/usr/share/applications"
echo other >"$root/usr/share/applications/other.desktop"
tree "$root" >"$work/before"

DESTDIR=$root run "$work/install.log" sh "$install" "$build" /usr || fail "the install"

# Exactly these files: a stray install rule (a test, the picture generator) fails as surely as a missing one.
{
  echo usr/bin/trempal
  echo "usr/share/applications/$id.desktop"
  echo usr/share/applications/other.desktop
  echo "usr/share/metainfo/$id.metainfo.xml"
  echo usr/share/doc/trempal/copyright
  echo usr/share/doc/trempal/changelog.gz
  echo usr/share/man/man6/trempal.6.gz
  echo usr/share/man/ru/man6/trempal.6.gz
  for n in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${n}x$n/apps/$id.png"; done
} | sort >"$work/expected"
tree "$root" | grep -v '/$' >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files are not the expected ones (diff above)"

readelf -S "$root/usr/bin/trempal" | grep -q '\.symtab' && fail "the installed program keeps its symbol table"
# A list left in the build folder by `sudo make install` would be root's, and stop its owner's next install.
[ -e "$build/install_manifest.txt" ] && fail "the install left install_manifest.txt in the build folder"

desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
key() { sed -n "s/^$1=//p" "$desktop"; }
tag() { sed -n "s|.*<$1[^>]*>\(.*\)</$1>.*|\1|p" "$metainfo"; }

exec_binary=$(key Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$exec_binary" ] || fail "Exec= starts '$exec_binary', which is no executable in usr/bin"
[ "$(key Icon)" = "$id" ] || fail "Icon= is '$(key Icon)', not $id"
[ "$(tag id)" = "$id" ] || fail "the metainfo id is '$(tag id)', not $id"
[ "$(tag launchable)" = "$id.desktop" ] || fail "the metainfo launches '$(tag launchable)', not $id.desktop"
[ "$(tag binary)" = "$exec_binary" ] || fail "the metainfo provides binary '$(tag binary)', not $exec_binary"

# The changelog's latest entry holds the version and the release date; the metainfo and both manual pages agree.
changelog=$(gzip -dc "$root/usr/share/doc/trempal/changelog.gz")
case $(echo "$changelog" | head -n 1) in
  "trempal ($version) "*) ;;
  *) fail "the changelog's latest entry is not version $version" ;;
esac
released=$(echo "$changelog" | sed -n 's/^ -- .*>  //p' | head -n 1)
date=$(date -u -d "$released" +%F 2>/dev/null) || fail "the changelog's latest entry has no date: '$released'"
grep -q "<release version=\"$version\" date=\"$date\"" "$metainfo" \
  || fail "the metainfo has no release $version of $date, the changelog's: $(grep '<release ' "$metainfo")"
for page in usr/share/man/man6/trempal.6.gz usr/share/man/ru/man6/trempal.6.gz; do
  heading=$(gzip -dc "$root/$page" | grep '^\.TH ')
  case $heading in
    ".TH TREMPAL 6 $date \"trempal $version\" "*) ;;
    *) fail "$page heads '$heading', not section 6 of trempal $version of $date" ;;
  esac
done

# Installed again, and a second place beside it; then the first taken away.
DESTDIR=$root run "$work/again.log" sh "$install" "$build" /usr || fail "the install over an install"
DESTDIR=$work/other run "$work/other.log" sh "$install" "$build" /opt/trempal || fail "the install into a second place"
tree "$work/other" >"$work/other.before"
DESTDIR=$root run "$work/uninstall.log" sh "$install" --uninstall "$build" /usr || fail "the uninstall"
tree "$root" >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall left the tree otherwise than the install found it (above)"
tree "$work/other" | diff -u "$work/other.before" - || fail "the uninstall changed the install in the second place"
DESTDIR=$root sh "$install" --uninstall "$build" /usr >/dev/null 2>&1 && fail "a second uninstall found something to do"
DESTDIR=$work/other run "$work/other-uninstall.log" sh "$install" --uninstall "$build" /opt/trempal \
  || fail "the uninstall of the second place"
[ -e "$work/other" ] && fail "the uninstall of the second place left $(tree "$work/other" | head -n 1)"

[ "$failures" -eq 0 ] && echo "install and uninstall of $id $version: all in place, then all gone"
[ "$failures" -eq 0 ]
