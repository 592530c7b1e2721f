#!/bin/sh
# Runs one validator on one of the desktop files; exits 77 (a skip to CTest) when this machine lacks it. With
# `--except TAG` first, a failure passes when every warning and error the validator printed is TAG (appstreamcli's
# form: "W: ID:LINE: TAG ...", indented under each file's name by validate-tree), and says so. Usage: validate.sh [--except TAG] TOOL ARGS...
except=""
if [ "$1" = --except ]; then except=$2; shift 2; fi
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIP: $tool is not installed (tools/install-deps installs it)"
  exit 77
fi
[ -n "$except" ] || exec "$@"
out=$("$@" 2>&1)
status=$?
echo "$out"
[ "$status" -ne 0 ] || exit 0
others=$(echo "$out" | grep -E '^ *[EW]: ' | grep -vE "^ *[EW]: [^ ]+: $except( |$)")
if [ -z "$others" ] && echo "$out" | grep -qE "^ *[EW]: [^ ]+: $except( |$)"; then
  echo "passes: $except is the one finding, and is let through"
  exit 0
fi
exit "$status"
