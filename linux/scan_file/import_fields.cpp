// Which member of an export's object a key names.
#include "linux/scan_file/import_fields.h"

// Matches the whole key, case included, against the table for its kind of object; import_reader
// keeps the result to judge the value that follows.
field field_of(std::string_view key, bool in_metadata)
{
  static const struct {
    const char *name;
    field f;
  } entry_keys[] = {
      {"name", field_name},   {"asize", field_asize},           {"dsize", field_dsize},
      {"ino", field_ino},     {"nlink", field_nlink},           {"dev", field_dev},
      {"hlnkc", field_hlnkc}, {"read_error", field_read_error}, {"excluded", field_excluded}};
  static const struct {
    const char *name;
    field f;
  } metadata_keys[] = {
      {"timestamp", field_timestamp}, {"progname", field_progname}, {"progver", field_progver}};
  // Kept apart so that a "timestamp" in a file's object is passed over and can't overwrite the
  // scan's own.
  if (in_metadata) {
    for (const auto &k : metadata_keys)
      if (key == k.name)
        return k.f;
    return field_other;
  }
  for (const auto &k : entry_keys)
    if (key == k.name)
      return k.f;
  // Not an error: skipping() then passes over the value.
  return field_other;
}
