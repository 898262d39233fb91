// The members of an export's objects that a scan read back takes: which
// member a key names, and what one object holds of them.
#ifndef KELVORIT_IMPORT_FIELDS_H
#define KELVORIT_IMPORT_FIELDS_H

#include <stdint.h>

#include <string>
#include <string_view>

// The members of one object that matter here.
struct item {
  std::string name;
  bool has_name = false;
  uint64_t asize = 0, dsize = 0, ino = 0, nlink = 0, dev = 0;
  bool has_ino = false, has_dev = false;
  bool hard_link = false, read_error = false;
  uint8_t excluded = 0;  // why it was left out, in excluded_words
};

enum field : uint8_t {
  field_other,
  field_name,
  field_asize,
  field_dsize,
  field_ino,
  field_nlink,
  field_dev,
  field_hlnkc,
  field_read_error,
  field_excluded,
  field_timestamp,
  field_progname,
  field_progver,
};

// The member key names: of the metadata object, or of an entry's object;
// field_other for one this program has no use for.
field field_of(std::string_view key, bool in_metadata);

#endif
