// A directory's key and a change's text, for the columns of changes.
#include "linux/scan_file/change_parts.h"

#include <vector>

#include "core/dir_table.h"
#include "core/size_text.h"

std::string dir_key(uword dir)
{
  std::vector<uword> path;
  for (uword d = dir; dir_table[d].parent; d = dir_table[d].parent)
    path.push_back(d);
  std::string key;
  for (size_t i = path.size(); i-- > 0;) {
    key += dir_name(path[i]);
    if (i)
      key += '\0';
  }
  return key;
}

std::string signed_size(bytes64 now, bytes64 then)
{
  const bool grew = now >= then;
  return std::string(now == then ? ""
                     : grew      ? "+"
                                 : "-") +
         format_size(grew ? now - then : then - now);
}
