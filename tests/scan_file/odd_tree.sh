# Sourced by the scan file tests: odd_tree DIR makes the tree the exports are
# tried on in DIR, which lies on a tmpfs of a private mount namespace. Names
# that are not UTF-8, hold control characters, quotes and backslashes; a file
# with two links in two directories; a directory nobody can read; a mount
# point. Every directory's files add up to less than 10,240 bytes, so the
# list shows their sums in bytes.
odd_tree() {
  local t=$1
  mkdir -p "$t/plain/sub/deep" "$t/odd" "$t/links" "$t/other" "$t/unr" "$t/mnt"
  truncate -s 1000 "$t/plain/a.dat"
  truncate -s 2000 "$t/plain/sub/b.dat"
  truncate -s 3000 "$t/plain/sub/deep/c.dat"
  truncate -s 10 "$t/odd/"$'\xff\xfe.bin'
  truncate -s 20 "$t/odd/"$'tab\tname'
  truncate -s 30 "$t/odd/q\"uote"
  truncate -s 40 "$t/odd/back\\slash"
  truncate -s 50 "$t/odd/grüße"
  mkdir "$t/odd/"$'dir\x01ctl' "$t/odd/"$'\xe9t\xe9' "$t/odd/q\"dir\\"
  truncate -s 60 "$t/odd/"$'dir\x01ctl/x'
  truncate -s 70 "$t/odd/"$'\xe9t\xe9/y'
  truncate -s 80 "$t/odd/q\"dir\\/z"
  head -c 500 /dev/zero >"$t/links/first"
  ln "$t/links/first" "$t/other/second"
  truncate -s 7 "$t/other/own"
  truncate -s 900 "$t/unr/hidden"
  truncate -s 5 "$t/top.dat"
  mount -t tmpfs -o size=1m kelvorit-mnt "$t/mnt"
  truncate -s 999 "$t/mnt/elsewhere"
  chmod -R a+rX "$t"
  chmod 000 "$t/unr"
}

# A private mount namespace for the script, where a tmpfs can be had: the
# script runs itself again inside one, or is skipped.
own_mounts() {
  if [ -z "${KEL_SCAN_FILE_MOUNTS:-}" ]; then
    unshare -m true 2>/dev/null || { echo "skipped: no mount namespace can be had"; exit 77; }
    exec unshare -m --propagation private env KEL_SCAN_FILE_MOUNTS=1 bash "$@"
  fi
}
