# What the tmux tests of the terminal share: a work directory, a tmux server
# of their own (tm runs tmux on it), both gone when the test ends, and the
# checks of check.sh.
#
#   . tmux_session.sh NAME      NAME tells the test's server from others'
work=$(mktemp -d)
socket="kelvorit-$1-$$-$RANDOM"
tm() { TERM=xterm-256color tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../check.sh"
