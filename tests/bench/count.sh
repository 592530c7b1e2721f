#!/bin/sh
# bench/count runs through with one key press and prints both rows, each with two counts and their ratio; what it
# counts is not judged here. Usage: count.sh BENCH_COUNT BUILD_DIR
set -eu
command -v valgrind >/dev/null || { echo "skipped: no valgrind (tools/install-deps brings it)"; exit 77; }
out=$(PRESSES=1 SETTLE_MS=500 DEADLINE=250 "$1" "$2")
echo "$out"
for row in "start to the painted window" "key press and its repaint"; do
  echo "$out" | grep -Eq "^$row +[0-9]+\.[0-9]{2} [Mk] +[0-9]+\.[0-9]{2} [Mk] +[0-9]+\.[0-9]{3}$" ||
    { echo "bench/count printed no row \"$row\" with two counts and a ratio"; exit 1; }
done
