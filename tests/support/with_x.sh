#!/bin/bash
# Runs a command on a private X server that picks its own display, in private folders, with DISPLAY naming it and
# nothing else of the caller's desktop; the server goes with the command. Usage: with_x.sh COMMAND...
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is missing (tools/install-deps installs it)"
    exit 77
fi
. "$(dirname "$0")/private.sh"
private_deadline 100
private_x
status=0
in_private "$@" || status=$?
exit "$status"
