// What the converter reads of the linked program: a 32-bit little-endian
// i386 ELF executable, linked at fixed addresses with its relocations kept
// (ld --emit-relocs).
#ifndef KELVORIT_ELF_IMAGE_H
#define KELVORIT_ELF_IMAGE_H

#include <stdint.h>

#include <string>
#include <vector>

struct elf_segment {
  uint32_t vaddr;
  uint32_t memsz;
  uint32_t filesz;
  uint32_t offset;  // of its bytes in the file
  uint32_t flags;   // PF_R, PF_W, PF_X
};

struct elf_section {
  std::string name;
  uint32_t type;
  uint32_t flags;
  uint32_t addr;
  uint32_t offset;
  uint32_t size;
  uint32_t info;  // of a relocation section: the section it applies to
};

struct elf_symbol {
  std::string name;
  uint32_t value;
  uint16_t section;  // SHN_UNDEF, SHN_ABS or a section index
};

// One relocation of a loaded section; offset is the address of the field.
struct elf_relocation {
  uint32_t offset;
  uint32_t type;
  uint32_t symbol;
};

struct elf_image {
  std::vector<uint8_t> bytes;
  uint32_t entry;
  std::vector<elf_segment> segments;  // the loaded ones, in address order
  std::vector<elf_section> sections;
  std::vector<elf_symbol> symbols;
  std::vector<elf_relocation> relocations;  // of loaded sections only
};

// Reads the executable in bytes; refuses what is not one this converter can
// take.
elf_image read_elf(std::vector<uint8_t> bytes);

// The 32-bit value at address in the file's bytes; address lies in a loaded
// segment's file bytes.
uint32_t elf_word_at(const elf_image &elf, uint32_t address);

#endif
