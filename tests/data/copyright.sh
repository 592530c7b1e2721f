#!/bin/sh
# debian/copyright, the licence as the Debian package ships it, says what LICENSE says: the same copyright line and
# the same permission text, so the package and the other installs give a player one licence.
# Usage: copyright.sh SOURCE_DIR
set -u
cd "$1" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0

holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
field=$(sed -n 's/^Copyright: //p' debian/copyright | head -n 1)
[ -n "$holder" ] && [ "$holder" = "$field" ] ||
  { echo "FAIL: debian/copyright's Copyright is '$field', LICENSE's '$holder'"; status=1; }

# The text after LICENSE's copyright line, against the License field's body: each line indented by one space, a
# blank line written as " .".
sed '1,/^Copyright /d' LICENSE | sed '1{/^$/d}' >"$work/licence"
sed -n '/^License: Expat$/,/^[^ ]/{/^ /p}' debian/copyright | sed 's/^ //; s/^\.$//' >"$work/field"
diff -u "$work/licence" "$work/field" || { echo "FAIL: debian/copyright's licence text is not LICENSE's"; status=1; }

[ "$status" -eq 0 ] && echo "debian/copyright holds LICENSE's copyright line and text"
exit $status
