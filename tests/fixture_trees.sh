# The fixture trees of the end-to-end tests of the real programs, sourced by
# their scripts: each function makes its tree in the directory $folder, with
# sparse files, so that a tree takes hardly any disk.

# A file of the given size in the fixture.
file_of() {
  mkdir -p "$(dirname "$folder/$1")"
  truncate -s "$2" "$folder/$1"
}

# A small tree with files of every size class.
small_tree() {
  file_of CONFIG.SYS 120
  file_of AUTOEXEC.BAT 0
  file_of DOS/COMMAND.COM 54645
  file_of DOS/EDIT.COM 413
  file_of DOS/HELP/EDIT.HLP 17898
  file_of GAMES/DOOM/DOOM.WAD 11159840
  file_of GAMES/DOOM/SAVES/DOOMSAV0.DSG 302112
  file_of GAMES/KEEN/KEEN4E.EXE 264143
  file_of GAMES/KEEN/GAMEMAPS.CK4 190368
  mkdir -p "$folder/TEMP"
  file_of WORK/REPORT.DOC 2048
  file_of WORK/2024/JAN/NOTES.TXT 1536
  file_of WORK/2024/FEB/NOTES.TXT 999
  file_of WORK/OLD/A.BAK 4095
}

# More directories than one page of the list.
long_tree() {
  local i j
  for i in $(seq -w 1 30); do
    file_of "DIR$i/FILE.DAT" $((10#$i * 1000 + 7))
    for j in 1 2; do file_of "DIR$i/SUB$j/F$j.DAT" $((10#$i * j * 333)); done
  done
  file_of ROOT.DAT 65536
}

# 510 directories: more than half of what the DOS program's data segment
# holds alone (a virtual-8086 monitor leaves it no more).
near_full_tree() {
  local i j
  for i in $(seq -w 1 10); do
    for j in $(seq -w 1 50); do file_of "D$i/S$j/F.DAT" $((10#$i * 1000 + 10#$j)); done
  done
}

# count directories D01, D02 ... below the root, each with S01 to S50 below it.
grid_tree() {
  local i j
  for i in $(seq -w 1 "$1"); do
    for j in $(seq -w 1 50); do mkdir -p "$folder/D$i/S$j"; done
  done
}

# More directories than the data segment has room for, and than the DOS
# program's 2,519 slots: 60 with 50 below each.
many_tree() {
  grid_tree 60
  file_of D01/S01/ONE.DAT 100
}

# A chain of directories whose search patterns grow past the longest path
# DOSBox takes (79 characters after "C:", C:\LEVEL01A\...\LEVEL08A\*.*),
# with a file at each level.
deep_tree() {
  local path= i
  for i in 1 2 3 4 5 6 7 8 9 10 11; do
    path=$path/LEVEL$(printf '%02d' $i)A
    file_of "${path#/}/F$i.DAT" $((i * 100))
  done
}

# A chain of 36 one-letter directories: the search patterns stay short while
# the tree guides of a line grow past what a line's text holds.
narrow_deep_tree() {
  local path= i
  for i in $(seq 1 36); do
    path=$path/$(printf "\\x$(printf '%x' $((65 + (i - 1) % 26)))")
    file_of "${path#/}/F.DAT" "$i"
  done
}
