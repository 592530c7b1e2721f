#!/bin/sh
# Runs one validator on one of the desktop files; exits 77 (a skip to CTest) when this machine lacks it.
tool=$1
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIP: $tool is not installed (tools/install-deps installs it)"
  exit 77
fi
exec "$@"
