# Sourced by the test scripts that make many checks: check WHAT COMMAND...
# runs the command and reports it as passed or failed; checks_done ends the
# script with the count of failures.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what" >&2
    failures=$((failures + 1))
  fi
}

checks_done() {
  echo "$failures failed"
  [ "$failures" = 0 ]
}
