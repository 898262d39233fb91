// "." and "..", the entries by which a directory names itself and its
// parent: the scan and the directory reading pass over them.
#ifndef KELVORIT_DOT_ENTRY_H
#define KELVORIT_DOT_ENTRY_H

// name is a NUL-terminated entry name.
inline bool is_dot_entry(const char *name)
{
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The same for the length bytes at name, which need not end there.
inline bool is_dot_entry(const char *name, unsigned long length)
{
  return (length == 1 || length == 2) && name[0] == '.' && name[length - 1] == '.';
}

#endif
