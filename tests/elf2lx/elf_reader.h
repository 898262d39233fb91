// What the tests read of the linked OS/2 program's ELF file: its loaded
// segments and every relocation of a loaded section, with its symbol and the
// 32 bits the linker left in the field.
#ifndef KELVORIT_TESTS_ELF_READER_H
#define KELVORIT_TESTS_ELF_READER_H

#include <cstdint>
#include <string>
#include <vector>

struct elf_read_segment {
  uint32_t vaddr, memsz;
  std::vector<uint8_t> bytes;  // those in the file
};

struct elf_read_relocation {
  uint32_t address;  // of the field
  uint32_t type;
  std::string symbol;
  bool undefined;  // the symbol is not in the program
  uint32_t field;  // what the field holds
};

struct elf_read_file {
  uint32_t entry;
  std::vector<elf_read_segment> segments;
  std::vector<elf_read_relocation> relocations;
};

// Reads the file at path; on failure records a test failure.
elf_read_file read_elf_file(const std::string &path);

#endif
