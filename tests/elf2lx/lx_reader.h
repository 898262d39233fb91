// An LX file read back as the OS/2 loader reads it, written for the tests
// from the format's description alone: the header, the objects with their
// pages, the import modules, and every fixup record page by page.
#ifndef KELVORIT_TESTS_LX_READER_H
#define KELVORIT_TESTS_LX_READER_H

#include <cstdint>
#include <string>
#include <vector>

struct lx_read_object {
  uint32_t virtual_size, base, flags;
  uint32_t first_page;  // 1-based in the object page table
  uint32_t page_count;
  std::vector<uint8_t> bytes;  // the pages' data from the file, in order
  std::vector<uint32_t> page_sizes;
};

// One fixup record as it stands on one page.
struct lx_read_fixup {
  uint32_t page;   // 1-based in the module
  int32_t offset;  // from the page's start; negative for a field begun on the page before
  uint8_t source;  // source type with its flags
  uint8_t flags;   // target flags
  bool import;
  uint32_t object;  // internal target: 1-based object
  uint32_t target_offset;
  uint32_t module;  // import: 1-based module
  uint32_t ordinal;
  uint32_t additive;
};

struct lx_read_file {
  uint32_t header_offset;
  uint16_t cpu, os;
  uint32_t module_flags;
  uint32_t page_size;
  uint32_t eip_object, eip, esp_object, esp;
  uint32_t stack_size;  // the header's stack size field
  std::string name;     // the first entry of the resident name table
  std::vector<lx_read_object> objects;
  std::vector<std::string> modules;
  std::vector<lx_read_fixup> fixups;  // in the order of the file
};

// Reads the file at path; on failure records a test failure and returns
// what it read so far.
lx_read_file read_lx_file(const std::string &path);

#endif
