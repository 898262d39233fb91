// The program as an LX file describes it to the OS/2 loader: objects loaded
// at their base addresses, the fixups the loader applies to them, the entry
// point and the stack. Object indexes here are 0-based; the file numbers
// objects and import modules from 1.
#ifndef KELVORIT_LX_MODULE_H
#define KELVORIT_LX_MODULE_H

#include <stdint.h>

#include <string>
#include <vector>

// Object flags.
constexpr uint32_t lx_readable = 0x0001;
constexpr uint32_t lx_writable = 0x0002;
constexpr uint32_t lx_executable = 0x0004;
constexpr uint32_t lx_alias16 = 0x1000;  // the object needs a 16:16 alias
constexpr uint32_t lx_big = 0x2000;      // 32-bit code or data

// Fixup source types.
constexpr uint8_t lx_offset32 = 0x07;
constexpr uint8_t lx_relative32 = 0x08;
constexpr uint8_t lx_far16 = 0x03;
constexpr uint8_t lx_to_alias = 0x10;  // a 16:16 pointer to the target's alias

constexpr uint32_t lx_page_size = 4096;

struct lx_object {
  uint32_t base;
  uint32_t virtual_size;
  uint32_t flags;
  std::vector<uint8_t> bytes;  // those in the file; the rest starts as zeros
};

struct lx_fixup {
  uint32_t object;  // where the field is: its object
  uint32_t offset;  // and its offset from the object's base
  uint8_t source;   // source type
  bool import;
  uint32_t target_object;  // internal: the target's object and offset
  uint32_t target_offset;
  uint16_t module;  // import: 1-based in the import module table
  uint16_t ordinal;
  uint32_t additive;
};

struct lx_module {
  std::vector<lx_object> objects;
  std::vector<std::string> modules;  // the import module table
  std::vector<lx_fixup> fixups;
  uint32_t entry_object;
  uint32_t entry_offset;
  uint32_t stack_object;
  uint32_t stack_top;  // the stack's initial offset in its object
};

struct elf_image;

// The LX form of the linked program; refuses what it can't represent.
lx_module convert_elf(const elf_image &elf);

// The LX file of the module, named name in its resident name table.
std::vector<uint8_t> write_lx(const lx_module &module, const std::string &name);

#endif
