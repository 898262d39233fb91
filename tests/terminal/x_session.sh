# What the tests in real terminal emulators share: the font, a display of
# Xvfb's own (the test is skipped, status 77, where Xvfb can't start), a
# tree with bars of every colour, screenshots of a window once it rests, and
# their reading as pixels. Sourced after kelvorit, xwd_look and run are set
# and the tools the test needs besides are checked; sets DISPLAY, tree,
# window (the window to take screenshots of) and terminal (its process).

fc-list | grep -q "DejaVu Sans Mono" || {
  echo "FAIL: the font DejaVu Sans Mono is not installed (fonts-dejavu-core)" >&2
  exit 1
}

rm -rf "$run"
mkdir -p "$run"
server=
terminal=
cleanup() {
  [ -n "$terminal" ] && kill "$terminal" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
}
trap cleanup EXIT

# The server picks a display of its own and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [ -s "$run/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -s "$run/display" ] || {
  echo "skipped: Xvfb could not start: $(tail -n 3 "$run/xvfb.log")"
  exit 77
}
export DISPLAY=":$(head -n 1 "$run/display")"

. "$(dirname "$0")/../check.sh"

# A tree with bars of every colour: beta's is red and long, alpha's yellow,
# gamma's green and short.
tree=$run/tree
mkdir -p "$tree/alpha" "$tree/beta" "$tree/gamma"
head -c 90000 /dev/zero >"$tree/alpha/f"
head -c 200000 /dev/zero >"$tree/beta/f"
head -c 3000 /dev/zero >"$tree/gamma/f"

# Takes a screenshot of the window once two in a row are the same.
shot() {
  local file=$1 previous=$run/previous.xwd tries=0
  xwd -silent -id "$window" >"$previous" 2>/dev/null
  while ((tries++ < 100)); do
    sleep 0.2
    xwd -silent -id "$window" >"$file" 2>/dev/null || continue
    cmp -s "$file" "$previous" && return 0
    cp "$file" "$previous"
  done
  return 1
}

looks() {
  local report
  report="$run/$1.$(echo "${@:4}" | tr " " _).txt"
  "$xwd_look" "$run/$1.xwd" "${@:2}" >"$report" || { cat "$report" >&2; return 1; }
}

# A terminal started by the command given, with -e and the command line of
# kelvorit after it (TERM and LC_ALL as given); its window's id is written
# by the shell in it, and the screenshot NAME.xwd taken once it rests.
window=
start_in_terminal() {
  local name=$1 type=$2 locale=$3
  shift 3
  rm -f "$run/window"
  (cd "$tree" && exec "$@" -e sh -c "echo \$WINDOWID >'$run/window'; TERM=$type LC_ALL=$locale '$kelvorit'; sleep 600") \
    2>"$run/$name.terminal.log" &
  terminal=$!
  for _ in $(seq 100); do
    [ -s "$run/window" ] && break
    sleep 0.1
  done
  window=$(cat "$run/window" 2>/dev/null)
  [ -n "$window" ] && sleep 1 && shot "$run/$name.xwd"
}
