# A private X server for the bench scripts, which source this: Xvfb on a display it picks itself, and a scratch
# folder with a HOME, a data folder and a runtime folder of its own, both gone when the script exits. Sets
# `display` and `scratch`; `in_private COMMAND...` runs a command on that display in a clean environment.

scratch=$(mktemp -d)
xvfb_pid=""
finish() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap finish EXIT

# Xvfb picks a free display itself and writes its number to the descriptor it is given.
mkdir -m 700 "$scratch/home" "$scratch/data" "$scratch/runtime"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
display=:$(head -n1 "$scratch/display")
[ "$display" != ":" ] || { echo "$(basename "$0"): Xvfb gave no display" >&2; exit 1; }

# No session bus, no Qt or desktop settings of the caller, a private HOME and data folder.
in_private() {
  env -i PATH="$PATH" LANG=C.UTF-8 DISPLAY="$display" HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" \
    XDG_RUNTIME_DIR="$scratch/runtime" "$@"
}
