#!/usr/bin/env bash
# kelvorit -o ended by INT, TERM or HUP during the export leaves nothing
# behind: neither the temporary file it writes under (up to megabytes) nor
# a file under the name, but where the signal came after the file was
# whole. Each signal comes once while the export is held on its progress
# line (standard error a terminal whose output is stopped), so surely in
# the middle, and ten times at random moments of an export of 100,000
# files. The program ends by the signal, as it would have without it.
#
#   export_signals_test.sh PATH/TO/kelvorit
set -u
kelvorit=$1
here=$(dirname "$0")
source "$here/odd_tree.sh"
own_mounts "$0" "$@"
source "$here/../check.sh"

work=$(mktemp -d)
mount -t tmpfs -o size=256m kelvorit-signals "$work"
python3 -c 'import os, sys
for d in range(50):
    path = os.path.join(sys.argv[1], "dir-%02d" % d)
    os.makedirs(path)
    for f in range(2000):
        open(os.path.join(path, "a-file-with-a-long-name-%04d" % f), "w").close()' "$work/tree"
mkdir "$work/out"

for signal in INT TERM HUP; do
  check "$signal while the export is held: nothing left" \
    python3 "$here/ended_export.py" "$kelvorit" "$work/tree" "$work/out" "$signal" held
  for run in $(seq 1 10); do
    check "$signal at a random moment ($run): nothing left but a whole file" \
      python3 "$here/ended_export.py" "$kelvorit" "$work/tree" "$work/out" "$signal" running
  done
done

umount "$work"
rm -rf "$work"
checks_done
