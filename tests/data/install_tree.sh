#!/bin/sh
# Stages `cmake --install` of a build into a temporary root and checks that the game lands where desktops look
# for it, and that its files name each other by one app id.
# Usage: install_tree.sh CMAKE BUILD_DIR APP_ID VERSION
set -u
cmake=$1 build=$2 id=$3 version=$4

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Exactly these files: a stray install rule (a test, the picture generator) fails as surely as a missing one.
{
  echo usr/bin/trempal
  echo "usr/share/applications/$id.desktop"
  echo "usr/share/metainfo/$id.metainfo.xml"
  echo usr/share/doc/trempal/copyright
  echo usr/share/doc/trempal/changelog.gz
  echo usr/share/man/man6/trempal.6.gz
  echo usr/share/man/ru/man6/trempal.6.gz
  for n in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${n}x$n/apps/$id.png"; done
} | sort >"$work/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files are not the expected ones (diff above)"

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
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
changelog=$(gzip -dc "$root/usr/share/doc/trempal/changelog.gz" | head -n 1)
case $changelog in "trempal ($version) "*) ;; *) fail "the changelog's latest entry is '$changelog', not version $version" ;; esac
for page in usr/share/man/man6/trempal.6.gz usr/share/man/ru/man6/trempal.6.gz; do
  gzip -dc "$root/$page" | grep -q "^\.TH TREMPAL 6 .*\"trempal $version\"" || fail "$page is no section 6 page of trempal $version"
done

[ "$failures" -eq 0 ] && echo "install tree of $id $version: all in place"
[ "$failures" -eq 0 ]
